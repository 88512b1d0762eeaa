// CleaningTools: the cleaning panel's tray of tools (brush, spray, cloth, scraper...).
// The player taps a tool to pick it; the picked tool's button stands out (the others fade)
// and the tool's picture follows the finger while it rubs the phone. A dirty phone that is
// rubbed with the wrong tool answers at once: the tool in the hand shakes, as a head shakes
// "no", where the player is looking, and the button of a tool that would work pulses (a
// scale punch), so a player who guesses wrong learns which one to take.
//
// Tools are named by plain strings; a DirtLayer names the tool that lifts it. The cursor is
// a world sprite of the level (world units); it is hidden whenever no finger rubs.
#pragma once

#include <string>
#include <vector>

#include "platform/content/asset_refs.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class SpriteView;

/// One tool of the tray.
struct CleaningTool {
    std::string name;       // what DirtLayer::tool names
    Ref<GameObject> button; // its button on the tray (a UiImage, tinted when picked)
    SpriteRef sprite;       // its picture at the finger while rubbing

    static void describe(Describe<CleaningTool>& d) {
        d.type("CleaningTool")
            .authored("name", &CleaningTool::name)
            .authored("button", &CleaningTool::button)
            .authored("sprite", &CleaningTool::sprite);
    }
};

class CleaningTools final : public Component {
public:
    // ---- authored ----
    std::vector<CleaningTool> tools;
    Ref<SpriteView> cursor;             // the picked tool's picture at the finger
    Vec3 cursorOffset{0.35f, 0.45f, 0}; // world units: keeps the finger's spot visible
    Colour pickedColour = Colour::rgba8(0xFF, 0xFF, 0xFF);     // the picked tool's button
    Colour idleColour = Colour::rgba8(0xFF, 0xFF, 0xFF, 0x8C); // the others, faded
    SoundRef pickSound{"tool_pick"};                           // another tool picked
    // ---- runtime ----
    std::string selected; // the picked tool's name; "" none
    float shakeLeft = 0;  // seconds of the cursor's refusing shake still to run

    void started() override;

    // ---- entries ----
    /// Picks the tool of that name (a tray button's action); an unknown name is logged.
    void pick(const std::string& name);

    /// A tool of that name is on the tray.
    bool has(const std::string& name) const;
    /// Punches the button of the tool of that name (a hint); nothing for an unknown one.
    void nudge(const std::string& name);
    /// The picked tool lifts nothing here: the cursor shakes and `wanted`'s button pulses.
    void refuse(const std::string& wanted);
    /// Shows the picked tool's picture at `finger` (world); hides it for no tool.
    void showCursor(Vec3 finger, float wiggleDegrees);
    void hideCursor();

    static void describe(Describe<CleaningTools>& d);

private:
    void refreshLook();
};

} // namespace pp
