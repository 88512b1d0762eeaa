// BackKey: what the back key does in the shell (Escape on a desktop, a phone's back button,
// the console's `key down escape`). Each press does the first of these that applies:
//   1. a rewarded video showing closes, without its reward (the desktop stand-in's overlay);
//   2. an open dropdown list closes;
//   3. the quit question, when open, closes (as its "No" does);
//   4. the top-most open panel closes through its own close button: `closers` lists the
//      panels' close buttons top-most first (drawn last first), and a panel counts as open
//      while its button is active in the hierarchy and interactable;
//   5. else the quit question opens ("Quit?" with yes and no).
// The main scene always shows a level inside the shell, so 5 holds in a level as on the
// main screen: back never leaves a level by itself, and what is stored (the level position,
// the counters) is written as it happens, so quitting loses nothing.
//
// Quit ("Yes", or the entry `quit`) sets the process value QuitRequest and journals it
// ("app", "quit"): the window loop ends after that frame; headless nothing more happens.
// Scenes without a BackKey (the Gallery, a chat play-test) ignore the back key.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/ui/button.h"

namespace pp {

/// Process-wide: the player asked to quit; the front end ends the game after the frame.
struct QuitRequest {
    bool requested = false;

    static void describe(Describe<QuitRequest>& d) {
        d.type("QuitRequest").runtime("requested", &QuitRequest::requested);
    }
};

class BackKey final : public Component {
public:
    std::vector<Ref<Button>> closers; // authored: each panel's close button, top-most first
    Ref<GameObject> quitPanel;        // authored: the quit question, inactive and scale 0
    bool quitOpen = false;            // runtime: the quit question is open (or opening)

    void frame() override;

    /// Entry: one press of the back key.
    void back();
    /// Entries of the quit question: open it, close it ("No"), quit ("Yes").
    void openQuit();
    void closeQuit();
    void quit();

    static void describe(Describe<BackKey>& d) {
        d.type("BackKey")
            .authored("closers", &BackKey::closers)
            .authored("quitPanel", &BackKey::quitPanel)
            .runtime("quitOpen", &BackKey::quitOpen)
            .entry("back", &BackKey::back)
            .entry("openQuit", &BackKey::openQuit)
            .entry("closeQuit", &BackKey::closeQuit)
            .entry("quit", &BackKey::quit)
            .check([](const BackKey& b, std::vector<std::string>& problems) {
                if (!b.quitPanel) problems.push_back("\"quitPanel\" names no object");
                for (std::size_t i = 0; i < b.closers.size(); ++i)
                    if (!b.closers[i])
                        problems.push_back("closer " + std::to_string(i) + " names no button");
            });
    }
};

} // namespace pp
