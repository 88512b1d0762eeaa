/*
 * Turns the travel of a held pointer into dirt taken off a phone and reports the win once nothing
 * is left. DirtyPhone::frame measures how far the finger moved and hands that to rubAt, which
 * finds the spots in reach, lowers their dirt through DirtSpot::rub and closes emptied layers
 * through layerDone. Opacity, percentage and finished layers are all worked out from the dirt
 * value of the spots. DirtyPhone::started has to run before the first frame, since it puts a tool
 * in hand.
 */
#include "minigames/repair/clean/dirt.h"

#include <algorithm>
#include <cmath>

#include "minigames/repair/clean/clean_mobile.h"
#include "minigames/repair/clean/cleaning_tools.h"
#include "platform/anim/particle_emitter.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/text_label.h"

namespace pp {

namespace {
// below this the last trace of a spot is not worth another stroke
constexpr float kGoneBelow = 0.02f;
} // namespace

// ---------------------------------------------------------------------------------------
// DirtSpot

void DirtSpot::created() {
    // The authored alpha has to be read before showDirt overwrites it. With an alpha of 0.8, a
    // spot at half dirt is drawn at 0.4.
    if (auto* sprite = object().getComponent<SpriteView>()) baseAlpha = sprite->colour.a;
    showDirt();
}

bool DirtSpot::rub(float amount) {
    // A gone spot answers false, so true comes once, from the rub that finishes it, and the
    // caller's buzz and sparkle play once per spot.
    if (gone()) return false;
    dirt -= amount;
    // Also catches an overshoot below zero. With 0.05 left, a rub of 0.04 leaves 0.01, which
    // becomes exactly 0.
    if (dirt < kGoneBelow) dirt = 0;
    showDirt();
    if (!gone()) return false;
    object().setActive(false);
    return true;
}

void DirtSpot::showDirt() {
    if (auto* sprite = object().getComponent<SpriteView>()) sprite->colour.a = baseAlpha * dirt;
}

// ---------------------------------------------------------------------------------------
// DirtLayer

std::vector<DirtSpot*> DirtLayer::spots() const {
    // percentClean takes the size of this list as its total, so spots hidden by rub must stay in
    // it. With one of four spots gone and three fresh it gives 25; without the gone one it would
    // fall back to 0.
    return object().getComponentsInDirectChildren<DirtSpot>(true);
}

float DirtLayer::dirtLeft() const {
    float left = 0;
    for (const DirtSpot* s : spots())
        left += std::clamp(s->dirt, 0.f, 1.f);
    return left;
}

// ---------------------------------------------------------------------------------------
// DirtyPhone

// GCC 12 at -O2 warns falsely (array bounds, string overread) on moving these messages into the
// problem list once the rule below is inlined; the code is plain push_back of std::string.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
void DirtyPhone::describe(Describe<DirtyPhone>& d) {
    d.type("DirtyPhone")
        .authored("steps", &DirtyPhone::steps)
        .authored("mobile", &DirtyPhone::mobile)
        .authored("tools", &DirtyPhone::tools)
        .authored("tutorial", &DirtyPhone::tutorial)
        .authored("progressText", &DirtyPhone::progressText)
        .authored("sparkle", &DirtyPhone::sparkle)
        .authored("rubPerUnit", &DirtyPhone::rubPerUnit)
        .authored("fingerRadius", &DirtyPhone::fingerRadius)
        .authored("maxStroke", &DirtyPhone::maxStroke)
        .runtime("stepsDone", &DirtyPhone::stepsDone)
        .runtime("clean", &DirtyPhone::clean)
        .runtime("rubbing", &DirtyPhone::rubbing)
        .runtime("hinted", &DirtyPhone::hinted)
        .runtime("rubbed", &DirtyPhone::rubbed)
        .check([](const DirtyPhone& p, std::vector<std::string>& problems) {
            const auto layers = p.layers();
            if (layers.empty()) problems.push_back("no DirtLayer child: nothing to clean");
            if (p.steps != int(layers.size()))
                problems.push_back("\"steps\" is " + std::to_string(p.steps) + " but there are " +
                                   std::to_string(layers.size()) +
                                   " dirt layers: it must count them");
            for (const DirtLayer* l : layers)
                if (l->spots().empty())
                    problems.push_back("dirt layer \"" + l->object().name() + "\" has no spot");
            if (!p.mobile) problems.push_back("\"mobile\" names no CleanMobile");
            if (!p.tools) problems.push_back("\"tools\" names no CleaningTools");
            if (p.rubPerUnit <= 0) problems.push_back("\"rubPerUnit\" must be above 0");
        });
}
#pragma GCC diagnostic pop

std::vector<DirtLayer*> DirtyPhone::layers() const {
    return object().getComponentsInDirectChildren<DirtLayer>(true);
}

int DirtyPhone::percentClean() const {
    float total = 0, left = 0;
    for (const DirtLayer* l : layers()) {
        total += float(l->spots().size());
        left += l->dirtLeft();
    }
    if (total <= 0) return 100;
    // Rounding down keeps 100 back until the dirt is gone: 0.04 left over ten spots is 99.6, shown
    // as 99.
    return std::clamp(int(std::floor(100.f * (1.f - left / total))), 0, 100);
}

void DirtyPhone::started() {
    const auto all = layers();
    if (steps != int(all.size()))
        engine().log().line("DirtyPhone \"" + object().path() + "\": \"steps\" is " +
                            std::to_string(steps) + " but it has " + std::to_string(all.size()) +
                            " dirt layers; the layers decide");
    // the first layer's tool comes in hand, so the tutorial's first rub works as shown
    if (tools && !all.empty() && tools->selected.empty()) tools->pick(all.front()->tool);
    // A layer without spots offers nothing to rub, so it is closed here. If that holds for every
    // layer, the phone is won at the start.
    for (DirtLayer* l : all)
        if (!l->clean && l->spots().empty()) layerDone(*l);
    showProgress();
}

void DirtyPhone::frame() {
    if (clean) return;
    Engine& e = engine();
    const Input& input = e.input();
    // No held pointer and no main camera both give null here, and both end the stroke.
    Camera* camera = input.pointerHeld() ? Camera::findMain(e.scene()) : nullptr;
    if (!camera) {
        endStroke();
        return;
    }
    const Vec2 screen = input.pointerPosition();
    auto* router = e.system<PointerRouter>();
    if (router && router->interfaceHasPointer(screen)) {
        endStroke();
        return;
    }
    Vec3 finger = camera->screenToWorld(screen);
    finger.z = 0;
    // The first frame of a stroke just notes where the finger is. Measuring from the old
    // lastFinger would count the gap between two strokes, or a detour over the tray, as rubbing.
    if (!rubbing) {
        rubbing = true;
        hinted = false;
        lastFinger = finger;
        if (tutorial && tutorial->activeSelf()) tutorial->setActive(false);
        if (tools) tools->showCursor(finger, 0);
        return;
    }
    // By default a jump of 4 units counts as 1.5 and lifts 0.6 of a spot's dirt. lastFinger still
    // moves to the real position, so the rest of the jump is dropped.
    const float distance = std::min((finger - lastFinger).length(), maxStroke);
    lastFinger = finger;
    rubbed += distance;
    // The tilt follows distance, not time, so the tool stops swinging when the finger rests. A
    // full swing takes about 1.05 units.
    if (tools) tools->showCursor(finger, 12.f * std::sin(rubbed * 6.f));
    if (distance > 0) rubAt(finger, distance);
}

void DirtyPhone::rubAt(Vec3 finger, float distance) {
    const std::string picked = tools ? tools->selected : std::string();
    std::string wanted; // a tool that would lift the dirt under the finger
    bool lifted = false;
    for (DirtLayer* layer : layers()) {
        if (layer->clean) continue;
        const bool lifts = layer->tool == picked;
        for (DirtSpot* spot : layer->spots()) {
            if (spot->gone()) continue;
            Vec3 centre = spot->object().position();
            centre.z = 0;
            // Both reaches add up: by default a spot is rubbed within 0.6 + 0.45 = 1.05 units of
            // its centre.
            if ((finger - centre).length() > spot->radius + fingerRadius) continue;
            if (!lifts) {
                if (wanted.empty()) wanted = layer->tool;
                continue;
            }
            lifted = true;
            // Overlapping spots get the full amount, not a share of it: 0.5 units at 0.4 take 0.2
            // from both.
            if (spot->rub(distance * rubPerUnit)) {
                engine().services().haptics->light();
                if (sparkle) {
                    sparkle->object().setPosition(centre);
                    sparkle->play();
                }
            }
        }
        if (clean) return;
        if (layer->dirtLeft() <= 0) layerDone(*layer);
        if (clean) return;
    }
    if (lifted) showProgress();
    // one answer each time the finger meets dirt its tool cannot lift
    if (lifted || wanted.empty()) {
        // A stroke that lifts something is not refused, even if other dirt lies there too.
        // Clearing the flag lets the next contact with wrong dirt be answered again.
        hinted = false;
    } else if (!hinted) {
        hinted = true;
        if (tools) tools->refuse(wanted);
    }
}

void DirtyPhone::layerDone(DirtLayer& layer) {
    if (layer.clean) return;
    layer.clean = true;
    stepsDone += 1;
    for (const DirtLayer* l : layers())
        if (!l->clean) return;
    // Set before Win is called, so frame ignores the pointer from here on. It will not reach
    // endStroke again, so the stroke is ended here.
    clean = true;
    rubbing = false;
    showProgress();
    if (tools) tools->hideCursor();
    if (mobile)
        mobile->Win();
    else
        engine().log().line("DirtyPhone \"" + object().path() +
                            "\": clean, but \"mobile\" names "
                            "no CleanMobile to tell");
}

void DirtyPhone::showProgress() {
    if (progressText) progressText->showMessage({.id = "Clean %d%%", .number = percentClean()});
}

void DirtyPhone::endStroke() {
    // frame also calls this while no finger is down; the guard hides the cursor once per stroke.
    if (!rubbing) return;
    rubbing = false;
    if (tools) tools->hideCursor();
}

} // namespace pp
