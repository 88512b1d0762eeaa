// The common ending: the outcome sequence's waits (with "Interstitials" = 4 adding 0.5 s),
// and the follower counter: stored early, counted one step a frame, hearts once.
#include "core/shell_fixture.h"

#include "core/interstitial.h"
#include "core/outcome.h"
#include "platform/anim/particle_emitter.h"
#include "platform/scene/sequence.h"
#include "platform/ui/text_label.h"

namespace pp::test {
namespace {

// Checks the timing of a level's ending by starting a sequence or a follower change on a throwaway
// component and stepping frames until the result shows. A follower change passes through stages:
// the new total is stored after about 0.1 s, the announcement appears later, and the display then
// counts towards the total. The tests therefore look at the store and the label separately.
// Because the running change belongs to an object in the scene, a reload before the store step
// loses it.
Colour opaque(Colour c) {
    c.a = 1;
    return c;
}

// Has no behaviour of its own; it gives sequences and follower changes a component to run on.
class Owner final : public Component {
public:
    static void describe(Describe<Owner>& d) { d.type("OutcomeOwner"); }
};

TEST_F(Shell, TheExtraWaitComesOnlyWithInterstitialsFour) {
    struct Case {
        int remote;
        bool extra, hasExtraWait;
        float closesAfter;
    };
    // The base wait is 1 s, and 0.5 s is added only when the remote value is 4 and the steps ask
    // for the extra wait. So 4 with the wait closes after 1.5 s, and 4 without it after 1 s.
    for (Case c : {Case{0, true, true, 1.0f}, Case{4, true, true, 1.5f}, Case{3, true, true, 1.0f},
                   Case{4, false, false, 1.0f}}) {
        SCOPED_TRACE(c.remote);
        EngineOptions o;
        o.remoteOverrides = {"Interstitials=" + std::to_string(c.remote)};
        boot(shellScene(), o);
        frames(2); // the publisher starts, then reports ready
        EXPECT_EQ(engine->processValue<AdHostValues>().ABinterstitial, c.remote);
        GameObject& holder = engine->scene().createObject("Holder");
        Owner& owner = holder.addComponent<Owner>();
        bool prelude = false, closed = false;
        OutcomeSteps steps;
        steps.prelude = [&] { prelude = true; };
        steps.firstWait = 1;
        steps.extraWait = c.hasExtraWait;
        steps.closing = [&] { closed = true; };
        owner.startSequence(outcomeSequence(*engine, steps));
        EXPECT_TRUE(prelude) << "the prelude runs at once";
        // 60 or 90 frames. The checks fall two frames before and two after, at 58 and 62 or at 88
        // and 92, which leaves room for rounding.
        const int due = int(c.closesAfter * 60);
        frames(due - 2);
        EXPECT_FALSE(closed);
        frames(4);
        EXPECT_TRUE(closed);
        engine.reset();
    }
}

TEST_F(Shell, ALossOfTenCountsDownOneStepAFrameWithoutHearts) {
    boot();
    store().setInt("currentFollowers", 5);
    // The reload makes the display start from the stored 5, and the count below begins there.
    engine->requestSceneLoad("MainScene");
    reloadNow();
    frames(1);
    GameObject& holder = engine->scene().createObject("Holder");
    startFollowerChange(holder.addComponent<Owner>(), -10);
    frames(7); // past 0.1 s: stored already
    EXPECT_EQ(store().getInt("currentFollowers"), -5);
    auto& counter = *obj("Top/Counter").getComponent<TextLabel>();
    auto& added = *obj("Top/Added").getComponent<TextLabel>();
    EXPECT_EQ(counter.text, "5") << "the display waits for the announcement";
    // Cleared so that the haptic count covers the steps of the display alone.
    engine->journal().clear();
    std::vector<std::string> shown{"5"};
    for (int i = 0; i < 80 && counter.text != "-5"; ++i) {
        frames(1);
        // Records a value only when it changes. Eleven entries are the starting 5 and ten steps
        // down to -5; a skipped number would make the list shorter. The limit of 80 frames ends
        // the loop if the count never arrives.
        if (shown.back() != counter.text) shown.push_back(counter.text);
    }
    EXPECT_EQ(added.text, "-10");
    EXPECT_EQ(opaque(added.colour), Colour::rgba8(255, 0, 0)) << "it fades as it floats away";
    EXPECT_EQ(shown.size(), 11u) << "5 down to -5, one step per frame";
    EXPECT_EQ(journaled("haptic", "light"), 10);
    // A few frames more, so that hearts starting late would still be noticed.
    frames(3);
    EXPECT_FALSE(obj("Top/Hearts").getComponent<ParticleEmitter>()->isEmitting());
}

TEST_F(Shell, AGainShowsInGreenAndPlaysTheHeartsOnceWhenCounted) {
    boot();
    frames(1);
    GameObject& holder = engine->scene().createObject("Holder");
    startFollowerChange(holder.addComponent<Owner>(), 10);
    auto& counter = *obj("Top/Counter").getComponent<TextLabel>();
    auto& hearts = *obj("Top/Hearts").getComponent<ParticleEmitter>();
    int heartsFrame = -1;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        // Catches the first frame with live particles. The display must already read 10 by then,
        // as the hearts follow the end of the count and not its start.
        if (heartsFrame < 0 && hearts.particleCount() > 0) {
            heartsFrame = i;
            EXPECT_EQ(counter.text, "10") << "hearts come as the display reaches the counter";
        }
    }
    EXPECT_EQ(obj("Top/Added").getComponent<TextLabel>()->text, "+10");
    EXPECT_EQ(opaque(obj("Top/Added").getComponent<TextLabel>()->colour), Colour::rgba8(0, 255, 0));
    EXPECT_GE(heartsFrame, 0);
    // The request for hearts is cleared once they have played, so they do not start again.
    EXPECT_FALSE(obj("Top").getComponent<Followers>()->playhearts);
}

TEST_F(Shell, AReloadCancelsAChangeNotYetStored) {
    struct Case {
        float reloadAfter;
        int stored;
    };
    // The store happens about 0.1 s after the start. A reload after 3 frames comes before it and
    // leaves 0; one after 12 frames comes too late to undo the stored 10.
    for (Case c : {Case{0.05f, 0}, Case{0.2f, 10}}) {
        SCOPED_TRACE(c.reloadAfter);
        boot();
        frames(1);
        GameObject& holder = engine->scene().createObject("Holder");
        startFollowerChange(holder.addComponent<Owner>(), 10);
        frames(int(c.reloadAfter * 60));
        gm().Restart();
        reloadNow();
        // Two seconds in the new scene, long enough for a change that survived the reload to show
        // in the store.
        frames(120);
        EXPECT_EQ(store().getInt("currentFollowers"), c.stored);
        engine.reset();
    }
}

} // namespace
} // namespace pp::test
