/*
 * Keeps the picked cleaning tool by name and shows it in two places: the tint and size of the
 * buttons, and a sprite that follows the finger. A pick redraws the buttons, while the cursor is
 * redrawn by each showCursor call. Those calls also run down the shake that refuse starts, so it
 * advances only while the cursor is being shown.
 */
#include "minigames/repair/clean/cleaning_tools.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/time/clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_image.h"

namespace pp {

namespace {
constexpr float kShakeSeconds = 0.3f;
constexpr float kShakeUnits = 0.12f; // world units either side, at the shake's start
constexpr float kShakesPerSecond = 14;
} // namespace

void CleaningTools::describe(Describe<CleaningTools>& d) {
    d.type("CleaningTools")
        .authored("tools", &CleaningTools::tools)
        .authored("cursor", &CleaningTools::cursor)
        .authored("cursorOffset", &CleaningTools::cursorOffset)
        .authored("pickedColour", &CleaningTools::pickedColour)
        .authored("idleColour", &CleaningTools::idleColour)
        .authored("pickSound", &CleaningTools::pickSound)
        .runtime("selected", &CleaningTools::selected)
        .runtime("shakeLeft", &CleaningTools::shakeLeft)
        .entry("pick", &CleaningTools::pick)
        .check([](const CleaningTools& t, std::vector<std::string>& problems) {
            if (t.tools.empty()) problems.push_back("\"tools\" lists no tool");
            for (std::size_t i = 0; i < t.tools.size(); ++i) {
                if (t.tools[i].name.empty())
                    problems.push_back("tool " + std::to_string(i) + " has no \"name\"");
                if (!t.tools[i].button)
                    problems.push_back("tool " + std::to_string(i) + " names no \"button\"");
                // Names must be unique because selection goes by name: twins would both look
                // picked. Comparing with earlier entries only reports a pair once.
                for (std::size_t j = 0; j < i; ++j)
                    if (t.tools[j].name == t.tools[i].name)
                        problems.push_back("tool \"" + t.tools[i].name + "\" is listed twice");
            }
        });
}

void CleaningTools::started() {
    hideCursor();
    refreshLook();
}

bool CleaningTools::has(const std::string& name) const {
    for (const auto& t : tools)
        if (t.name == name) return true;
    return false;
}

void CleaningTools::pick(const std::string& name) {
    // An unknown name leaves the present selection as it was.
    if (!has(name)) {
        engine().log().line("CleaningTools \"" + object().path() + "\": no tool named \"" + name +
                            "\"");
        return;
    }
    // Picking the tool already in hand gives no haptic or sound, though the buttons are still
    // redrawn.
    if (name != selected) {
        engine().services().haptics->light();
        engine().services().playSound(pickSound);
    }
    selected = name;
    refreshLook();
}

void CleaningTools::refreshLook() {
    for (const auto& t : tools) {
        if (!t.button) continue;
        const bool picked = t.name == selected;
        if (auto* image = t.button->getComponent<UiImage>())
            image->colour = picked ? pickedColour : idleColour;
        const float s = picked ? 1.12f : 1.f;
        t.button->setLocalScale({s, s, 1});
    }
}

void CleaningTools::nudge(const std::string& name) {
    for (const auto& t : tools)
        if (t.name == name && t.button) {
            // Back to the resting size before the punch, so quick repeats do not start from a
            // button still swollen by the last one.
            const float s = t.name == selected ? 1.12f : 1.f;
            t.button->setLocalScale({s, s, 1});
            engine().tweens().punchScale(*t.button, {0.25f, 0.25f, 0}, 0.4f, 6, 0.6f);
        }
}

// The cursor shakes with the tool in hand, while the button punched is that of the tool wanted. A
// repeat restarts the shake at its full 0.3 s.
void CleaningTools::refuse(const std::string& wanted) {
    shakeLeft = kShakeSeconds;
    nudge(wanted);
}

void CleaningTools::showCursor(Vec3 finger, float wiggleDegrees) {
    if (!cursor) return;
    // Stays null when nothing valid is picked, and the cursor is then hidden rather than left with
    // an old sprite.
    const CleaningTool* tool = nullptr;
    for (const auto& t : tools)
        if (t.name == selected) tool = &t;
    if (!tool) {
        hideCursor();
        return;
    }
    GameObject& o = cursor->object();
    if (!o.activeSelf()) o.setActive(true);
    cursor->sprite = tool->sprite;
    Vec3 at = finger + cursorOffset;
    // The offset is added to a position taken afresh from the finger, so it never builds up.
    // Halfway, with 0.15 s left, the swing is down to 0.06 units and the phase is at 2.1 turns,
    // which puts the cursor about 0.035 to the right.
    if (shakeLeft > 0) {
        // side to side, fading out over the shake
        const float phase = (kShakeSeconds - shakeLeft) * kShakesPerSecond * 2 * 3.14159265f;
        at.x += kShakeUnits * (shakeLeft / kShakeSeconds) * std::sin(phase);
        shakeLeft = std::max(0.f, shakeLeft - engine().clock().deltaTime());
    }
    o.setPosition(at);
    o.setRotationZ(wiggleDegrees);
}

void CleaningTools::hideCursor() {
    // Cleared even when there is no cursor to hide, so a shake cut short does not resume at the
    // next touch.
    shakeLeft = 0;
    if (cursor && cursor->object().activeSelf()) cursor->object().setActive(false);
}

} // namespace pp
