// Content loading: a table of bad files, each with the message an author needs; a bad
// scene never replaces the current one; includes and the validator.
#include <gtest/gtest.h>

#include "../scene/probe.h"
#include "platform/content/content.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

class Counter : public Component {
public:
    int count = 0;
    int seen = 0; // runtime
    Ref<GameObject> other;
    Colour colour;
    Ease ease = Ease::Linear;
    SpriteRef sprite;
    static void describe(Describe<Counter>& d) {
        d.type("Counter")
            .authored("count", &Counter::count)
            .authored("other", &Counter::other)
            .authored("colour", &Counter::colour)
            .authored("ease", &Counter::ease)
            .authored("sprite", &Counter::sprite)
            .runtime("seen", &Counter::seen);
    }
};

struct BadCase {
    const char* name;
    const char* scene;    // text of scenes/Bad.json
    const char* file;     // the file the error names
    const char* jsonPath; // where in it
    const char* message;  // a part of the message
};

const BadCase kBadCases[] = {
    {"not_json", "{\"objects\": [\n  {\"name\": }]}", "scenes/Bad.json", "/",
     "not valid JSON at line 2, column 12"},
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
     "Counter has no field \"cont\" (its fields: count, other, colour, ease, sprite)"},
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
    {"missing_include", R"({"objects": [{"include": "levels/none.json"}]})", "levels/none.json",
     "/", "the file is missing or cannot be read"},
    {"include_cycle", R"({"objects": [{"include": "levels/loop.json"}]})", "levels/loop.json",
     "/children/0/include", "\"levels/loop.json\" includes itself"},
    {"error_in_include", R"({"objects": [{"include": "levels/broken.json"}]})",
     "levels/broken.json", "/components/0/count", "expected an integer"},
    {"child_not_object", R"({"objects": [{"children": [3]}]})", "scenes/Bad.json",
     "/objects/0/children/0", "expected an object"},
};

class BadContent : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadContent, IsRefusedWithAMessageNamingFilePathAndExpectation) {
    const BadCase& c = GetParam();
    TestEngine t;
    t.content.write("project.json", R"({"tags": ["Wall"], "layers": ["Default", "Circle"]})");
    t.content.write("scenes/Good.json", R"({"objects": [{"name": "Kept"}]})");
    t.content.write("scenes/Bad.json", c.scene);
    t.content.write("levels/loop.json",
                    R"({"name": "L", "children": [{"include": "levels/loop.json"}]})");
    t.content.write("levels/broken.json",
                    R"({"name": "B", "components": [{"type": "Counter", "count": false}]})");
    Engine& engine = t.start();
    engine.registry().add<Counter>();
    ASSERT_TRUE(engine.loadSceneNow("Good"));

    EXPECT_FALSE(engine.loadSceneNow("Bad"));
    EXPECT_NE(engine.scene().findByName("Kept"), nullptr) << "the current scene stays whole";
    EXPECT_EQ(engine.scene().rootCount(), 1u);

    auto errors = engine.content().validateAll();
    bool found = false;
    std::string all;
    for (auto& e : errors) {
        all += e.text() + "\n";
        if (e.file == c.file && e.jsonPath == c.jsonPath &&
            e.message.find(c.message) != std::string::npos)
            found = true;
    }
    EXPECT_TRUE(found) << "wanted " << c.file << ": at " << c.jsonPath << ": ..." << c.message
                       << "\ngot:\n"
                       << all;
}

INSTANTIATE_TEST_SUITE_P(Files, BadContent, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Content, IncludedLevelsResolveTheirOwnPathsAndSceneReferencesReachIntoThem) {
    TestEngine t;
    t.content.write("project.json", "{}");
    t.content.write("levels/lock/one.json", R"({"name": "LockLevel", "active": false,
        "children": [{"name": "Dot"}],
        "components": [{"type": "Counter", "count": 1, "other": "LockLevel/Dot"}]})");
    t.content.write("scenes/Main.json", R"({"objects": [
        {"name": "Manager", "components": [{"type": "Counter", "other": "Levels/First/Dot"}]},
        {"name": "Levels", "children": [{"include": "levels/lock/one.json", "name": "First"}]}]})");
    Engine& engine = t.start();
    engine.registry().add<Counter>();
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    GameObject* level = engine.scene().findByPath("/Levels/First");
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->activeSelf());
    GameObject* dot = level->findChild("Dot");
    EXPECT_EQ(level->getComponent<Counter>()->other.get(), dot);
    EXPECT_EQ(engine.scene().findByName("Manager")->getComponent<Counter>()->other.get(), dot);
    auto errors = engine.content().validateAll();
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
    EXPECT_EQ(p.layerIndex("Net"), 3);
    EXPECT_EQ(p.layerIndex(""), -1);
    EXPECT_FALSE(p.layersCollide(2, 3));
    EXPECT_FALSE(p.layersCollide(3, 2));
    EXPECT_TRUE(p.layersCollide(2, 2));
    EXPECT_FLOAT_EQ(engine.clock().fixedStep(), 0.01f);
    EXPECT_EQ(p.build.applicationId, "x.y");
}

TEST(Content, BadProjectSettingsFallBackToDefaultsWithMessages) {
    std::vector<ContentError> errors;
    auto p = parseProject(Json::parse(R"({"fixedStep": -1, "layers": "all", "colour": 1})"),
                          "project.json", errors);
    EXPECT_FLOAT_EQ(p.fixedStep, 0.02f);
    EXPECT_EQ(p.layers[0], "Default");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].jsonPath, "/colour");
}

TEST(Content, TheAdKeyMustBeEightLowercaseHexDigitsAndIsNeverEchoed) {
    struct Case {
        const char* key;
        bool ok;
    };
    for (Case c : {Case{"5e1f09ac", true}, Case{"5E1F09AC", false}, Case{"5e1f09a", false},
                   Case{"5e1f09acd", false}, Case{"secretzz", false}}) {
        SCOPED_TRACE(c.key);
        std::vector<ContentError> errors;
        auto p = parseProject(Json{{"build", {{"adAppKey", c.key}}}}, "project.json", errors);
        EXPECT_EQ(errors.empty(), c.ok);
        EXPECT_EQ(p.build.adAppKey, c.ok ? c.key : "");
        for (auto& e : errors)
            EXPECT_EQ(e.text().find(c.key), std::string::npos)
                << "the secret stays out of messages";
    }
}

} // namespace
} // namespace pp::test
