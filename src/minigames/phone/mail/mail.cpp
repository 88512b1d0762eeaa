/*
 * Builds the inbox once at start and then lets the drags on its mails decide the level.
 * MailManager deals rows from the templates and counts those that must go; a MailItem released
 * past a limit either lowers that count and calls check(), or calls Lost(). Whichever of Win and
 * Lost runs first sets decided, which both of them and MailItem read, so the outcome is fixed from
 * then on. A deleted mail destroys only itself and has the DeleteMailBackground on its parent
 * collapse and remove the row. WorkMail takes no part in this and only picks a picture.
 */
#include "minigames/phone/mail/mail.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "core/variant_pick.h"
#include "platform/engine/engine.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace pp {

namespace {
// a mail resting inside (kNear, kFar) of anchored x slides back; at or past either it goes
constexpr float kNear = 80, kFar = 400;
} // namespace

// ---------------------------------------------------------------------------------------
// MailManager

void MailManager::describe(Describe<MailManager>& d) {
    d.type("MailManager")
        .authored("work", &MailManager::work)
        .authored("other", &MailManager::other)
        .authored("Levels", &MailManager::Levels)
        .authored("content", &MailManager::content)
        .authored("winScreen", &MailManager::winScreen)
        .authored("lostScreen", &MailManager::lostScreen)
        .runtime("currentLevel", &MailManager::currentLevel)
        .runtime("numberOfOther", &MailManager::numberOfOther)
        .runtime("spawnWork", &MailManager::spawnWork)
        .runtime("decided", &MailManager::decided)
        .entry("check", &MailManager::check)
        .check([](const MailManager& m, std::vector<std::string>& problems) {
            if (m.Levels.empty()) problems.push_back("\"Levels\" lists no inbox size");
            for (std::size_t i = 0; i < m.Levels.size(); ++i)
                if (m.Levels[i] < 0)
                    problems.push_back("\"Levels\" entry " + std::to_string(i) + " is " +
                                       std::to_string(m.Levels[i]) + ": a count of rows");
            if (m.other.size() != 4)
                problems.push_back("\"other\" needs four row templates: three mails to delete, "
                                   "then one to keep (" +
                                   std::to_string(m.other.size()) + " given)");
            auto mailOf = [](const GameObject* row) -> const MailItem* {
                return row ? row->getComponentInChildren<MailItem>(true) : nullptr;
            };
            // The first test also covers a missing row, so the second one never reads through
            // null.
            if (!mailOf(m.work.get()) || !mailOf(m.work.get())->work)
                problems.push_back("\"work\" must be a row whose MailItem is a work mail");
            for (std::size_t i = 0; i < m.other.size(); ++i) {
                const MailItem* mail = mailOf(m.other[i].get());
                if (!mail)
                    problems.push_back("\"other\" " + std::to_string(i) + " has no MailItem");
                else if (mail->work != (i == 3))
                    problems.push_back("\"other\" " + std::to_string(i) +
                                       (i == 3 ? " must be a mail to keep (work): it is not "
                                                 "counted as one to delete"
                                               : " must be a mail to delete (not work)"));
            }
        });
}

void MailManager::makeRow(const Ref<GameObject>& row) {
    // Without a template or a list no row is made. The counts are kept by the caller, not here.
    if (!row || !content) return;
    engine().scene().instantiate(*row, content.get());
}

void MailManager::started() {
    Engine& e = engine();
    const int count = int(Levels.size());
    currentLevel =
        variantIndex(e.settings().getInt(keys::mailLevel), count, PastEnd::Last, e.random());
    // Leaves before anything is indexed: the draws below reach other[3], and currentLevel is a
    // valid index only when Levels has entries.
    if (count == 0 || other.size() < 4) {
        e.log().line("MailManager \"" + object().path() + "\": no inbox to build");
        return;
    }
    Random& random = e.random();
    // Each inbox opens with one mail to keep and one to delete (index 0 to 2), so numberOfOther
    // starts at 1 and the level is not already solved, even when Levels adds no rows.
    makeRow(work);
    makeRow(other[std::size_t(random.range(0, 3))]);
    numberOfOther += 1;
    // Work rows slipped in by the loop come on top of the drawn ones. With a level value of 4 and
    // the draws 1, 3, 0, 2, spawnWork goes 1, 0, 1, 2 and the last step adds a work row: 2 + 4 + 1
    // = 7 rows, of which numberOfOther counts 1 + 3 = 4.
    for (int i = 0; i < Levels[std::size_t(currentLevel)]; ++i) {
        const int b = random.range(0, 4);
        makeRow(other[std::size_t(b)]);
        if (b == 3) {
            // Template 3 is itself a mail to keep, so it ends the run and is not counted.
            spawnWork = 0;
            continue;
        }
        numberOfOther += 1;
        spawnWork += 1;
        // Two counted mails in a row bring a work mail after them. The one dealt before the loop
        // is not in spawnWork, so the first run can be three long.
        if (spawnWork == 2) {
            makeRow(work);
            spawnWork = 0;
        }
    }
}

void MailManager::check() {
    if (numberOfOther == 0) Win();
}

void MailManager::Win() {
    if (decided) return;
    // Set before the sequence starts, because the sequence waits and another mail may be released
    // meanwhile.
    decided = true;
    startSequence(winSequence());
}

void MailManager::Lost() {
    if (decided) return;
    decided = true;
    startSequence(lossSequence());
}

Sequence MailManager::winSequence() {
    Engine& e = engine();
    if (auto* gm = GameManager::live(e)) {
        gm->playConfetti();
        gm->Win();
    }
    e.services().haptics->success();
    co_await waitSeconds(0.5f);
    // The key moves only while a further entry exists: with three entries it goes 0, 1, 2 and then
    // stays at 2 with nothing written.
    if (currentLevel + 1 < int(Levels.size())) {
        currentLevel += 1;
        e.settings().setInt(keys::mailLevel, currentLevel);
    }
    co_await outcomeSequence(e, {.firstWait = 0.5f, .extraWait = true, .closing = [this] {
                                     closeWon(*this, winScreen.get());
                                 }});
}

// Leaves the stored mail level alone, so the next try uses the same number of random rows, drawn
// afresh.
Sequence MailManager::lossSequence() {
    Engine& e = engine();
    e.services().haptics->failure();
    co_await outcomeSequence(e, {.firstWait = 0.25f, .extraWait = true, .closing = [this] {
                                     notifyLevelFailed(engine());
                                     if (lostScreen) lostScreen->setActive(true);
                                     startFollowerChange(*this, rules::kFollowersForLoss);
                                 }});
}

// ---------------------------------------------------------------------------------------
// MailItem

void MailItem::describe(Describe<MailItem>& d) {
    d.type("MailItem")
        .authored("work", &MailItem::work)
        .authored("deleteSound", &MailItem::deleteSound)
        .runtime("firstposition", &MailItem::firstposition)
        .runtime("mailManager", &MailItem::mailManager);
}

void MailItem::started() {
    // The mail is a copy made at run time, so it looks its manager up in the scene. Without one, a
    // release can still delete the mail but decides nothing.
    mailManager = engine().scene().findComponent<MailManager>();
}

void MailItem::dragStarted(const PointerEvent&) {
    if (auto* rect = object().getComponent<UiRect>()) firstposition = rect->anchoredPosition();
}

void MailItem::dragged(const PointerEvent& e) {
    auto* rect = object().getComponent<UiRect>();
    if (!rect) return;
    const float scale = canvasScaleOf(object());
    const Vec2 at = rect->anchoredPosition();
    // Pointer pixels become canvas units: a move of 30 pixels at scale 1.5 shifts the mail by 20.
    // A scale of 0 or less counts as 1 to avoid a bad division, and y is kept so the mail moves
    // only sideways.
    rect->setAnchoredPosition({at.x + e.delta.x / (scale > 0 ? scale : 1), at.y});
}

void MailItem::dragEnded(const PointerEvent&) {
    auto* rect = object().getComponent<UiRect>();
    if (!rect) return;
    // Only the place of release counts, not the distance dragged: 81 or 399 goes back, while 80,
    // 400 or a negative x deletes.
    const float x = rect->anchoredPosition().x;
    MailManager* manager = mailManager.get();
    // one outcome: once the inbox is won or lost, a mail only slides back
    if ((x > kNear && x < kFar) || (manager && manager->decided)) {
        // Returns in one step to the position saved by dragStarted, with no animation.
        rect->setAnchoredPosition(firstposition);
        return;
    }
    engine().services().playSound(deleteSound);
    if (manager) {
        if (work) {
            // The count stays as it is here, since a work mail was never part of it.
            manager->Lost();
        } else {
            manager->numberOfOther -= 1;
            manager->check();
        }
    }
    // The parent is fetched while this mail still exists. The row outlives the mail for the length
    // of its collapse and then removes itself.
    if (GameObject* row = object().parent())
        if (auto* background = row->getComponent<DeleteMailBackground>()) background->close();
    object().destroy();
}

// ---------------------------------------------------------------------------------------
// DeleteMailBackground

void DeleteMailBackground::describe(Describe<DeleteMailBackground>& d) {
    d.type("DeleteMailBackground")
        .authored("closeSeconds", &DeleteMailBackground::closeSeconds)
        .runtime("closing", &DeleteMailBackground::closing)
        .entry("close", &DeleteMailBackground::close);
}

void DeleteMailBackground::close() {
    // A second collapse would start from a height that is already shrinking and destroy the row
    // twice.
    if (closing) return;
    closing = true;
    engine().services().haptics->light();
    startSequence(collapse());
}

Sequence DeleteMailBackground::collapse() {
    // the row flattens and gives its height up, so the list closes up under it
    auto* size = object().getComponent<LayoutSize>();
    // Kept from before the first step, because the loop overwrites preferredHeight and each step
    // scales the full height. A row without a LayoutSize only flattens.
    const float height = size ? size->preferredHeight : 0;
    const double start = engine().clock().gameTime();
    while (true) {
        // Progress from 0 to 1 by game time. With closeSeconds at 0.15, t is 0.4 after 0.06 s, so
        // a row of height 100 stands at 60. A duration of 0 or less gives 1 at once, and the row
        // goes without waiting a frame.
        const float t =
            closeSeconds > 0
                ? std::clamp(float((engine().clock().gameTime() - start) / closeSeconds), 0.f, 1.f)
                : 1.f;
        const Vec3 s = object().localScale();
        object().setLocalScale({s.x, 1 - t, s.z});
        if (size && height > 0) size->preferredHeight = height * (1 - t);
        // Tested after the sizes are set, so the row is fully flat before it is destroyed.
        if (t >= 1) break;
        co_await waitFrames(1);
    }
    object().destroy();
}

// ---------------------------------------------------------------------------------------
// WorkMail

void WorkMail::describe(Describe<WorkMail>& d) {
    d.type("WorkMail").authored("Faces", &WorkMail::Faces).authored("face", &WorkMail::face);
}

void WorkMail::started() {
    // With no faces there is no index to draw, and the image keeps its authored sprite.
    if (!face || Faces.empty()) return;
    face->sprite = Faces[std::size_t(engine().random().range(0, int(Faces.size())))];
}

void registerMail(Registry& registry) {
    registry.add<MailManager>();
    registry.add<MailItem>();
    registry.add<DeleteMailBackground>();
    registry.add<WorkMail>();
}

} // namespace pp
