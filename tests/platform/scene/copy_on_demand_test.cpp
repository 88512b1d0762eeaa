// Copies on demand: a scene load leaves sealed inactive subtrees as placeholders, and a
// placeholder reads exactly like the copy it stands for once anything looks inside it.
#include <gtest/gtest.h>

#include <functional>

#include "platform/content/content.h"
#include "platform/scene/scene.h"
#include "probe.h"
#include "support/game_engine.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

// Loads one scene through the game engine, then asks what has been made so far, performs an
// operation and asks again. Two kinds of waiting are told apart: copyPending() belongs to an entry
// that exists while its content does not, and childrenWaiting() belongs to Levels, whose entries
// may themselves not exist yet. Link supplies the references that decide which subtrees are
// sealed. Probe writes its hooks to a log that outlives scene loads, so an empty log shows that
// nothing inactive has run. Looking changes the state, so the table tests load the scene afresh
// for each row.
class Link : public Component {
public:
    Ref<GameObject> target;
    static void describe(Describe<Link>& d) { d.type("Link").authored("target", &Link::target); }
};

// Levels/Sealed and Levels/Root are sealed (nothing crosses their border but a reference to
// Root's own root); Levels/Entered is reached into from outside, Levels/Leaving refers out.
// Sealed and Later are placeholders nothing refers to: the load does not make them at all.
constexpr const char* kScene = R"({"objects": [
  {"name": "Manager", "components": [{"type": "Link", "target": "Levels/Root"}]},
  {"name": "Reacher", "components": [{"type": "Link", "target": "Levels/Entered/Inner"}]},
  {"name": "Levels", "children": [
    {"name": "Sealed", "active": false, "components": [{"type": "Probe", "label": "sealed"}],
     "children": [{"name": "Dot", "components": [{"type": "Link", "target": "Levels/Sealed/Dot"},
                                                 {"type": "Probe", "label": "dot"}]}]},
    {"name": "Root", "active": false, "children": [{"name": "Inner"}]},
    {"name": "Entered", "active": false, "children": [{"name": "Inner"}]},
    {"name": "Leaving", "active": false, "components": [{"type": "Link", "target": "Manager"}]},
    {"name": "Empty", "active": false},
    {"name": "Later", "active": false, "children": [{"name": "Inner"}]}]}]})";

class CopyOnDemand : public ::testing::Test {
protected:
    using Lines = std::vector<std::string>;
    void SetUp() override {
        t.content.write("project.json", "{}");
        t.content.write("scenes/Main.json", kScene);
        // the game's systems: they hear of every object that leaves
        t.engine = makeGameEngine(t.content.path(), t.data.path());
        engine = t.engine.get();
        // Both types must be registered before the load, because the scene names them in its
        // "type" values.
        engine->registry().add<Link>();
        engine->registry().add<Probe>();
        ASSERT_TRUE(engine->loadSceneNow("Main"));
    }
    // the entry by position: a walk by child index does not look inside it
    GameObject& entry(std::size_t i) { return *engine->scene().root(2)->child(i); }
    Lines& hooks() { return engine->processValue<HookLog>().lines; }
    TestEngine t;
    // Borrowed: t owns the engine, so this pointer is good for as long as the fixture is.
    Engine* engine = nullptr;
};

TEST_F(CopyOnDemand, OnlySealedInactivePartsWait) {
    // entry() makes an entry that was still waiting, but not its content, so asking here does not
    // change the answer.
    EXPECT_TRUE(entry(0).copyPending());
    EXPECT_TRUE(entry(1).copyPending()) << "a reference to the root is to the placeholder";
    EXPECT_FALSE(entry(2).copyPending()) << "the scene refers inside it";
    EXPECT_FALSE(entry(3).copyPending()) << "it refers to the scene";
    EXPECT_FALSE(entry(4).copyPending()) << "nothing to wait for";
    // Compares addresses: Manager already holds the placeholder itself, so a later copy has to
    // fill that same object rather than put another in its place.
    EXPECT_EQ(engine->scene().root(0)->getComponent<Link>()->target.get(), &entry(1));
    EXPECT_EQ(engine->scene().root(1)->getComponent<Link>()->target.get(),
              entry(2).findChild("Inner"));
    // a frame, a walk of active objects, its name and path do not copy it
    t.frames(2);
    // The false leaves inactive objects out. Without it the same walk would copy Sealed, as the
    // "walk with inactive" row further down shows.
    engine->scene().forEach([](GameObject&) {}, false);
    // Asking an object for its path is not the same as looking that path up: findByPath with this
    // very text does copy it.
    EXPECT_EQ(entry(0).path(), "/Levels/Sealed");
    EXPECT_FALSE(entry(0).activeSelf());
    EXPECT_TRUE(entry(0).copyPending());
    EXPECT_TRUE(hooks().empty());
}

TEST_F(CopyOnDemand, AReloadMakesOnlyWhatItKeepsAndUnloadsPlaceholdersUncopied) {
    // SetUp has loaded the scene once already, so both passes also unload a scene whose
    // placeholders were never looked into.
    for (int load = 0; load < 2; ++load) {
        const ObjectId before = engine->nextObjectId();
        ASSERT_TRUE(engine->loadSceneNow("Main"));
        // Calling nextObjectId() uses up an id itself, hence the extra 1: if before is 100 and
        // eight objects take 101 to 108, the second call gives 109, and 109 - 100 - 1 is 8. A
        // placeholder copied just to be unloaded would take ids too and break the equality.
        EXPECT_EQ(engine->nextObjectId() - before - 1, engine->scene().objectCount())
            << "every object made by the load is one of the scene's";
    }
}

TEST_F(CopyOnDemand, AnythingThatLooksInsideCopiesItWhole) {
    // Each row is one way of looking inside Sealed. No component is called "x", so in that row it
    // is the search that makes the copy, not a match.
    const std::vector<std::pair<const char*, std::function<void(Engine&, GameObject&)>>> looks = {
        {"childCount", [](Engine&, GameObject& o) { (void)o.childCount(); }},
        {"getComponent", [](Engine&, GameObject& o) { (void)o.getComponent<Probe>(); }},
        {"getComponentByName", [](Engine&, GameObject& o) { (void)o.getComponentByName("x"); }},
        {"path to it",
         [](Engine& e, GameObject&) { (void)e.scene().findByPath("/Levels/Sealed"); }},
        {"path through it",
         [](Engine& e, GameObject&) { (void)e.scene().findByPath("Levels/Sealed/Dot"); }},
        {"walk with inactive",
         [](Engine& e, GameObject&) { e.scene().forEach([](GameObject&) {}); }},
        {"find by name",
         [](Engine& e, GameObject&) { (void)e.scene().findAllByName("Dot", true); }},
        {"a new child", [](Engine& e, GameObject& o) { e.scene().createObject("New", &o); }},
        {"a new component", [](Engine&, GameObject& o) { o.addComponent<Link>(); }},
    };
    for (const auto& [what, look] : looks) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(engine->loadSceneNow("Main")) << "a fresh placeholder";
        // Taken before the look and used after it, which holds only because the copy fills the
        // placeholder in place.
        GameObject& sealed = entry(0);
        ASSERT_TRUE(sealed.copyPending());
        look(*engine, sealed);
        EXPECT_FALSE(sealed.copyPending());
        // Sealed is authored with a Probe alone; the added Link makes two, so adding to a
        // placeholder must not lose what it stood for. The conversion to std::string makes this a
        // comparison of text and not of pointers.
        EXPECT_EQ(sealed.componentCount(), std::string(what) == "a new component" ? 2u : 1u);
        // At least one, not exactly one: the "a new child" row ends with Dot and New. It is an
        // ASSERT because child(0) is used next.
        ASSERT_GE(sealed.childCount(), 1u);
        GameObject* dot = sealed.child(0);
        EXPECT_EQ(dot->name(), "Dot") << "the copied children come first";
        EXPECT_TRUE(dot->inScene());
        // A copied object has to be known to the scene's id lookup as well as hang in the tree.
        EXPECT_EQ(engine->scene().findById(dot->id()), dot);
        EXPECT_EQ(dot->getComponent<Link>()->target.get(), dot) << "mapped to the copy";
        EXPECT_FALSE(dot->activeInHierarchy());
        // This covers the reloads between rows too: a Probe that was copied but never active
        // leaves without a "destroyed" line.
        EXPECT_TRUE(hooks().empty()) << "inactive: no hooks yet";
    }
}

// Goes through child(i), which makes each entry still waiting. Check childrenWaiting() before
// calling this, since afterwards none is left to wait.
std::vector<std::string> childNames(const GameObject& o) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        out.push_back(o.child(i)->name());
    return out;
}

TEST_F(CopyOnDemand, PlaceholdersNothingNamesAreMadeOneByOneAsAskedFor) {
    Scene& scene = engine->scene();
    GameObject& levels = *scene.root(2);
    EXPECT_TRUE(levels.childrenWaiting());
    EXPECT_EQ(levels.childCount(), 6u) << "counted without being made";
    t.frames(2);
    scene.forEach([](GameObject&) {}, false);
    EXPECT_TRUE(levels.childrenWaiting()) << "a frame and a walk of active objects pass by";

    std::size_t objects = scene.objectCount();
    // The path leads through Later to its Inner, so Later's content is needed. Reaching Later by
    // position would have left it a placeholder.
    GameObject* later = scene.findByPath("/Levels/Later/Inner");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->path(), "/Levels/Later/Inner");
    EXPECT_EQ(scene.objectCount(), objects + 2) << "the path made Later alone, copied whole";
    EXPECT_TRUE(levels.childrenWaiting()) << "Sealed still waits";
    // Counted again now that Later and Inner exist, so that the next difference measures Sealed
    // alone.
    objects = scene.objectCount();
    GameObject& sealed = entry(0);
    EXPECT_EQ(scene.objectCount(), objects + 1) << "by position: made alone, a placeholder";
    EXPECT_TRUE(sealed.copyPending());
    EXPECT_EQ(scene.findById(sealed.id()), &sealed);
    EXPECT_FALSE(sealed.activeInHierarchy());
    EXPECT_EQ(childNames(levels),
              (std::vector<std::string>{"Sealed", "Root", "Entered", "Leaving", "Empty", "Later"}));
    EXPECT_FALSE(levels.childrenWaiting());
    // Later was made before Sealed and still stands last: an entry made on its own takes its
    // authored place, not the next free one.
    EXPECT_EQ(entry(5).child(0), later) << "made once, in its place";
    EXPECT_TRUE(hooks().empty());
}

TEST_F(CopyOnDemand, AnythingThatLooksAtAllTheChildrenMakesThemAllInTheirPlaces) {
    // child(5) alone would make just Later and leave Sealed waiting. In the rows that use it, the
    // call made on Later is what brings in the rest.
    const std::vector<std::pair<const char*, std::function<void(Engine&, GameObject&)>>> looks = {
        {"walk with inactive",
         [](Engine& e, GameObject&) { e.scene().forEach([](GameObject&) {}); }},
        {"find by name", [](Engine& e, GameObject&) { (void)e.scene().findAllByName("x", true); }},
        {"a new child", [](Engine& e, GameObject& o) { e.scene().createObject("New", &o); }},
        {"a sibling index", [](Engine&, GameObject& o) { (void)o.child(5)->siblingIndex(); }},
        {"a move", [](Engine&, GameObject& o) { o.child(5)->setSiblingIndex(5); }},
        {"a destruction", [](Engine&, GameObject& o) { o.child(5)->destroy(); }},
        {"a copy", [](Engine& e, GameObject& o) { (void)e.scene().instantiate(o).childCount(); }},
    };
    for (const auto& [what, look] : looks) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(engine->loadSceneNow("Main")) << "fresh waiting children";
        GameObject& levels = *engine->scene().root(2);
        ASSERT_TRUE(levels.childrenWaiting());
        look(*engine, levels);
        // Destruction is carried out at the end of a frame, so without this one Later would still
        // be listed in that row. A frame makes no waiting children by itself, so it cannot hide a
        // look that failed to.
        t.frames(1);
        EXPECT_FALSE(levels.childrenWaiting());
        std::vector<std::string> names{"Sealed", "Root", "Entered", "Leaving", "Empty", "Later"};
        if (std::string(what) == "a new child") names.push_back("New");
        if (std::string(what) == "a destruction") names.pop_back();
        EXPECT_EQ(childNames(levels), names);
        for (std::size_t i = 0; i < levels.childCount(); ++i)
            EXPECT_EQ(engine->scene().findById(levels.child(i)->id()), levels.child(i));
        EXPECT_TRUE(hooks().empty());
    }
}

TEST_F(CopyOnDemand, ActivationCopiesThenRunsTheHooksAsForAnyInactiveObject) {
    GameObject& sealed = entry(0);
    sealed.setActive(true);
    EXPECT_FALSE(sealed.copyPending());
    // Activation runs created at once, parent before child, on a finished copy; started waits for
    // the next frame.
    EXPECT_EQ(hooks(), (Lines{"sealed.created", "dot.created"}));
    t.frames(1);
    EXPECT_EQ(hooks(), (Lines{"sealed.created", "dot.created", "sealed.started", "dot.started",
                              "sealed.frame", "dot.frame", "sealed.late", "dot.late"}));
    // a copy of a live tree holding a placeholder holds a placeholder of the same prototype
    GameObject& copy = engine->scene().instantiate(*engine->scene().root(2));
    // Has to come before childCount(), which copies the placeholder and so would turn this answer
    // to false.
    EXPECT_TRUE(copy.child(1)->copyPending());
    EXPECT_EQ(copy.child(1)->childCount(), 1u);
    EXPECT_EQ(copy.child(1)->child(0)->name(), "Inner");
}

} // namespace
} // namespace pp::test
