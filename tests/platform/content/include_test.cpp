// Includes: field overrides by path (a variant of a screen without a copy of it), their errors
// at the override's own file and JSON path, include paths that stay inside the content
// folder, and an included file's error reported once however often it is included.
#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

// Exercises includes by loading scenes that pull in other object files and vary them by path.
// Fixture writes the project file, the shared screen and the scene given by the test, then starts
// an engine and registers Caption and Grow. From there a test either loads the scene and inspects
// the live objects, or gathers errors through parseSceneFile and validateAll and checks their
// file, JSON path and text. Caption carries the fields, the reference and the rule that the
// overrides act on. Further files are written before start is called.
class Caption : public Component {
public:
    std::string text;
    int size = 10;
    Ref<GameObject> target;
    static void describe(Describe<Caption>& d) {
        d.type("Caption")
            .authored("text", &Caption::text)
            .authored("size", &Caption::size)
            .authored("target", &Caption::target)
            .check([](const Caption& c, std::vector<std::string>& problems) {
                // A rule on the value as a whole, apart from field types: "bad" is a valid string
                // and still a problem. The last test uses it to see which file and path a broken
                // rule is reported against.
                if (c.text == "bad") problems.push_back("a caption may not say \"bad\"");
            });
    }
};

// Has no fields. It exists to be removed from the button by null, and to be asked for on the
// title, which does not have it.
class Grow : public Component {
public:
    static void describe(Describe<Grow>& d) { d.type("Grow"); }
};

// A result screen: a card with a title and a button that grows in, with an icon.
constexpr const char* kScreen = R"({"name": "Screen",
  "components": [{"type": "Caption", "text": "root"}],
  "children": [{"name": "Card", "children": [
    {"name": "Title", "components": [{"type": "Caption", "text": "Level Failed", "size": 72,
                                      "target": "Screen/Card/Button"}]},
    {"name": "Button", "scale": [0, 0, 1],
     "components": [{"type": "Caption", "text": "Skip"}, {"type": "Grow"}],
     "children": [{"name": "Icon", "components": [{"type": "Caption", "target": "Screen"}]},
                  {"name": "Label"}]}]}]})";

struct Fixture {
    TestEngine t;
    // The scene text is the one part that varies. All files are on disk before the engine starts,
    // and both component types are known before a test loads or validates the scene.
    Engine& start(const std::string& scene) {
        // The order of the layers matters: "UI" is second, so its index is 1. The tag "Wall" is
        // listed here for the override that sets it.
        t.content.write("project.json",
                        R"({"tags": ["Wall"], "layers": ["Default", "UI"], "startScene": "Main"})");
        t.content.write("templates/Screen.json", kScreen);
        t.content.write("scenes/Main.json", scene);
        Engine& engine = t.start();
        engine.registry().add<Caption>();
        engine.registry().add<Grow>();
        return engine;
    }
};

TEST(Include, OverridesChangeOneCopyByPathAndLeaveTheFileAndOtherCopiesAlone) {
    Fixture f;
    // Plain and Variant come from the same file, so any change that leaks out of Variant's
    // overrides shows up in Plain. Override keys use the names in the included file:
    // "Card/Button/Icon" still finds its object although "Card/Button" is renamed to "Next" beside
    // it.
    Engine& engine = f.start(R"({"objects": [
      {"name": "Goal"},
      {"include": "templates/Screen.json", "name": "Plain"},
      {"include": "templates/Screen.json", "name": "Variant", "active": false, "layer": "UI",
       "overrides": {
         "": {"Caption": {"text": "variant root"}},
         "Card/Title": {"Caption": {"text": "No move left", "enabled": false}},
         "Card/Button": {"name": "Next", "scale": [1, 1, 1], "tag": "Wall", "Grow": null,
                         "Caption": {"text": "Next Level", "target": "Goal"}},
         "Card/Button/Icon": null}}]})");
    ASSERT_TRUE(engine.loadSceneNow("Main"));

    GameObject* plain = engine.scene().findByPath("/Plain");
    GameObject* variant = engine.scene().findByPath("/Variant");
    // Fatal, because both pointers are dereferenced from here on.
    ASSERT_TRUE(plain && variant);
    EXPECT_FALSE(variant->activeSelf());
    // The index of "UI" in the project's layers.
    EXPECT_EQ(variant->layer(), 1);
    EXPECT_EQ(variant->getComponent<Caption>()->text, "variant root");

    GameObject* title = variant->findChild("Card")->findChild("Title");
    Caption* titleCaption = title->getComponent<Caption>();
    EXPECT_EQ(titleCaption->text, "No move left");
    EXPECT_EQ(titleCaption->size, 72) << "fields the override leaves out keep the file's value";
    EXPECT_FALSE(titleCaption->enabled());

    // Once loaded, the object answers to its new name, although the override reached it as
    // "Card/Button".
    GameObject* next = variant->findChild("Card")->findChild("Next");
    ASSERT_NE(next, nullptr) << "renamed by its override";
    EXPECT_EQ(next->localScale().x, 1.f);
    EXPECT_EQ(next->tag(), "Wall");
    EXPECT_EQ(next->getComponent<Grow>(), nullptr) << "a component removed by null";
    // The button had a Caption and a Grow; the Caption that the override edits is what remains.
    EXPECT_EQ(next->componentCount(), 1u);
    // Icon and Label, less the removed Icon. The count is checked first because child(0) follows.
    ASSERT_EQ(next->childCount(), 1u) << "an object removed by null";
    EXPECT_EQ(next->child(0)->name(), "Label");
    EXPECT_EQ(next->getComponent<Caption>()->target.get(), engine.scene().findByPath("/Goal"))
        << "a reference given in an override is a path of the file that holds it";
    // The file spells this target "Screen/Card/Button", yet in this copy the root is called
    // Variant and the button Next. The reference has to follow the object, not look the old names
    // up in the finished scene.
    EXPECT_EQ(titleCaption->target.get(), next)
        << "the included file's own references still reach the object it renamed";

    GameObject* plainButton = plain->findChild("Card")->findChild("Button");
    ASSERT_NE(plainButton, nullptr);
    EXPECT_EQ(plainButton->getComponent<Caption>()->text, "Skip");
    EXPECT_NE(plainButton->getComponent<Grow>(), nullptr);
    // Icon is still there beside Label: removing it from Variant did not touch this copy.
    EXPECT_EQ(plainButton->childCount(), 2u);
    EXPECT_EQ(plain->findChild("Card")->findChild("Title")->getComponent<Caption>()->text,
              "Level Failed");
    // Besides loading, the whole content folder must validate without a single error.
    EXPECT_TRUE(engine.content().validateAll().empty());
}

TEST(Include, AnIncludedFileMayItselfBeAnIncludeWithOverrides) {
    Fixture f;
    // A file whose root is itself an include: the screen under a new name with its button moved.
    f.t.content.write("templates/ScreenNext.json", R"({"include": "templates/Screen.json",
        "name": "ScreenNext", "overrides": {"Card/Button": {"position": [-0.5, 2]}}})");
    // The path "Card/Button/Label" passes through ScreenNext.json to an object that only
    // Screen.json spells out, so overrides must work on the fully expanded include. With no name
    // given here, the root keeps "ScreenNext".
    Engine& engine = f.start(R"({"objects": [{"include": "templates/ScreenNext.json",
        "overrides": {"Card/Button/Label": {"position": [0, 1]}}}]})");
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    GameObject* button = engine.scene().findByPath("/ScreenNext/Card/Button");
    ASSERT_NE(button, nullptr);
    // The override gives two numbers, [-0.5, 2], and z comes out as 0.
    EXPECT_EQ(button->localPosition(), (Vec3{-0.5f, 2, 0}));
    EXPECT_EQ(button->findChild("Label")->localPosition(), (Vec3{0, 1, 0}));
    // A file that consists of an include still counts as a template under its own name.
    ASSERT_NE(engine.content().templateObject("ScreenNext"), nullptr);
}

struct BadOverride {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* include; // the include object in scenes/Main.json
    // Compared exactly. It is a JSON Pointer, in which a slash inside a key is written ~1: the key
    // "Card/Nope" appears as Card~1Nope, and the empty key of the root leaves a path ending in a
    // slash.
    const char* jsonPath;
    // A part of the expected message, searched for anywhere in it, so the rest of the wording may
    // change.
    const char* message;
};

// Each row holds one mistake, from paths and types through values to the include path itself. The
// JSON path points at the deepest key at fault: a wrong value inside a component leads to the
// field, an unknown object stops at the override's key.
const BadOverride kBadOverrides[] = {
    {"unknown_path", R"({"include": "templates/Screen.json", "overrides": {"Card/Nope": {}}})",
     "/objects/0/overrides/Card~1Nope",
     "\"Card\" has no child \"Nope\" (its children: \"Title\", \"Button\""},
    {"unknown_root_child", R"({"include": "templates/Screen.json", "overrides": {"Crad": {}}})",
     "/objects/0/overrides/Crad", "its root has no child \"Crad\""},
    {"component_not_there",
     R"({"include": "templates/Screen.json", "overrides": {"Card/Title": {"Grow": {}}}})",
     "/objects/0/overrides/Card~1Title/Grow",
     "the object \"Card/Title\" has no Grow (its components: Caption)"},
    {"not_a_type",
     R"({"include": "templates/Screen.json", "overrides": {"Card": {"Captoin": {}}}})",
     "/objects/0/overrides/Card/Captoin", "neither an object key"},
    {"unknown_field",
     R"({"include": "templates/Screen.json",
         "overrides": {"Card/Title": {"Caption": {"colour": 1}}}})",
     "/objects/0/overrides/Card~1Title/Caption/colour", "Caption has no field \"colour\""},
    {"wrong_value_type",
     R"({"include": "templates/Screen.json",
         "overrides": {"Card/Title": {"Caption": {"size": "big"}}}})",
     "/objects/0/overrides/Card~1Title/Caption/size", "expected an integer"},
    {"wrong_own_key_type",
     R"({"include": "templates/Screen.json", "overrides": {"Card": {"position": "up"}}})",
     "/objects/0/overrides/Card/position", "expected [x, y, z]"},
    {"dangling_reference",
     R"({"include": "templates/Screen.json",
         "overrides": {"Card/Title": {"Caption": {"target": "Nowhere"}}}})",
     "/objects/0/overrides/Card~1Title/Caption/target", "no object at the path \"Nowhere\""},
    {"type_in_override",
     R"({"include": "templates/Screen.json",
         "overrides": {"Card/Title": {"Caption": {"type": "Grow"}}}})",
     "/objects/0/overrides/Card~1Title/Caption/type", "\"type\" is not a field"},
    {"remove_root", R"({"include": "templates/Screen.json", "overrides": {"": null}})",
     "/objects/0/overrides/", "cannot remove the included object itself"},
    {"override_not_object", R"({"include": "templates/Screen.json", "overrides": {"Card": 3}})",
     "/objects/0/overrides/Card", "or null to remove the object"},
    {"overrides_not_object", R"({"include": "templates/Screen.json", "overrides": []})",
     "/objects/0/overrides", "overrides by object path"},
    {"unknown_include_key", R"({"include": "templates/Screen.json", "children": []})",
     "/objects/0/children", "unknown key \"children\" of an include"},
    {"parent_path", R"({"include": "../Screen.json"})", "/objects/0/include",
     "leaves the content folder"},
    {"deep_parent_path", R"({"include": "templates/../../../../etc/passwd"})", "/objects/0/include",
     "leaves the content folder"},
    {"absolute_path", R"({"include": "/etc/passwd"})", "/objects/0/include",
     "is not a path inside the content folder"},
    {"not_json_file", R"({"include": "templates"})", "/objects/0/include", "is not a .json file"},
};

class BadOverrides : public ::testing::TestWithParam<BadOverride> {};

TEST_P(BadOverrides, AreRefusedAtTheOverridesFileAndJsonPath) {
    const BadOverride& c = GetParam();
    Fixture f;
    // The include becomes the first and sole object of the scene, which is why the expected paths
    // begin with /objects/0.
    Engine& engine = f.start(std::string(R"({"objects": [)") + c.include + "]}");
    EXPECT_FALSE(engine.loadSceneNow("Main"));
    std::string all;
    bool found = false;
    // One error has to match in file, path and message together. Others may accompany it, and all
    // are collected so that a failure shows what was reported instead.
    for (auto& e : engine.content().validateAll()) {
        all += e.text() + "\n";
        if (e.file == "scenes/Main.json" && e.jsonPath == c.jsonPath &&
            e.message.find(c.message) != std::string::npos)
            found = true;
    }
    EXPECT_TRUE(found) << "wanted scenes/Main.json: at " << c.jsonPath << ": ..." << c.message
                       << "\ngot:\n"
                       << all;
}

// Names each case after its row in place of a number, so a failing or filtered test can be told by
// its mistake.
INSTANTIATE_TEST_SUITE_P(Files, BadOverrides, ::testing::ValuesIn(kBadOverrides),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Include, APathLeavingTheContentFolderIsRefusedBeforeTheFileIsRead) {
    // a valid object file beside the content folder: read, it would load without a word
    TempDir outside;
    outside.write("level.json", R"({"name": "Outside"})");
    Fixture f;
    // The temporary folders differ from run to run, so the path has to be worked out from the
    // content folder to the file outside it.
    const std::string escape =
        std::filesystem::relative(outside.path() / "level.json", f.t.content.path()).string();
    // Guards the premise: if the path did not climb out of the folder, the test would prove
    // nothing.
    ASSERT_TRUE(escape.starts_with("..")) << escape;
    Engine& engine = f.start(R"({"objects": [{"include": ")" + escape + R"("}]})");
    std::vector<ContentError> errors;
    EXPECT_EQ(engine.content().parseSceneFile("scenes/Main.json", errors), nullptr);
    // Exactly one error, placed at the include key of the scene and not in the file it points to.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "scenes/Main.json");
    EXPECT_EQ(errors[0].jsonPath, "/objects/0/include");
}

TEST(Include, AnErrorInAFileIncludedManyTimesIsReportedOnce) {
    Fixture f;
    // A boolean where an integer belongs, so each inclusion of this file meets the same error.
    f.t.content.write("levels/broken.json",
                      R"({"name": "B", "components": [{"type": "Caption", "size": false}]})");
    // Five includes with two distinct causes: the broken file three times and the missing one
    // twice.
    Engine& engine = f.start(R"({"objects": [{"name": "Levels", "children": [
        {"include": "levels/broken.json", "name": "B1"},
        {"include": "levels/broken.json", "name": "B2"},
        {"include": "levels/missing.json"},
        {"include": "levels/broken.json", "name": "B3"},
        {"include": "levels/missing.json"}]}]})");
    std::vector<ContentError> sceneErrors;
    EXPECT_EQ(engine.content().parseSceneFile("scenes/Main.json", sceneErrors), nullptr);
    EXPECT_EQ(sceneErrors.size(), 2u) << "one for the wrong field, one for the missing file";

    // Validation goes further than parsing the scene, as it also checks the level file directly.
    // The errors must still collapse to one for each file, and the missing file's is filed under
    // its own path, not the scene's.
    int broken = 0, missing = 0;
    for (auto& e : engine.content().validateAll()) {
        if (e.file == "levels/broken.json") ++broken;
        if (e.file == "levels/missing.json") ++missing;
    }
    EXPECT_EQ(broken, 1) << "included three times and checked as a level of its own";
    EXPECT_EQ(missing, 1);
}

TEST(Include, ABrokenRuleInsideAFileIncludedManyTimesIsReportedOnceAgainstThatFile) {
    Fixture f;
    // "Text" breaks the caption rule in the file itself and "Note" does not, so the copies below
    // can mend the one or spoil the other.
    f.t.content.write("levels/sign.json", R"({"name": "Sign", "children": [
        {"name": "Text", "components": [{"type": "Caption", "text": "bad"}]},
        {"name": "Note", "components": [{"type": "Caption", "text": "fine"}]}]})");
    // S1 to S3 keep the bad text, Mended replaces it, and Worse keeps it and spoils the note as
    // well. Four copies thus hold the file's own mistake, and one adds a mistake through its
    // override.
    Engine& engine = f.start(R"({"objects": [{"name": "Levels", "children": [
        {"include": "levels/sign.json", "name": "S1"},
        {"include": "levels/sign.json", "name": "S2"},
        {"include": "levels/sign.json", "name": "S3"},
        {"include": "levels/sign.json", "name": "Mended",
         "overrides": {"Text": {"Caption": {"text": "good"}}}},
        {"include": "levels/sign.json", "name": "Worse",
         "overrides": {"Note": {"Caption": {"text": "bad"}}}}]}]})");
    std::vector<std::string> lines;
    for (auto& e : engine.content().validateAll())
        lines.push_back(e.text());
    // The whole list is compared, order included, so a repeated or extra error fails the test.
    // Worse is the fifth child, hence children/4, and its override is addressed by object and
    // component type where the file's own error uses a component index.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            R"(levels/sign.json: at /children/0/components/0: Caption: a caption may not say "bad")",
            R"(scenes/Main.json: at /objects/0/children/4/overrides/Note/Caption: Caption: a caption may not say "bad")"}))
        << "where the value is held: the file itself once for all copies that keep it, the "
           "override of a varied copy";
}

} // namespace
} // namespace pp::test
