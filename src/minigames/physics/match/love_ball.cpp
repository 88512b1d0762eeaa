/*
 * Turns a ball's first contact with a tagged object into one report to the level's manager. The
 * tag picks the ending, then two flags guard it: the ball's own end, and the manager's ended,
 * which the two balls share. Other contacts leave the ball listening.
 */
#include "minigames/physics/match/love_ball.h"

#include "minigames/physics/match/match_manager.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/body2d.h"
#include "platform/scene/game_object.h"

namespace pp {

namespace {
constexpr std::string_view kBallTag = "LoveBall";
constexpr std::string_view kLostTag = "MatchLost";

void stop(Body2D* body) {
    if (!body) return;
    body->setVelocity({});
    body->setAngularVelocity(0);
    body->setKinematic(true);
}
} // namespace

void LoveBall::describe(Describe<LoveBall>& d) {
    d.type("LoveBall")
        .authored("matchManager", &LoveBall::matchManager)
        .authored("ballsHit", &LoveBall::ballsHit)
        .runtime("end", &LoveBall::end);
}

void LoveBall::started() {
    manager();
}

MatchManager* LoveBall::manager() {
    // A failed search leaves the reference unset, so the next call searches and logs again.
    if (!matchManager) {
        matchManager = engine().scene().findComponent<MatchManager>();
        engine().log().line("LoveBall \"" + object().path() + "\": \"matchManager\" is not " +
                            (matchManager ? "set; using the scene's" : "set, and none is found"));
    }
    return matchManager.get();
}

void LoveBall::contactBegan2D(const Contact2D& contact) {
    if (end || !contact.other) return;
    const bool meets = contact.other->tag() == kBallTag;
    if (!meets && contact.other->tag() != kLostTag) return;
    end = true;
    MatchManager* m = manager();
    // The other ball hears the same meeting in the same step: the level already has its
    // outcome, and a second burst or report would be a second ending.
    if (m && m->ended) return;
    if (!meets) {
        if (m) m->Lost();
        return;
    }
    // Without a contact point there is no place for the burst, but the win still counts.
    if (ballsHit && !contact.points.empty()) {
        const Vec2 at = contact.points.front().point;
        engine().scene().instantiate(*ballsHit, nullptr, Vec3{at.x, at.y, 0}, Quat{});
    }
    if (m) m->win();
    // This ball stops both, because the other's own report returns early once ended is set.
    stop(object().getComponent<Body2D>());
    stop(contact.other->getComponent<Body2D>());
}

} // namespace pp
