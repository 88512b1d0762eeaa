// Content loading: a table of bad files, each with the message an author needs; a bad
// scene never replaces the current one; includes and the validator.
#include <gtest/gtest.h>

#include "../scene/probe.h"
#include "platform/content/broken_sprites.h"
#include "platform/content/content.h"
#include "platform/content/json_read.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

// A component whose authored fields cover the kinds of value the bad files get wrong: an integer,
// an object reference, a colour, an ease, a sprite and a sound. The order of the authored calls
// matters, because the unknown_field case expects the message to list the fields as count, other,
// colour, ease, sprite, sound. Adding, renaming or moving one means changing that text too.
class Counter : public Component {
public:
    int count = 0;
    // Registered with runtime rather than authored, so a scene that sets it must be refused; the
    // runtime_field case depends on this.
    int seen = 0; // runtime
    Ref<GameObject> other;
    Colour colour;
    Ease ease = Ease::Linear;
    SpriteRef sprite;
    SoundRef sound;
    static void describe(Describe<Counter>& d) {
        d.type("Counter")
            .authored("count", &Counter::count)
            .authored("other", &Counter::other)
            .authored("colour", &Counter::colour)
            .authored("ease", &Counter::ease)
            .authored("sprite", &Counter::sprite)
            .authored("sound", &Counter::sound)
            .runtime("seen", &Counter::seen);
    }
};

// One row is one broken scene and the error it must give. The file and path have to match exactly,
// while the message only has to contain the given text. The file differs from scenes/Bad.json when
// the mistake sits in an included level.
struct BadCase {
    const char* name;
    const char* scene;    // text of scenes/Bad.json
    const char* file;     // the file the error names
    const char* jsonPath; // where in it
    const char* message;  // a part of the message
};

// Each row's name becomes part of a test name, so it must be unique and hold only letters, digits
// and underscores. Positions in messages count from 1: in not_json the second line starts with two
// spaces, the brace is column 3, "name" takes 4 to 9, the colon is 10, a space is 11, and the
// stray closing brace is column 12. In beyond_a_float both numbers exceed a float's range of about
// 3.4e38, but the row asks only for the error at the rotation.
const BadCase kBadCases[] = {
    {"not_json", "{\"objects\": [\n  {\"name\": }]}", "scenes/Bad.json", "/objects/0/name",
     "not valid JSON at line 2, column 12"},
    {"number_overflow", R"({"objects": [{"components": [{"type": "Counter", "count": 1e400}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/count",
     "the number 1e400 is out of the range of a double"},
    {"beyond_a_float", R"({"objects": [{"position": [1e39, 0], "rotation": -1e39}]})",
     "scenes/Bad.json", "/objects/0/rotation", "the number -1e+39 is out of the range of a float"},
    {"slash_in_name", R"({"objects": [{"name": "Levels/Lock1"}]})", "scenes/Bad.json",
     "/objects/0/name", "holds \"/\", which separates the names of an object path"},
    {"no_objects", "{\"things\": []}", "scenes/Bad.json", "/",
     "a scene file is {\"objects\": [object, ...]}"},
    {"unknown_key", R"({"objects": [{"nmae": "x"}]})", "scenes/Bad.json", "/objects/0/nmae",
     "unknown object key \"nmae\""},
    {"unknown_type", R"({"objects": [{"components": [{"type": "Nope"}]}]})", "scenes/Bad.json",
     "/objects/0/components/0/type", "no component type \"Nope\" is registered"},
    {"wrong_field_type", R"({"objects": [{"components": [{"type": "Counter", "count": "ten"}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/count",
     "expected an integer, found the string \"ten\""},
    {"fractional_int", R"({"objects": [{"components": [{"type": "Counter", "count": 1.5}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/count", "expected an integer, found 1.5"},
    {"unknown_field", R"({"objects": [{"components": [{"type": "Counter", "cont": 1}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/cont",
     "Counter has no field \"cont\" (its fields: count, other, colour, ease, sprite, sound)"},
    {"runtime_field", R"({"objects": [{"components": [{"type": "Counter", "seen": 1}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/seen",
     "\"seen\" of Counter is runtime state, not authored"},
    {"bad_path",
     R"({"objects": [{"name": "A", "components": [{"type": "Counter", "other": "A/Nope"}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/other",
     "no object at the path \"A/Nope\" in this file (paths start at a root: \"A\")"},
    {"missing_template",
     R"({"objects": [{"components": [{"type": "Counter", "other": "template:Ghost"}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/other", "no usable template \"Ghost\""},
    {"bad_tag", R"({"objects": [{"tag": "Wal"}]})", "scenes/Bad.json", "/objects/0/tag",
     "the tag \"Wal\" is not listed in project.json"},
    {"bad_layer", R"({"objects": [{"layer": "Circles"}]})", "scenes/Bad.json", "/objects/0/layer",
     "no layer named \"Circles\" in project.json"},
    {"bad_colour", R"({"objects": [{"components": [{"type": "Counter", "colour": "#GG0000"}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/colour", "expected a colour"},
    {"bad_ease", R"({"objects": [{"components": [{"type": "Counter", "ease": "Bouncy"}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/ease", "found the string \"Bouncy\""},
    {"missing_sprite",
     R"({"objects": [{"components": [{"type": "Counter", "sprite": "sprites/none.svg"}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/sprite",
     "no file \"sprites/none.svg\" in the content folder"},
    {"escaping_sprite",
     R"({"objects": [{"components": [{"type": "Counter", "sprite": "../secret.svg"}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/sprite",
     "must be a path inside the content folder"},
    {"missing_sound", R"({"objects": [{"components": [{"type": "Counter", "sound": "nothere"}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/sound",
     "sound \"nothere\": no file \"sounds/nothere.ogg\" in the content folder"},
    {"sound_named_as_a_file",
     R"({"objects": [{"components": [{"type": "Counter", "sound": "sounds/tap.ogg"}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/sound", "a sound name is lower-case letters"},
    {"missing_sound_in_actions",
     R"({"objects": [{"components": [{"type": "Button", "onClick": [{"sound": "gone"}]}]}]})",
     "scenes/Bad.json", "/objects/0/components/0/onClick/0/sound", "no file \"sounds/gone.ogg\""},
    {"missing_include", R"({"objects": [{"include": "levels/none.json"}]})", "levels/none.json",
     "/", "the file is missing or cannot be read"},
    {"include_cycle", R"({"objects": [{"include": "levels/loop.json"}]})", "levels/loop.json",
     "/children/0/include", "\"levels/loop.json\" includes itself"},
    {"error_in_include", R"({"objects": [{"include": "levels/broken.json"}]})",
     "levels/broken.json", "/components/0/count", "expected an integer"},
    {"child_not_object", R"({"objects": [{"children": [3]}]})", "scenes/Bad.json",
     "/objects/0/children/0", "expected an object"},
};

// Gives every row of the table its own test, so one failing row does not hide the others.
class BadContent : public ::testing::TestWithParam<BadCase> {};

// Checks each bad file in two ways: loading it must fail without touching the scene already shown,
// and the validator must then report it with the wanted file, path and message. The good scene has
// to be loaded first, or there would be nothing to prove untouched.
TEST_P(BadContent, IsRefusedWithAMessageNamingFilePathAndExpectation) {
    const BadCase& c = GetParam();
    TestEngine t;
    // The tag and layer lists are what make "Wal" and "Circles" wrong: each is one letter away
    // from a listed name, so a loose match would let the case slip through.
    t.content.write("project.json", R"({"tags": ["Wall"], "layers": ["Default", "Circle"]})");
    t.content.write("scenes/Good.json", R"({"objects": [{"name": "Kept"}]})");
    t.content.write("scenes/Bad.json", c.scene);
    // This level includes itself, for the include_cycle row. It and the broken level below are
    // written for every row, and the validator also reads levels that no scene includes, so its
    // list can hold errors that have nothing to do with the current row.
    t.content.write("levels/loop.json",
                    R"({"name": "L", "children": [{"include": "levels/loop.json"}]})");
    t.content.write("levels/broken.json",
                    R"({"name": "B", "components": [{"type": "Counter", "count": false}]})");
    Engine& engine = t.start();
    // The type must be registered before the first load or validation; otherwise rows about a
    // field of Counter would fail earlier, on an unknown component type.
    engine.registry().add<Counter>();
    ASSERT_TRUE(engine.loadSceneNow("Good"));

    EXPECT_FALSE(engine.loadSceneNow("Bad"));
    EXPECT_NE(engine.scene().findByName("Kept"), nullptr) << "the current scene stays whole";
    // One root means that nothing of the bad scene was added beside the kept object, which finding
    // that object by name would not show.
    EXPECT_EQ(engine.scene().rootCount(), 1u);

    auto errors = engine.content().validateAll();
    bool found = false;
    std::string all;
    for (auto& e : errors) {
        all += e.text() + "\n";
        // Looks for one matching error and ignores the rest, since the helper levels and a second
        // mistake in the same file may add their own.
        if (e.file == c.file && e.jsonPath == c.jsonPath &&
            e.message.find(c.message) != std::string::npos)
            found = true;
    }
    EXPECT_TRUE(found) << "wanted " << c.file << ": at " << c.jsonPath << ": ..." << c.message
                       << "\ngot:\n"
                       << all;
}

// Names each test after its row, so a failure shows not_json or bad_tag instead of an index.
INSTANTIATE_TEST_SUITE_P(Files, BadContent, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same object is reached by two paths. Inside the level file the path starts at that file's
// own root, LockLevel/Dot, and it must still resolve after the scene renames the included root to
// First. The scene itself uses the new name, Levels/First/Dot.
TEST(Content, IncludedLevelsResolveTheirOwnPathsAndSceneReferencesReachIntoThem) {
    TestEngine t;
    t.content.write("project.json", R"({"startScene": "Main"})");
    t.content.write("levels/lock/one.json", R"({"name": "LockLevel", "active": false,
        "children": [{"name": "Dot"}],
        "components": [{"type": "Counter", "count": 1, "other": "LockLevel/Dot"}]})");
    // Manager comes before Levels in the file, so its reference points forward to an object that
    // is described later.
    t.content.write("scenes/Main.json", R"({"objects": [
        {"name": "Manager", "components": [{"type": "Counter", "other": "Levels/First/Dot"}]},
        {"name": "Levels", "children": [{"include": "levels/lock/one.json", "name": "First"}]}]})");
    Engine& engine = t.start();
    engine.registry().add<Counter>();
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    GameObject* level = engine.scene().findByPath("/Levels/First");
    ASSERT_NE(level, nullptr);
    // The level is inactive, and both the path lookup and the references into it must work all the
    // same.
    EXPECT_FALSE(level->activeSelf());
    GameObject* dot = level->findChild("Dot");
    EXPECT_EQ(level->getComponent<Counter>()->other.get(), dot);
    EXPECT_EQ(engine.scene().findByName("Manager")->getComponent<Counter>()->other.get(), dot);
    auto errors = engine.content().validateAll();
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().text();
}

TEST(Content, ProjectSettingsReadLayersMatrixAndBuild) {
    TestEngine t;
    t.content.write(
        "project.json",
        R"({"layers": ["Default", "", "Ball", "Net"], "ignoreCollisions": [["Ball", "Net"]],
        "fixedStep": 0.01, "gravity": [0, -5], "build": {"applicationId": "x.y"}})");
    Engine& engine = t.start();
    const ProjectSettings& p = engine.project();
    // A layer's index is its place in the list counted from 0, and Net is the fourth entry.
    EXPECT_EQ(p.layerIndex("Net"), 3);
    EXPECT_EQ(p.layerIndex(""), -1);
    // The one ignored pair, Ball with Net, must hold in both orders: 2 with 3 and 3 with 2. A
    // layer of the pair still collides with itself.
    EXPECT_FALSE(p.layersCollide(2, 3));
    EXPECT_FALSE(p.layersCollide(3, 2));
    EXPECT_TRUE(p.layersCollide(2, 2));
    // Read from the clock rather than the settings, to show that the authored step reaches the
    // engine when it starts.
    EXPECT_FLOAT_EQ(engine.clock().fixedStep(), 0.01f);
    EXPECT_EQ(p.build.applicationId, "x.y");
}

// Calls the parser directly, without an engine. Each of the three bad keys must give one error,
// and parsing goes on after each, so the caller still gets usable settings.
TEST(Content, BadProjectSettingsFallBackToDefaultsWithMessages) {
    std::vector<ContentError> errors;
    auto p = parseProject(Json::parse(R"({"fixedStep": -1, "layers": "all", "colour": 1})"),
                          "project.json", errors);
    EXPECT_FLOAT_EQ(p.fixedStep, 0.02f);
    EXPECT_EQ(p.layers[0], "Default");
    ASSERT_EQ(errors.size(), 3u);
    // The unknown key is written last in the text but must be reported first.
    EXPECT_EQ(errors[0].jsonPath, "/colour");
}

// The refused keys each break one part of the rule: upper-case letters, seven digits, nine digits,
// and eight characters that are not all hex digits.
TEST(Content, TheAdKeyMustBeEightLowercaseHexDigitsAndIsNeverEchoed) {
    struct Case {
        const char* key;
        bool ok;
    };
    for (Case c : {Case{"5e1f09ac", true}, Case{"5E1F09AC", false}, Case{"5e1f09a", false},
                   Case{"5e1f09acd", false}, Case{"secretzz", false}}) {
        SCOPED_TRACE(c.key);
        std::vector<ContentError> errors;
        // The nested braces build an object with a build section that holds only the key, so any
        // error can come only from the key.
        auto p = parseProject(Json{{"build", {{"adAppKey", c.key}}}}, "project.json", errors);
        EXPECT_EQ(errors.empty(), c.ok);
        EXPECT_EQ(p.build.adAppKey, c.ok ? c.key : "");
        // Searches the full text of each error, not just the message, so the key may not show up
        // in the file or path part either. For the accepted key the list is empty and the loop
        // does nothing.
        for (auto& e : errors)
            EXPECT_EQ(e.text().find(c.key), std::string::npos)
                << "the secret stays out of messages";
    }
}

// A component with an authoring rule, as the game's kinds have.
class Ruled : public Component {
public:
    // The default passes the rule, so a level that leaves count out is valid, and in
    // rule_broken_by_an_override only the scene's override is at fault.
    int count = 1;
    std::vector<int> steps;
    static void describe(Describe<Ruled>& d) {
        d.type("Ruled")
            .authored("count", &Ruled::count)
            .authored("steps", &Ruled::steps)
            .check([](const Ruled& r, std::vector<std::string>& problems) {
                // A check hands back plain sentences, so the place of the error has to come from
                // the wording. The cases below expect a quoted "count" to lead to that field, and
                // "steps 1" to lead to /steps/1.
                if (r.count < 1) problems.push_back("\"count\" must be 1 or more");
                for (std::size_t i = 0; i < r.steps.size(); ++i)
                    if (r.steps[i] < 0)
                        problems.push_back("steps " + std::to_string(i) + " is negative");
                // Mentions steps without an index after it, so the error is expected at the
                // component itself, as in rule_naming_no_field.
                if (r.steps.size() > 2) problems.push_back("at most two steps");
            });
    }
};

// Like BadCase, but a case may bring several files, and one of them may replace a file of the
// clean project, as start_scene_missing does with project.json.
struct ValidateCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // beside a clean project
    const char* file;
    const char* jsonPath;
    const char* message;
};

std::vector<ValidateCase> validateCases() {
    std::vector<ValidateCase> cases = {
        {"start_scene_missing",
         {{"project.json", R"({"startScene": "Nowhere"})"}},
         "project.json",
         "/startScene",
         "the start scene \"Nowhere\" is not a scene of the content"},
        {"negative_friction_2d",
         {{"scenes/Main.json",
           R"({"objects": [{"components": [{"type": "CircleShape2D", "friction": -1}]}]})"}},
         "scenes/Main.json",
         "/objects/0/components/0/friction",
         "friction must be a number of at least 0, found -1"},
        {"density_beyond_a_float",
         {{"scenes/Main.json",
           R"({"objects": [{"components": [{"type": "BoxShape2D", "density": 1e39}]}]})"}},
         "scenes/Main.json",
         "/objects/0/components/0/density",
         "the number 1e+39 is out of the range of a float"},
        {"negative_bounciness_3d",
         {{"scenes/Main.json",
           R"({"objects": [{"components": [{"type": "SphereShape3D", "bounciness": -0.5}]}]})"}},
         "scenes/Main.json",
         "/objects/0/components/0/bounciness",
         "bounciness must be a number of at least 0"},
        // rules are reported where the value was authored: the included file, not the scene
        {"rule_in_an_included_level",
         {{"levels/one.json",
           R"({"name": "One", "children": [{"components": [{"type": "Ruled", "count": 0}]}]})"},
          {"scenes/Main.json", R"({"objects": [{"include": "levels/one.json"}]})"}},
         "levels/one.json",
         "/children/0/components/0/count",
         "Ruled: \"count\" must be 1 or more"},
        {"rule_broken_by_an_override",
         {{"levels/one.json", R"({"name": "One", "components": [{"type": "Ruled"}]})"},
          {"scenes/Main.json", R"({"objects": [{"include": "levels/one.json",
             "overrides": {"": {"Ruled": {"count": -1}}}}]})"}},
         "scenes/Main.json",
         "/objects/0/overrides//Ruled/count",
         "Ruled: \"count\" must be 1 or more"},
        {"rule_on_a_list_entry",
         {{"scenes/Main.json",
           R"({"objects": [{"components": [{"type": "Ruled", "steps": [1, -2]}]}]})"}},
         "scenes/Main.json",
         "/objects/0/components/0/steps/1",
         "Ruled: steps 1 is negative"},
        {"rule_naming_no_field",
         {{"scenes/Main.json",
           R"({"objects": [{"components": [{"type": "Ruled", "steps": [1, 2, 3]}]}]})"}},
         "scenes/Main.json",
         "/objects/0/components/0",
         "Ruled: at most two steps"},
        {"rule_in_a_template",
         {{"templates/T.json", R"({"name": "T", "components": [{"type": "Ruled", "count": -3}]})"}},
         "templates/T.json",
         "/components/0/count",
         "Ruled: \"count\" must be 1 or more"},
    };
    // Adds a case for each broken sprite, expected at the path "/" because the whole file is at
    // fault. The name, file and message are pointers to string literals, so they stay valid after
    // the temporary list is gone; the bytes are copied.
    for (auto& b : brokenSprites())
        cases.push_back({b.name, {{b.file, b.bytes}}, b.file, "/", b.message});
    return cases;
}

// Each case gets a fresh engine and content folder, so files from one case cannot cause errors in
// the next.
TEST(Validate, ReportsWhatTheGameWouldRefuseAtTheFileAndPathThatHoldIt) {
    for (const ValidateCase& c : validateCases()) {
        SCOPED_TRACE(c.name);
        TestEngine t;
        t.content.write("project.json", "{}");
        t.content.write("scenes/MainScene.json", R"({"objects": []})");
        t.content.write("sprites/fine.svg", goodSvg());
        // The case's files go in after the clean ones, so a file with the same name wins, and
        // before the engine starts, so that it reads the case's project.json.
        for (auto& [file, text] : c.files)
            t.content.write(file, text);
        Engine& engine = t.start();
        engine.registry().add<Ruled>();
        int found = 0;
        std::string all;
        for (auto& e : engine.content().validateAll()) {
            all += e.text() + "\n";
            if (e.file == c.file && e.jsonPath == c.jsonPath &&
                e.message.find(c.message) != std::string::npos)
                ++found;
        }
        // Exactly one, not at least one: a broken level can be met both on its own and through the
        // scene that includes it, and the author should still see the mistake once.
        EXPECT_EQ(found, 1) << "wanted once: " << c.file << ": at " << c.jsonPath << ": ..."
                            << c.message << "\ngot:\n"
                            << all;
    }
}

// Uses two shapes of nesting: arrays inside a field's value in a scene, and children within
// children in a level that no scene includes. Both must end in an ordinary error instead of
// exhausting the stack.
TEST(Validate, AValueNestedTooDeepIsAnErrorAtItsPathAndNothingOverflows) {
    TestEngine t;
    t.content.write("project.json", "{}");
    const int depth = 100000;
    t.content.write("scenes/MainScene.json",
                    R"({"objects": [{"components": [{"type": "Counter", "count": )" +
                        std::string(depth, '[') + std::string(depth, ']') + "}]}]}");
    std::string children = "{}";
    // Each round wraps the text in one object and one array, so 5000 rounds nest about 10000 deep.
    for (int i = 0; i < 5000; ++i)
        children = R"({"children": [)" + children + "]}";
    t.content.write("levels/deep.json", children);
    Engine& engine = t.start();
    engine.registry().add<Counter>();
    EXPECT_FALSE(engine.loadSceneNow("MainScene"));
    std::string at = "/objects/0/components/0/count";
    // The value already sits five steps down (objects, 0, components, 0, count), so the remaining
    // steps up to the limit are array entries. With a limit of 256 that is 251 times "/0".
    for (int i = 0; i < kMaxJsonDepth - 5; ++i)
        at += "/0";
    std::map<std::string, std::string> seen;
    // Keeps one entry per file; a later error for the same file replaces the earlier one.
    for (auto& e : engine.content().validateAll())
        seen[e.file] = e.jsonPath + ": " + e.message;
    // The two extra characters take in the ": " after the path, so the path must end exactly there
    // and a deeper one fails. If the file had no error, the lookup gives an empty string and the
    // check fails without a crash.
    EXPECT_EQ(seen["scenes/MainScene.json"].substr(0, at.size() + 2), at + ": ");
    EXPECT_NE(seen["levels/deep.json"].find("nests deeper than 256"), std::string::npos);
}

} // namespace
} // namespace pp::test
