// The registry as content, the console and copies use it: authored field types from JSON
// and back, runtime fields, entries with arguments, click actions, and copies of
// templates and live objects (references inside remapped, outside kept).
#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/scene/actions.h"
#include "platform/ui/button.h"
#include "probe.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

// Takes one richly described component through loading from JSON, writing back, calls by entry
// name, button actions and copying. The fixture writes a project, a Tile template and the scene S
// and loads S, so each test starts with an Everything on Root that was filled from JSON and with a
// separate object, Other, for references that lead out of Root. Slot serves both as a value nested
// in Everything and as an asset of its own. Templates and assets are shared instances held by the
// content, so a test that writes to one changes what later lookups return.
struct Slot {
    std::string label;
    Vec2i cell;
    Ref<GameObject> marker;
    static void describe(Describe<Slot>& d) {
        d.type("Slot")
            .authored("label", &Slot::label)
            .authored("cell", &Slot::cell)
            .authored("marker", &Slot::marker);
    }
};

// count, speed and ease start at values other than the scene's, so a field the load skipped would
// show. describe() sorts the members: authored fields are read from content and carried into
// copies, runtime ones are written out for viewing but start fresh in a copy, and entries can be
// called by name.
class Everything : public Component {
public:
    int count = 3;
    float speed = 1.5f;
    bool on = false;
    std::string text;
    Colour tint;
    Vec2 v2;
    Vec3 v3;
    Gradient gradient;
    LayerMask mask;
    Ease ease = Ease::Linear;
    std::vector<int> numbers;
    std::vector<Slot> slots;
    Ref<GameObject> target;
    Ref<Probe> probe;
    Ref<GameObject> tile; // a template
    SpriteRef sprite;
    int calls = 0;     // runtime
    std::string heard; // runtime

    void add(int n) { calls += n; }
    // int(f) cuts the fraction off, so 2.9 is recorded as 2 and not rounded to 3.
    void say(std::string s, float f) { heard = s + ":" + std::to_string(int(f)); }
    int twice(int n) { return 2 * n; }
    void hit(GameObject* o) { heard = o ? o->name() : "none"; }

    static void describe(Describe<Everything>& d) {
        d.type("Everything")
            .authored("count", &Everything::count)
            .authored("speed", &Everything::speed)
            .authored("on", &Everything::on)
            .authored("text", &Everything::text)
            .authored("tint", &Everything::tint)
            .authored("v2", &Everything::v2)
            .authored("v3", &Everything::v3)
            .authored("gradient", &Everything::gradient)
            .authored("mask", &Everything::mask)
            .authored("ease", &Everything::ease)
            .authored("numbers", &Everything::numbers)
            .authored("slots", &Everything::slots)
            .authored("target", &Everything::target)
            .authored("probe", &Everything::probe)
            .authored("tile", &Everything::tile)
            .authored("sprite", &Everything::sprite)
            .runtime("calls", &Everything::calls)
            .runtime("heard", &Everything::heard)
            .entry("add", &Everything::add)
            .entry("say", &Everything::say)
            .entry("twice", &Everything::twice)
            .entry("hit", &Everything::hit);
    }
};

class Registry_ : public ::testing::Test {
protected:
    void SetUp() override {
        t.content.write("project.json",
                        R"({"layers": ["Default", "UI", "Ball"], "tags": ["Tile"]})");
        t.content.write("sprites/star.svg", "<svg/>");
        // Face refers to "Tile", the template's own root. A copy of the template must therefore
        // point back at the copy, not at the template.
        t.content.write("templates/Tile.json", R"({"name": "Tile", "tag": "Tile",
            "components": [{"type": "Probe", "label": "tile"}],
            "children": [{"name": "Face", "components": [{"type": "Everything", "target": "Tile"}]}]})");
        t.content.write("scenes/S.json", R"({"objects": [
          {"name": "Root", "components": [{"type": "Everything",
             "count": 7, "speed": 2.5, "on": true, "text": "hé", "tint": "#FF000080",
             "v2": [1, 2], "v3": [1, 2], "gradient": {"colours": [[0, "#000000"], [1, "#FFFFFF"]], "alphas": [[0, 1]]},
             "mask": ["UI", "Ball"], "ease": "outBack", "numbers": [1, 2, 3],
             "slots": [{"label": "a", "cell": [1, 2], "marker": "Root/Child"}],
             "target": "Root/Child", "probe": "Other", "tile": "template:Tile", "sprite": "sprites/star.svg"}],
           "children": [{"name": "Child"}]},
          {"name": "Other", "components": [{"type": "Probe", "label": "other"}]}]})");
        engine = &t.start();
        // Both types must be known before S is loaded, since the scene and the template name them.
        engine->registry().add<Probe>();
        engine->registry().add<Everything>();
        ASSERT_TRUE(engine->loadSceneNow("S"));
        root = engine->scene().findByName("Root");
        e = root->getComponent<Everything>();
    }
    TestEngine t;
    Engine* engine = nullptr;
    // root and e are borrowed from the loaded scene. A test that loads again must not use them
    // afterwards, because Root is not kept across loads.
    GameObject* root = nullptr;
    Everything* e = nullptr;
};

TEST_F(Registry_, EveryAuthoredFieldTypeReads) {
    EXPECT_EQ(e->count, 7);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_TRUE(e->on);
    EXPECT_EQ(e->text, "hé");
    EXPECT_FLOAT_EQ(e->tint.r, 1);
    // The last two of the eight digits are alpha: hexadecimal 80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(e->tint.a, 128 / 255.f, 1e-6);
    // The scene gives just two numbers for v3; the third component is 0.
    EXPECT_EQ(e->v3, Vec3(1, 2, 0));
    // Halfway between black at 0 and white at 1 each channel is 0.5.
    EXPECT_NEAR(e->gradient.evaluate(0.5f).g, 0.5f, 1e-6);
    // A layer's place in the project's list is its bit: UI is 1 and Ball is 2, so the mask is 2 +
    // 4 = 6, binary 110. Reordering the list would change this value.
    EXPECT_EQ(e->mask.bits, 0b110u);
    EXPECT_EQ(e->ease, Ease::OutBack);
    EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(e->slots.size(), 1u);
    EXPECT_EQ(e->slots[0].cell, (Vec2i{1, 2}));
    EXPECT_EQ(e->slots[0].marker.get(), root->findChild("Child"));
    EXPECT_EQ(e->target.get(), root->findChild("Child"));
    EXPECT_EQ(e->probe->label, "other");
    // An ASSERT, as the lines below go through the reference.
    ASSERT_TRUE(e->tile);
    EXPECT_EQ(e->tile->name(), "Tile");
    EXPECT_FALSE(e->tile->inScene()) << "a template is not in the scene";
    // The name leaves out the folder and the extension of "sprites/star.svg".
    EXPECT_EQ(e->sprite.name(), "star");
}

TEST_F(Registry_, FieldsWriteAsJsonWithReferencesAsIds) {
    Json j = e->type().writeFields(e, engine->registry());
    EXPECT_EQ(j["count"], 7);
    // The scene gave this reference as a path, yet it is written as an id, so the output is not
    // the text that was read.
    EXPECT_EQ(j["target"], root->findChild("Child")->id());
    EXPECT_EQ(j["slots"][0]["label"], "a");
    EXPECT_EQ(j["slots"][0]["marker"], root->findChild("Child")->id());
    EXPECT_EQ(j["ease"], "outBack");
    EXPECT_EQ(j["calls"], 0) << "runtime fields are shown too";
}

TEST_F(Registry_, EntriesTakeTypedArgumentsAndAnswer) {
    std::string error;
    // The result tests true when the call was made, even for an entry that returns nothing. An
    // entry's own answer is read through the *, as with twice below.
    EXPECT_TRUE(callEntry(*root, "Everything", "add", {Json(4)}, error));
    EXPECT_EQ(e->calls, 4);
    EXPECT_TRUE(callEntry(*root, "Everything", "say", {Json("hi"), Json(2.9)}, error));
    EXPECT_EQ(e->heard, "hi:2");
    EXPECT_EQ(*callEntry(*root, "Everything", "twice", {Json(21)}, error), 42);
    // The path in the text is resolved to the object hit receives. A number is taken as an object
    // id instead, as the 999999 row shows.
    EXPECT_TRUE(callEntry(*root, "Everything", "hit", {Json("/Other")}, error));
    EXPECT_EQ(e->heard, "Other");

    struct Bad {
        const char* entry;
        std::vector<Json> args;
        const char* message;
    };
    // One row for each refusal: wrong number of arguments, wrong type, unknown entry, unknown
    // object.
    for (const Bad& b :
         {Bad{"add", {}, "takes 1 argument(s), given 0"}, Bad{"add", {Json("x")}, "expected int"},
          Bad{"nope", {}, "has no entry \"nope\""},
          Bad{"hit", {Json(999999)}, "no object 999999"}}) {
        // Cleared so that a message left by the row before cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(callEntry(*root, "Everything", b.entry, b.args, error)) << b.entry;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
    // Still the 4 from the first call, so neither add row got as far as running the entry.
    EXPECT_EQ(e->calls, 4) << "a refused call changes nothing";
}

TEST_F(Registry_, ButtonRunsAuthoredThenAddedActionsInOrder) {
    GameObject& b = engine->scene().createObject("Button");
    Button& button = b.addComponent<Button>();
    button.onClick.calls.push_back({Ref<GameObject>(root), "Everything", "add", 1});
    button.onClick.calls.push_back(
        {Ref<GameObject>(root), "Everything", "say", nullptr}); // bad: logged, skipped
    std::vector<int> order;
    // Reads e->calls at the moment it runs: 1 means add had already been called, while 0 would
    // mean the added action went first.
    button.onClick.add(e->lifeToken(), [&] { order.push_back(e->calls); });
    EXPECT_TRUE(button.click());
    EXPECT_EQ(order, std::vector<int>{1}) << "the added action ran after the authored one";
    button.interactable = false;
    EXPECT_FALSE(button.click());
    // The click on the disabled button ran neither kind of action, so the count stays at 1.
    EXPECT_EQ(e->calls, 1);
}

TEST_F(Registry_, ActionsFoundInTheSceneCallTheFirstActiveComponentOfTheirType) {
    // a level file's button reaching the shell it cannot name by path
    GameObject& b = engine->scene().createObject("Button");
    Button& button = b.addComponent<Button>();
    // The target is left empty; with findInScene set, the component is looked up by its type name
    // when the button is clicked.
    ActionCall call{{}, "Everything", "add", 2};
    call.findInScene = true;
    button.onClick.calls.push_back(call);
    button.click();
    EXPECT_EQ(e->calls, 2);
    root->setActive(false); // none active: logged, nothing called
    button.click();
    // A second call would have made this 4.
    EXPECT_EQ(e->calls, 2);
}

// A derived type's copy of its base's runtime field (never copied) must not fail.
class Base_ : public Component {
public:
    int authoredValue = 0, state = 0;
    static void describe(Describe<Base_>& d) {
        d.type("Base_")
            .authored("authoredValue", &Base_::authoredValue)
            .runtime("state", &Base_::state);
    }
};
// Lists no fields of its own: inherits<Base_>() brings in the base's, so a copy of a Derived_
// works with members that were described for Base_.
class Derived_ final : public Base_ {
public:
    static void describe(Describe<Derived_>& d) { d.inherits<Base_>().type("Derived_"); }
};

TEST_F(Registry_, CopiesOfDerivedTypesSkipInheritedRuntimeFields) {
    engine->registry().add<Base_>();
    engine->registry().add<Derived_>();
    GameObject& o = engine->scene().createObject("D");
    auto& d = o.addComponent<Derived_>();
    d.authoredValue = 4;
    // Not zero, so that a state wrongly carried into the copy would be noticed.
    d.state = 9;
    GameObject& copy = engine->scene().instantiate(o);
    auto* c = copy.getComponent<Derived_>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->authoredValue, 4);
    EXPECT_EQ(c->state, 0) << "runtime state starts fresh in a copy";
}

TEST_F(Registry_, CopiesRemapInnerReferencesAndKeepOuterOnes) {
    GameObject& copy = engine->scene().instantiate(*root, nullptr, Vec3{5, 0, 0});
    auto* ce = copy.getComponent<Everything>();
    ASSERT_NE(ce, e);
    EXPECT_EQ(ce->target.get(), copy.findChild("Child")) << "inner reference follows the copy";
    // References nested in a struct inside a vector are remapped as well, not just direct fields.
    EXPECT_EQ(ce->slots[0].marker.get(), copy.findChild("Child"));
    EXPECT_EQ(ce->probe.get(), e->probe.get()) << "outer reference kept";
    // The template lies outside the copied tree, so original and copy go on sharing it.
    EXPECT_EQ(ce->tile.get(), e->tile.get());
    EXPECT_EQ(ce->count, 7);
    EXPECT_EQ(copy.position(), Vec3(5, 0, 0));
}

TEST_F(Registry_, TemplateChangesReachLaterCopiesAcrossLoads) {
    GameObject* tile = engine->content().templateObject("Tile");
    ASSERT_TRUE(tile);
    GameObject& first = engine->scene().instantiate(*tile);
    EXPECT_EQ(first.tag(), "Tile");
    // The template's Face pointed at the template's root; in the copy it points at the copy's
    // root.
    EXPECT_EQ(first.findChild("Face")->getComponent<Everything>()->target.get(), &first);

    // Writes to the template object itself, not to first, which was copied before the change.
    tile->setTag("Untagged");
    tile->getComponent<Probe>()->label = "changed";
    ASSERT_TRUE(engine->loadSceneNow("S"));
    // Asks the content again rather than reusing tile, which also checks that the load did not
    // read the template afresh and lose the changes.
    GameObject& second = engine->scene().instantiate(*engine->content().templateObject("Tile"));
    EXPECT_EQ(second.tag(), "Untagged");
    EXPECT_EQ(second.getComponent<Probe>()->label, "changed");
}

TEST_F(Registry_, AssetsAreSharedWritableInstances) {
    // Written after SetUp has started the engine and loaded the scene, so the file is read when
    // the asset is asked for.
    t.content.write("data/slot.json", R"({"label": "shared", "cell": [3, 4]})");
    Slot* a = engine->content().asset<Slot>("data/slot");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->label, "shared");
    a->label = "written";
    // With or without ".json" the name leads to the same instance, so the change made through a
    // shows here.
    EXPECT_EQ(engine->content().asset<Slot>("data/slot.json")->label, "written");
    // A missing file gives null, so callers have to check before using the result.
    EXPECT_EQ(engine->content().asset<Slot>("data/missing"), nullptr);
}

} // namespace
} // namespace pp::test
