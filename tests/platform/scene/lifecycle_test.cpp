// Object and component lifecycle: hook order, activation, deferred destruction, handles,
// singletons, scene loads with a kept object, lookups in hierarchy order.
#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "probe.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

using Lines = std::vector<std::string>;

// Fixture around an engine whose frames the tests step by hand. The hook log is the evidence:
// comparing whole lists of lines checks which hooks ran, in what order, and that no others did.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        engine = &t.start();
        engine->registry().add<Probe>();
        engine->registry().add<Single>();
    }
    Lines& log() { return engine->processValue<HookLog>().lines; }
    // Empties the log as it returns it, so each check sees just what happened since the last
    // take(). Tests also call it alone to drop the lines of their setup.
    Lines take() { return std::exchange(log(), {}); }
    // On an active object addComponent runs created before the label is set here, so that line
    // reads "probe.created". On an inactive one created is held back until activation and then
    // carries the given label.
    Probe& probe(GameObject& o, std::string label) {
        auto& p = o.addComponent<Probe>();
        p.label = std::move(label);
        return p;
    }
    TestEngine t;
    Engine* engine = nullptr;
};

TEST_F(Lifecycle, HooksRunInFrameOrder) {
    GameObject& o = engine->scene().createObject("a");
    probe(o, "a");
    EXPECT_EQ(take(), Lines{"probe.created"}); // created at once, before the label was set
    engine->runFrame(0.016f);
    EXPECT_EQ(take(), (Lines{"a.started", "a.frame", "a.late"}));
    engine->runFrame(0.016f);
    // No second "a.started": that hook runs once, ahead of the component's first frame.
    EXPECT_EQ(take(), (Lines{"a.frame", "a.late"}));
}

TEST_F(Lifecycle, InactiveObjectsWaitUntilActivated) {
    GameObject& parent = engine->scene().createObject("parent");
    // Deactivated before the child exists, so the child's Probe is added under an inactive parent
    // and its created hook is held back. The child's own active flag is never touched.
    parent.setActive(false);
    GameObject& child = engine->scene().createObject("child", &parent);
    probe(child, "c");
    engine->runFrame(0.016f);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.setActive(true);
    // Comes from setActive itself, as no frame has run since; started follows in the next frame.
    EXPECT_EQ(take(), Lines{"c.created"});
    engine->runFrame(0.016f);
    EXPECT_EQ(take(), (Lines{"c.started", "c.frame", "c.late"}));

    parent.setActive(false);
    parent.setActive(true); // created runs once only
    engine->runFrame(0.016f);
    EXPECT_EQ(take(), (Lines{"c.frame", "c.late"}));
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotStarted) {
    GameObject& o = engine->scene().createObject("a");
    Probe& p = probe(o, "a");
    p.setEnabled(false);
    // Drops "probe.created", which was logged while the component was still enabled. What is
    // tested is a component disabled before its first frame.
    take();
    engine->runFrame(0.016f);
    EXPECT_TRUE(take().empty());
    p.setEnabled(true);
    engine->runFrame(0.016f);
    EXPECT_EQ(take(), (Lines{"a.started", "a.frame", "a.late"}));
}

TEST_F(Lifecycle, ComponentsMadeDuringAFrameStartNextFrame) {
    // done limits it to one object. Without it the second frame would spawn again and add another
    // "probe.created" to the lines checked there.
    struct Spawner : Component {
        bool done = false;
        void frame() override {
            if (done) return;
            done = true;
            GameObject& n = engine().scene().createObject("late");
            n.addComponent<Probe>().label = "n";
        }
    };
    engine->scene().createObject("s").addComponent<Spawner>();
    engine->runFrame(0.016f);
    // The new Probe gets created but neither frame nor late, although it was added while the frame
    // hooks were running.
    EXPECT_EQ(take(), Lines{"probe.created"});
    engine->runFrame(0.016f);
    EXPECT_EQ(take(), (Lines{"n.started", "n.frame", "n.late"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject& parent = engine->scene().createObject("parent");
    GameObject& child = engine->scene().createObject("child", &parent);
    probe(parent, "p");
    probe(child, "c");
    // Refs, because they are asked after the objects are gone, when the plain references above
    // must no longer be used.
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Probe> childProbe(child.getComponent<Probe>());
    // Copied out now for the lookup after the frame, when child can no longer be asked.
    ObjectId childId = child.id();
    take();

    parent.destroy();
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    // The request reaches the descendants at once; just the removal waits.
    EXPECT_TRUE(child.destroyRequested());
    engine->runFrame(0.016f);
    EXPECT_EQ(take(), (Lines{"p.destroyed", "c.destroyed"}))
        << "destroyed objects get no frame hooks";
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childProbe);
    EXPECT_EQ(engine->scene().findById(childId), nullptr);

    // a new object never reuses an id
    EXPECT_GT(engine->scene().createObject("x").id(), childId);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    GameObject& o = engine->scene().createObject("a");
    Probe& p = probe(o, "a");
    Ref<Probe> ref(p);
    take();
    p.destroy();
    engine->runFrame(0.016f);
    EXPECT_EQ(take(), Lines{"a.destroyed"});
    EXPECT_FALSE(ref);
    // o may still be used here: destroying a component removes it from its object and nothing
    // more.
    EXPECT_EQ(o.componentCount(), 0u);
}

TEST_F(Lifecycle, SingletonKeepsTheFirstLiveInstance) {
    GameObject& first = engine->scene().createObject("first");
    first.addComponent<Single>();
    GameObject& second = engine->scene().createObject("second");
    second.addComponent<Single>();
    EXPECT_FALSE(first.destroyRequested());
    // The second claim is refused inside created, which then destroys its own object, so the
    // request is visible without a frame.
    EXPECT_TRUE(second.destroyRequested());
    EXPECT_EQ(engine->singleton<Single>(), first.getComponent<Single>());

    first.destroy();
    // Removes second along with first, so no live Single is left and the third one's claim
    // succeeds.
    engine->runFrame(0.016f);
    EXPECT_EQ(engine->singleton<Single>(), nullptr) << "a destroyed singleton counts as none";
    GameObject& third = engine->scene().createObject("third");
    third.addComponent<Single>();
    EXPECT_FALSE(third.destroyRequested());
}

TEST_F(Lifecycle, LookupsFollowHierarchyOrderAndSkipInactive) {
    auto& scene = engine->scene();
    GameObject& a = scene.createObject("a");
    GameObject& a1 = scene.createObject("a1", &a);
    GameObject& a2 = scene.createObject("a2", &a);
    GameObject& b = scene.createObject("b");
    for (GameObject* o : {&a, &a1, &a2, &b})
        o->setTag("Projectile");
    a2.setActive(false);
    EXPECT_EQ(scene.findAllByTag("Projectile"), (std::vector<GameObject*>{&a, &a1, &b}));
    EXPECT_EQ(scene.findAllByTag("Projectile", true), (std::vector<GameObject*>{&a, &a1, &a2, &b}));
    EXPECT_EQ(scene.findByName("a2"), nullptr);
    EXPECT_EQ(scene.findByName("a2", true), &a2);
    // A path finds an inactive object without a flag, unlike the lookups by name and by tag.
    EXPECT_EQ(scene.findByPath("/a/a2"), &a2);

    a1.addComponent<Probe>();
    a2.addComponent<Probe>();
    b.addComponent<Probe>();
    // Under a, the active a1 counts alone; with inactive ones included a2 joins it. The search of
    // the whole scene below finds a1 and b.
    EXPECT_EQ(a.getComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(a.getComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(scene.findComponents<Probe>().size(), 2u);

    a2.setSiblingIndex(0);
    EXPECT_EQ(a.child(0), &a2);
    EXPECT_EQ(a1.siblingIndex(), 1);
    // a has two children, so the highest index is 1 and 99 ends up there.
    a2.setSiblingIndex(99); // clamped
    EXPECT_EQ(a2.siblingIndex(), 1);
}

TEST_F(Lifecycle, ReparentingKeepsWorldOrLocalPlacement) {
    auto& scene = engine->scene();
    GameObject& holder = scene.createObject("holder");
    holder.setLocalPosition({10, 0, 0});
    holder.setLocalScale({2, 2, 1});
    holder.setRotationZ(90);
    GameObject& o = scene.createObject("o");
    o.setLocalPosition({10, 4, 0});

    // World placement is kept by working out a new local one: o is (0, 4) away from holder,
    // undoing the 90 degree turn gives (4, 0), and dividing by the scale of 2 gives (2, 0).
    o.setParent(&holder, KeepPlacement::World);
    EXPECT_NEAR(o.position().x, 10, 1e-4);
    EXPECT_NEAR(o.position().y, 4, 1e-4);
    EXPECT_NEAR(o.localPosition().x, 2, 1e-4); // 4 up is 2 along the rotated, doubled x
    EXPECT_NEAR(o.localPosition().y, 0, 1e-4);

    GameObject& p = scene.createObject("p");
    p.setLocalPosition({1, 0, 0});
    p.setParent(&holder, KeepPlacement::Local);
    EXPECT_EQ(p.localPosition(), Vec3(1, 0, 0));
    // Local placement is kept, so the world one changes: (1, 0) doubled is (2, 0), turned by 90
    // degrees (0, 2), and moved by holder's position (10, 2).
    EXPECT_NEAR(p.position().y, 2, 1e-4);

    // no cycles
    holder.setParent(&o);
    // o is already a child of holder, so the request is ignored and holder remains a root.
    EXPECT_EQ(holder.parent(), nullptr);
}

// Loads a scene from inside the frame, as a mistaken behaviour would.
class LoadsInFrame : public Component {
public:
    // Empty until frame() has run, which lets the test tell a refused load from a hook that never
    // ran.
    std::optional<bool> loaded;
    void frame() override { loaded = engine().loadSceneNow("A"); }
    static void describe(Describe<LoadsInFrame>& d) { d.type("LoadsInFrame"); }
};

TEST_F(Lifecycle, ASceneLoadNowDuringAFrameIsRefusedAndLogged) {
    t.content.write("scenes/A.json", R"({"objects": [{"name": "FromA"}]})");
    engine->registry().add<LoadsInFrame>();
    auto& loader = engine->scene().createObject("Loader").addComponent<LoadsInFrame>();
    engine->runFrame(0.016f);
    ASSERT_TRUE(loader.loaded.has_value());
    EXPECT_FALSE(*loader.loaded);
    EXPECT_NE(engine->scene().findByName("Loader"), nullptr) << "the scene stays";
    EXPECT_EQ(engine->scene().findByName("FromA"), nullptr);
    // Searches for the name of the call to use instead, so the wording around it may change. The
    // default "" covers log entries that have no text.
    bool logged = false;
    for (const auto& e : engine->journal().entries())
        logged |= e.kind == "log" &&
                  e.data.value("text", "").find("requestSceneLoad") != std::string::npos;
    EXPECT_TRUE(logged);
    // This load drops Loader, which is not marked to be kept, so loader must not be read after it.
    EXPECT_TRUE(engine->loadSceneNow("A")) << "outside a frame it loads";
}

TEST_F(Lifecycle, SceneLoadKeepsMarkedObjects) {
    t.content.write("scenes/A.json", R"({"objects": [
        {"name": "Keeper", "keepAcrossLoads": true, "components": [{"type": "Probe", "label": "k"}]},
        {"name": "Other", "components": [{"type": "Probe", "label": "o"}]}]})");
    ASSERT_TRUE(engine->loadSceneNow("A"));
    EXPECT_EQ(take(), (Lines{"k.created", "o.created"}));
    // These Refs hold on to the objects of the first load. By name alone the old Keeper could not
    // be told from the one the reload brings.
    Ref<GameObject> keeper(engine->scene().findByName("Keeper"));
    Ref<GameObject> other(engine->scene().findByName("Other"));
    engine->runFrame(0.016f);
    take();

    engine->requestSceneLoad("A");
    engine->runFrame(0.016f);
    // There is no "k.destroyed", as the first Keeper survives, and no started line for the new
    // objects, which have to wait for the next frame.
    EXPECT_EQ(take(), (Lines{"k.frame", "o.frame", "k.late", "o.late", "o.destroyed", "k.created",
                             "o.created"}))
        << "the load happens at the end of the frame; a reload brings a second keeper, copies "
           "included";
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(other);
    EXPECT_EQ(engine->scene().findAllByName("Keeper").size(), 2u)
        << "kept objects stay; a scene that authors one again gets another (singletons destroy it)";
    EXPECT_EQ(engine->scene().findAllByName("Other").size(), 1u);
}

} // namespace
} // namespace pp::test
