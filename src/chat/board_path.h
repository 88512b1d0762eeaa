// The messenger progress path: one point per conversation of the series, the children of
// the BoardPath object in child order (point i stands for conversation i). When it starts
// it shows the points of the conversations reached, hides the later ones, and gives the
// current point a happy face after a win or a sad one otherwise; only that point animates.
//
// Stored: reads "messengerLevel" (a negative value reads as 0). The win flag is a
// process-wide value (BoardPathState): set by the chat runner's win, never cleared, so a
// later path in the same process still shows the last win's happy face.
#pragma once

#include "platform/content/asset_refs.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

/// Process-wide: a conversation of the series has been won since the process started.
struct BoardPathState {
    bool win = false;
    static void describe(Describe<BoardPathState>& d) {
        d.type("BoardPath.win").runtime("win", &BoardPathState::win);
    }
};

class BoardPath final : public Component {
public:
    SpriteRef happy, sad;
    int current = -1; // runtime: the point laid out as current (-1 none)

    void started() override;
    /// Authoring tool: names the children "0", "1", ... in child order.
    void NameChildren();

    static void describe(Describe<BoardPath>& d) {
        d.type("BoardPath")
            .authored("happy", &BoardPath::happy)
            .authored("sad", &BoardPath::sad)
            .runtime("current", &BoardPath::current)
            .entry("NameChildren", &BoardPath::NameChildren);
    }
};

class PathPoint final : public Component {
public:
    Ref<GameObject> avatar; // may be empty

    void DisableAvatar();

    static void describe(Describe<PathPoint>& d) {
        d.type("PathPoint")
            .authored("avatar", &PathPoint::avatar)
            .entry("DisableAvatar", &PathPoint::DisableAvatar);
    }
};

} // namespace pp
