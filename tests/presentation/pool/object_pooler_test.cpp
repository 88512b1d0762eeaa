// The object pool: the ring of copies, requests it cannot serve, what a copy handed out
// again looks like, and the authoring rules.
#include <gtest/gtest.h>

#include "platform/physics2d/physics2d.h"
#include "platform/register.h"
#include "platform/scene/game_object.h"
#include "presentation/pool/object_pooler.h"
#include "presentation/register_presentation.h"
#include "support/game_engine.h"
#include "support/physics_fixture.h"

namespace pp::test {
namespace {

void registerPoolTestTypes(Registry& registry) {
    registerPlatformTypes(registry);
    registerPresentationTypes(registry);
}

class PoolTest : public PhysicsTest<PhysicsWorld2D, registerPoolTestTypes> {
protected:
    /// A template (outside the scene, as content's are): a dynamic circle on layer 12.
    void SetUp() override {
        // The engine is started first, because the template is made through its scene.
        start();
        prefab = scene().createDetached("Piece");
        prefab->setLayer(12);
        prefab->addComponent<Body2D>();
        prefab->addComponent<CircleShape2D>().setRadius(0.2f);
    }
    // The pools are not built yet when this returns: a test has to step once before it can spawn.
    // The scene owns the pooler, the caller only borrows it.
    ObjectPooler& makePooler(int size, std::string tag = "Popcorn") {
        auto& p = scene().createObject("Pooler").addComponent<ObjectPooler>();
        p.pools.push_back({std::move(tag), prefab.get(), size});
        return p;
    }
    // Searches the entry's data as dumped JSON, where a quote is written as backslash and quote;
    // text with quotes in it must be passed in that escaped form.
    int logLines(const std::string& part) const {
        int n = 0;
        for (const auto& e : engine->journal().entries())
            if (e.kind == "log" && e.data.dump().find(part) != std::string::npos) ++n;
        return n;
    }
    // Runs the type's registered check directly, so faulty pools can be examined without starting
    // the level.
    std::vector<std::string> problems(const ObjectPooler& p) {
        std::vector<std::string> out;
        engine->registry().tableOf<ObjectPooler>().check(&p, out);
        return out;
    }
    // The fixture owns the template, while a pool gets only a pointer to it; it must live as long
    // as copies may still be made.
    std::unique_ptr<GameObject> prefab;
};

TEST_F(PoolTest, TheFourthRequestFromAPoolOfThreeMovesTheFirstCopy) {
    ObjectPooler& pooler = makePooler(3);
    steps(1);
    ASSERT_EQ(ObjectPooler::live(*engine), &pooler);
    ASSERT_EQ(pooler.poolSize("Popcorn"), 3);
    // Inactive objects are included, as waiting copies are inactive. The template has the same
    // name but is detached, so the count is 3 and not 4.
    const auto copies = scene().findAllByName("Piece", true);
    ASSERT_EQ(copies.size(), 3u);
    for (GameObject* c : copies) {
        EXPECT_EQ(c->parent(), nullptr) << "copies live at the top level";
        EXPECT_FALSE(c->activeSelf()) << "copies wait inactive";
    }
    // Requests 0 to 2 take the three copies in turn. Request 3 comes round to the first again and
    // moves it from x = 0 to x = 3, although nobody gave it back; its handOuts is then 2.
    std::vector<GameObject*> got;
    for (int i = 0; i < 4; ++i)
        got.push_back(pooler.SpawnFromPool("Popcorn", {float(i), 2, 0}));
    EXPECT_NE(got[0], got[1]);
    EXPECT_NE(got[1], got[2]);
    EXPECT_EQ(got[3], got[0]);
    EXPECT_TRUE(got[0]->activeSelf());
    EXPECT_FLOAT_EQ(got[0]->position().x, 3);
    EXPECT_TRUE(got[1]->activeSelf()) << "the ring takes the oldest whether in use or not";
    EXPECT_EQ(got[0]->getComponent<Pooled>()->handOuts, 2);
}

TEST_F(PoolTest, RequestsItCannotServeAnswerNothingWithALogLine) {
    // Quiet does not stop the journal, which logLines still reads.
    engine->log().setQuiet(true);
    EXPECT_EQ(ObjectPooler::live(*engine), nullptr) << "no pooler yet";
    ObjectPooler& pooler = makePooler(2);
    // created, not yet started: the pools are built at the level's start
    EXPECT_EQ(pooler.SpawnFromPool("Popcorn", {}), nullptr);
    EXPECT_EQ(logLines("built when the level starts"), 1);
    steps(1);
    EXPECT_EQ(pooler.SpawnFromPool("Corn", {}), nullptr);
    EXPECT_EQ(logLines("no pool \\\"Corn\\\""), 1);
    EXPECT_NE(pooler.SpawnFromPool("Popcorn", {}), nullptr);
}

TEST_F(PoolTest, ACopyDestroyedByItsUserIsReplacedByALiveOne) {
    ObjectPooler& pooler = makePooler(2);
    steps(1);
    GameObject* first = pooler.SpawnFromPool("Popcorn", {});
    Ref<GameObject> firstRef = first;
    // Uses up the second copy, so that the next request falls on the destroyed one's place in the
    // ring.
    pooler.SpawnFromPool("Popcorn", {});
    first->destroy();
    // destroy() is only a request; after this step the object is gone and `first` must not be
    // used, which is why a Ref watches it.
    steps(1);
    ASSERT_FALSE(firstRef);
    GameObject* again = pooler.SpawnFromPool("Popcorn", {1, 1, 0});
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->destroyRequested());
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->parent(), nullptr);
    steps(1); // the replacement is a body of the world like the others
    // Spawned at y = 1, it has fallen within one step, so the physics world does move it.
    EXPECT_LT(again->position().y, 1.f);
    EXPECT_EQ(pooler.poolSize("Popcorn"), 2);
}

TEST_F(PoolTest, ACopyHandedOutAgainGetsItsLayerBackAndStartsAtRest) {
    // With a single copy, the second request can only return the same piece.
    ObjectPooler& pooler = makePooler(1);
    steps(1);
    GameObject* piece = pooler.SpawnFromPool("Popcorn", {0, 0, 0});
    piece->getComponent<Body2D>()->applyImpulse({1, 3});
    steps(5);
    piece->setLayer(11); // as the bowl marks a counted piece
    piece->setActive(false);
    ASSERT_EQ(pooler.SpawnFromPool("Popcorn", {0, 5, 0}), piece);
    EXPECT_EQ(piece->layer(), 12);
    // No step has run since the spawn, so this is the velocity the pool itself left, before
    // gravity adds to it.
    const Vec2 v = piece->getComponent<Body2D>()->velocity();
    EXPECT_FLOAT_EQ(v.x, 0);
    EXPECT_FLOAT_EQ(v.y, 0);
    EXPECT_FLOAT_EQ(piece->position().y, 5);
}

TEST_F(PoolTest, TheRulesNameTheEntryAtFault) {
    auto& p = scene().createObject("Pooler").addComponent<ObjectPooler>();
    // Entries are counted from 0. Entry 0 is valid, entry 1 repeats its tag and has size 0, and
    // entry 2 lacks both tag and template, which makes two problems each for the last two.
    p.pools = {{"Popcorn", prefab.get(), 4}, {"Popcorn", prefab.get(), 0}, {"", nullptr, 2}};
    const auto got = problems(p);
    const std::vector<std::string> want = {
        "\"pools\" entry 1: the tag \"Popcorn\" names an earlier pool too; tags are unique",
        "\"pools\" entry 1: \"size\" is 0; a pool holds at least one copy",
        "\"pools\" entry 2 has no \"tag\"", "\"pools\" entry 2 names no \"prefab\" template"};
    // Compares the whole list, so the wording and the order of the problems are fixed too.
    EXPECT_EQ(got, want);
    p.pools.resize(1);
    EXPECT_TRUE(problems(p).empty());
}

} // namespace
} // namespace pp::test
