// The canonical form of content files: the form itself on a small folder, a setter that reads
// one field through another, files left alone, and the shipped content formatted on a copy
// loading to the same objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/game_setup.h"
#include "platform/content/content.h"
#include "platform/content/format.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

namespace fs = std::filesystem;

// Checks what formatting drops from a content file, what it keeps and which files it leaves
// untouched. The small tests write JSON into a temporary folder through Folder, start an engine
// that knows Gauge, format, and compare the text that results. The shell test runs the program
// itself and judges it by exit code and standard output. The last test formats a copy of the
// shipped content, loads both versions on separate engines and compares the dumps built by
// dumpTree and loadEverything. Types must be registered before content that names them is
// formatted or loaded.
class Gauge : public Component {
public:
    int count = 3;
    float speed = 1.5f;
    Vec2 size{1, 1};
    Colour colour{1, 1, 1, 1};
    Ref<GameObject> target;
    std::vector<int> steps;
    int cap = 3;
    // clamped to the cap: alone, a count above the default cap reads as the default
    int level = 3;
    int getLevel() const { return level; }
    // The result depends on the cap at the moment of the call: with cap 10, 7 stays 7, but with
    // the default cap 3 it is stored as 3. Raising the cap afterwards does not bring the 7 back,
    // so the cap has to be set first.
    void setLevel(int v) { level = std::min(v, cap); }
    static void describe(Describe<Gauge>& d) {
        // The level goes through its getter and setter, not a member pointer, so that reading it
        // from a file runs the clamp. It is described after the cap it depends on.
        d.type("Gauge")
            .authored("count", &Gauge::count)
            .authored("speed", &Gauge::speed)
            .authored("size", &Gauge::size)
            .authored("colour", &Gauge::colour)
            .authored("target", &Gauge::target)
            .authored("steps", &Gauge::steps)
            .authored("cap", &Gauge::cap)
            .property("level", &Gauge::getLevel, &Gauge::setLevel);
    }
};

struct Folder {
    TestEngine t;
    Engine& start() {
        Engine& engine = t.start();
        // Gauge is added once the engine runs, but before a test formats anything that names it.
        engine.registry().add<Gauge>();
        return engine;
    }
    std::string read(const std::string& file) const {
        // Binary mode keeps line ends as they are on disk, since the tests compare whole files
        // byte for byte. A file that cannot be opened reads as an empty string.
        std::ifstream in(t.content.path() / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST(Format, LeavesDefaultsOutOrdersKeysAndKeepsNumberListsOnOneLine) {
    Folder f;
    f.t.content.write("project.json", R"({"layers": ["Default", "UI"]})");
    // Already in canonical form, trailing newline included, so it must be missing from the list of
    // changed files.
    f.t.content.write("templates/Thing.json", "{\n  \"name\": \"Thing\"\n}\n");
    // Nearly every key here spells out a default in some form: "#FFFFFF" is the colour {1, 1, 1,
    // 1}, [1.0, 1] the size {1, 1}, and a scale of 1 the unscaled object. The count of 4, the
    // target and the steps differ from Gauge's defaults and must survive.
    f.t.content.write("scenes/Main.json", R"({"objects": [
      {"components": [], "position": [0, 0], "active": true, "name": "Root", "scale": 1,
       "layer": "Default", "tag": "Untagged", "children": [
        {"children": [], "name": "Child", "rotation": [0, 0, 0], "layer": "UI",
         "position": [
           1.5,
           -2
         ],
         "components": [{"steps": [1, 2, 3], "enabled": true, "speed": 1.5, "count": 4,
                         "type": "Gauge", "colour": "#FFFFFF", "size": [1.0, 1],
                         "target": "Root", "level": 3}]},
        {"active": true, "include": "templates/Thing.json", "position": [0, 0],
         "overrides": {"": {"scale": [2, 2], "active": true}}}]}]})");
    Engine& engine = f.start();
    // Taken before formatting overwrites the file; the line count below needs the old text.
    const std::string before = f.read("scenes/Main.json");

    FormatReport report = formatContent(engine, true);
    // The message after << is evaluated only when the check fails, which is when the list has a
    // front element to read.
    EXPECT_TRUE(report.errors.empty()) << report.errors.front().text();
    EXPECT_EQ(report.changed, (std::vector<std::string>{"scenes/Main.json"}))
        << "the template was already canonical";
    // Root loses its position [0, 0] because that is the default, while the include keeps the same
    // value: there it replaces whatever the template says. The same goes for "active": true, both
    // on the include and inside its overrides.
    EXPECT_EQ(f.read("scenes/Main.json"), R"({
  "objects": [
    {
      "name": "Root",
      "children": [
        {
          "name": "Child",
          "layer": "UI",
          "position": [1.5, -2],
          "components": [
            {
              "type": "Gauge",
              "count": 4,
              "target": "Root",
              "steps": [1, 2, 3]
            }
          ]
        },
        {
          "include": "templates/Thing.json",
          "active": true,
          "position": [0, 0],
          "overrides": {
            "": {
              "active": true,
              "scale": [2, 2]
            }
          }
        }
      ]
    }
  ]
}
)") << "an include's keys change the included object: kept whatever their value";
    const std::string after = f.read("scenes/Main.json");
    // The old text has no newline at its end, so its line count is newlines plus one, 13; the new
    // text ends in one, so its newlines alone give 33. The difference is -20: formatting may add
    // lines. The unchanged template does not affect it.
    EXPECT_EQ(report.linesBefore - report.linesAfter,
              long(std::count(before.begin(), before.end(), '\n') + 1) -
                  long(std::count(after.begin(), after.end(), '\n')));

    // A second pass over its own output must find nothing to do, otherwise files would keep
    // changing with each run.
    FormatReport again = formatContent(engine, true);
    EXPECT_TRUE(again.changed.empty()) << "idempotent: " << again.changed.front();
}

TEST(Format, KeepsAFieldThatReadsAsTheDefaultOnlyWithoutTheFieldItDependsOn) {
    Folder f;
    // Judged alone, level 7 is clamped to the default cap and reads as 3, the same as leaving it
    // out. Dropping it on that ground would load the object with level 3 instead of 7, because the
    // cap of 10 is in the file too.
    f.t.content.write("templates/Capped.json", R"({"name": "Capped", "components": [
        {"type": "Gauge", "cap": 10, "level": 7, "count": 3}]})");
    Engine& engine = f.start();
    std::vector<ContentError> errors;
    auto text = canonicalText(engine, "templates/Capped.json", errors);
    // Fatal, because the lines below dereference the text.
    ASSERT_TRUE(text) << errors.front().text();
    EXPECT_NE(text->find("\"level\": 7"), std::string::npos) << *text;
    EXPECT_NE(text->find("\"cap\": 10"), std::string::npos);
}

// A plain record, not a component: its files hold the fields directly. A weight of 1 is the
// default and is left out when formatted.
struct Note {
    std::string text;
    int weight = 1;
    static void describe(Describe<Note>& d) {
        d.type("Note").authored("text", &Note::text).authored("weight", &Note::weight);
    }
};

TEST(Format, CoversRecordsButLeavesBrokenFilesTheDialogueGraphsAndProjectAsTheyAre) {
    Folder f;
    const std::string broken = R"({"name": "B", "components": [{"type": "Gauge", "count": "x"}]})";
    // The same text as notes/a.json, with keys out of order and a default spelled out. If it stays
    // as it is, that is due to its folder and not to its content.
    const std::string graph = R"({"weight": 1, "text": "hi"})";
    // The extra spaces would not survive a rewrite, so they show whether the project file was
    // touched.
    const std::string project = R"({"layers": ["Default"],   "fixedStep": 0.02})";
    f.t.content.write("levels/broken.json", broken);
    f.t.content.write("notes/a.json", R"({"weight": 1, "text": "hi"})");
    f.t.content.write("dialogues/EN/hello.json", graph);
    f.t.content.write("project.json", project);
    Engine& engine = f.start();
    engine.registry().add<Note>();
    engine.registry().addAssetFolder("notes", "Note");
    // Registered as a record folder just like notes, so the missing registration cannot be the
    // reason its file is skipped.
    engine.registry().addAssetFolder("dialogues/EN", "Note");
    // The broken file is still listed: being covered depends on where a file lies, and its error
    // shows up when it is formatted.
    EXPECT_EQ(formattedFiles(engine),
              (std::vector<std::string>{"levels/broken.json", "notes/a.json"}));

    FormatReport report = formatContent(engine, true);
    // Fatal, so that the element read next exists.
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].file, "levels/broken.json");
    EXPECT_EQ(report.errors[0].jsonPath, "/components/0/count");
    // One wrong field leaves the whole file byte for byte as it was, while the valid note beside
    // it is still rewritten.
    EXPECT_EQ(f.read("levels/broken.json"), broken);
    EXPECT_EQ(f.read("notes/a.json"), "{\n  \"text\": \"hi\"\n}\n");
    EXPECT_EQ(f.read("dialogues/EN/hello.json"), graph) << "written by `dialogues build`";
    EXPECT_EQ(f.read("project.json"), project);
}

// ---- from the shell ----

std::pair<std::string, int> runProgram(const std::string& args, const TempDir& work) {
    // The environment variable picks the binary under test; without it the shell looks up
    // pocketphone on the PATH.
    const char* b = std::getenv("POCKETPHONE_BIN");
    const fs::path out = work.path() / "out.txt";
    // Standard error goes to a file of its own, so the returned text holds standard output alone.
    // Each run overwrites both files.
    const std::string cmd = std::string(b ? b : "pocketphone") + " " + args + " > " + out.string() +
                            " 2>" + (work.path() / "err.txt").string();
    const int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    // std::system returns a wait status, not the exit code: on Linux a program that exits with 1
    // yields 256, and WEXITSTATUS turns that back into 1.
    return {std::string(std::istreambuf_iterator<char>(in), {}), WEXITSTATUS(rc)};
}

TEST(Format, ValidateWarnsAboutAFileNotInCanonicalFormAndFormatMendsIt) {
    // Two folders, so that the captured output does not end up among the content being checked.
    TempDir content, work;
    content.write("project.json", "{}");
    // Valid content that loads, but "active": true is a default and the objects sit on one line,
    // so it earns a warning and no error.
    content.write("scenes/MainScene.json", R"({"objects": [{"name": "A", "active": true}]})");
    const std::string dir = content.path().string();

    auto [warned, rc] = runProgram("validate " + dir, work);
    EXPECT_EQ(rc, 0) << "a warning is not an error:\n" << warned;
    EXPECT_NE(warned.find("warning: scenes/MainScene.json: not in canonical form"),
              std::string::npos)
        << warned;

    auto [formatted, formatRc] = runProgram("format " + dir, work);
    EXPECT_EQ(formatRc, 0) << formatted;
    // One file, the scene: the "{}" of project.json does not count.
    EXPECT_NE(formatted.find("1 file(s) rewritten"), std::string::npos) << formatted;
    auto [clean, cleanRc] = runProgram("validate " + dir, work);
    EXPECT_EQ(cleanRc, 0);
    EXPECT_EQ(clean.find("canonical"), std::string::npos) << clean;

    // A name must be a string. Added after the successful run, so that this exit code comes from
    // the broken file.
    content.write("levels/broken.json", R"({"name": 3})");
    auto [refused, refusedRc] = runProgram("format " + dir, work);
    EXPECT_EQ(refusedRc, 1);
    EXPECT_NE(refused.find("levels/broken.json: at /name"), std::string::npos) << refused;
}

// ---- the shipped content ----

// What a loaded tree holds, field by field (object ids included: both sides load the same
// files in the same order on fresh engines).
Json dumpTree(const GameObject& o, const Registry& registry) {
    // The transform is read in local terms and the active flag is the object's own, so a
    // difference shows at the object that holds it and not again at each of its children.
    Json j{{"name", o.name()},
           {"tag", o.tag()},
           {"layer", o.layer()},
           {"active", o.activeSelf()},
           {"keep", o.keptAcrossLoads()},
           {"position", FieldTraits<Vec3>::write(o.localPosition(), registry)},
           {"rotation", FieldTraits<Vec3>::write(o.localEulerAngles(), registry)},
           {"scale", FieldTraits<Vec3>::write(o.localScale(), registry)}};
    // Starts as an array, so an object without components dumps as an empty list and not as null.
    Json components = Json::array();
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.component(i);
        // Fields are written out with their current values, so one left out of the file and one
        // spelled out with its default dump alike.
        components.push_back({{"type", c->type().name},
                              {"enabled", c->enabled()},
                              {"fields", c->type().writeFields(c->type().self(c), registry)}});
    }
    j["components"] = std::move(components);
    Json children = Json::array();
    for (std::size_t i = 0; i < o.childCount(); ++i)
        children.push_back(dumpTree(*o.child(i), registry));
    j["children"] = std::move(children);
    return j;
}

std::unique_ptr<Engine> contentEngine(const fs::path& content, const fs::path& data) {
    EngineOptions o;
    o.contentDir = content;
    o.dataDir = data;
    o.quietLog = true;
    // A fixed seed, so that both engines of a comparison start from the same random state.
    o.seed = 1;
    auto engine = std::make_unique<Engine>(o);
    // Must come before content is read, since the files name these types.
    registerGameTypes(engine->registry());
    return engine;
}

// Every covered file as loaded: scenes and object files as trees, records as their fields.
std::map<std::string, Json> loadEverything(Engine& engine) {
    std::map<std::string, Json> out;
    for (const auto& file : formattedFiles(engine)) {
        std::vector<ContentError> errors;
        // The entry is made before loading and stays null if the file fails to load, which the
        // caller checks for. References into a std::map stay valid as it grows.
        Json& j = out[file];
        const TypeInfo* record = nullptr;
        // The slash keeps a folder "notes" from claiming "notes2/a.json".
        for (const auto& [folder, typeName] : engine.registry().assetFolders())
            if (file.starts_with(folder + "/")) record = engine.registry().find(typeName);
        if (file.starts_with("scenes/")) {
            if (auto proto = engine.content().parseSceneFile(file, errors))
                for (const auto& root : proto->roots)
                    j.push_back(dumpTree(*root, engine.registry()));
        } else if (record) {
            // A record is read into a fresh value and written back, so key order and spelled-out
            // defaults in the file cannot cause a difference.
            auto value = record->createRecord();
            ReadContext ctx(&engine, file, errors);
            if (auto fileJson = engine.content().readJson(file, errors)) {
                record->readFields(value.get(), *fileJson, ctx);
                j = record->writeFields(value.get(), engine.registry());
            }
        } else if (auto root = engine.content().parseObjectFile(file, errors)) {
            j = dumpTree(*root, engine.registry());
        }
        for (auto& e : errors)
            ADD_FAILURE() << e.text();
    }
    return out;
}

TEST(Format, TheShippedContentFormatsOnceAndLoadsToTheSameObjects) {
    const fs::path shipped = fs::path(POCKETPHONE_SOURCE_DIR) / "content";
    // Declared before the engines, so the folders outlive them: locals are destroyed in reverse
    // order.
    TempDir copy, data1, data2;
    // The formatter works on the copy; the shipped folder is only read.
    fs::copy(shipped, copy.path(), fs::copy_options::recursive);

    auto formatter = contentEngine(copy.path(), data1.path());
    FormatReport report = formatContent(*formatter, true);
    for (auto& e : report.errors)
        ADD_FAILURE() << e.text();
    std::cout << "format: " << report.changed.size() << " of " << formattedFiles(*formatter).size()
              << " files rewritten, " << report.linesBefore << " -> " << report.linesAfter
              << " lines\n";
    FormatReport again = formatContent(*formatter, false);
    EXPECT_TRUE(again.changed.empty()) << "idempotent: " << again.changed.front();
    // Ends this engine before the next one opens the same data folder.
    formatter.reset();

    auto original = contentEngine(shipped, data1.path());
    auto formatted = contentEngine(copy.path(), data2.path());
    auto a = loadEverything(*original);
    auto b = loadEverything(*formatted);
    // Both sides must cover the same number of files; b[file] below would otherwise quietly create
    // a null entry for a missing one.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [file, tree] : a) {
        SCOPED_TRACE(file);
        // Without this, a file that loads on neither side would compare null with null and pass.
        EXPECT_FALSE(tree.is_null());
        // Compared inside EXPECT_TRUE so that a failure prints the short message and the traced
        // file name, not two whole trees.
        EXPECT_TRUE(tree == b[file]) << "loads differently once formatted";
    }
    for (const char* untouched : {"project.json", "dialogues/EN/hello.json"}) {
        std::ifstream x(shipped / untouched), y(copy.path() / untouched);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(x), {}),
                  std::string(std::istreambuf_iterator<char>(y), {}))
            << untouched;
    }
}

} // namespace
} // namespace pp::test
