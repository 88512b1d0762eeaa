/*
 * Lets a shown result card block the shell's controls by stamping a frame number instead of
 * setting a flag. Each card's frame hook stamps the current frame through coverThisFrame, and
 * ShellControls::late compares that stamp with the clock. The cards must therefore run before the
 * late hook of the same frame.
 */
#include "core/result_card.h"

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/services.h"
#include "platform/time/clock.h"
#include "platform/ui/fade_group.h"

namespace pp {

void ShellControls::created() {
    group_ = object().getComponent<FadeGroup>();
    if (!group_)
        engine().log().line("ShellControls \"" + object().path() +
                            "\": no FadeGroup beside it; result cards cannot hold its touches");
}

void ShellControls::coverThisFrame() {
    coveredFrame_ = engine().clock().frame();
}

// No card has to announce its end: stamped in frame 120, the controls are covered in 120 and open
// again in 121.
void ShellControls::late() {
    // the cards' frame hooks ran before this; the pointer of the next frame sees the answer
    covered = coveredFrame_ == engine().clock().frame();
    if (group_) group_->catchesPointer = !covered;
    for (const Ref<FadeGroup>& fade : fades)
        if (fade) fade->groupAlpha = covered ? coveredAlpha : 1.f;
}

void ResultCard::frame() {
    // Set before the lookup, so a scene without ShellControls is searched once and the sound is
    // not replayed each frame.
    if (!looked_) {
        looked_ = true;
        shell_ = engine().scene().findComponent<ShellControls>();
        if (Audio* audio = engine().services().audio.get()) {
            audio->play(sound.name);
            if (!music.empty()) audio->playMusic(music.name);
        }
    }
    if (shell_) shell_->coverThisFrame();
}

} // namespace pp
