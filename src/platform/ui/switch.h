// Switch: an on/off toggle for a settings row, drawn as a track and a knob.
//
// Its object also holds a Button: the button gives the tap (and the console's `click`), the
// pressed look and the journal line, and each click flips the switch. The knob, a child
// with a UiRect, slides `knobOffset` canvas units right of the track's centre when on and
// left when off, over `seconds`; the track's image turns onColour or offColour with it.
//
// setOn() with a new state moves the knob and then runs onChange, whose calls that take one
// int and give no argument of their own receive 1 (on) or 0 (off); setting the state it
// already has runs nothing. setOnWithoutNotify() puts the knob in place at once and runs
// nothing (showing a stored state when a panel is made).
#pragma once

#include "platform/math/vec.h"
#include "platform/scene/actions.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace pp {

class Switch final : public Component {
public:
    Ref<UiRect> knob;                                   // slides from side to side
    Ref<UiImage> track;                                 // takes the state's colour
    float knobOffset = 40;                              // canvas units from the track's centre
    float seconds = 0.15f;                              // the knob's slide
    Colour onColour = Colour::rgba8(0x00, 0xB8, 0x94);  // green, as "right" in our palette
    Colour offColour = Colour::rgba8(0xB2, 0xBE, 0xC3); // a quiet grey
    ActionList onChange;                                // after each change of state

    bool isOn() const { return on_; }
    void setOn(bool on);
    void setOnWithoutNotify(bool on);
    /// Entry: flips the state (what a tap does).
    void toggle() { setOn(!on_); }

    void created() override;

    static void describe(Describe<Switch>& d) {
        d.type("Switch")
            .authored("knob", &Switch::knob)
            .authored("track", &Switch::track)
            .authored("knobOffset", &Switch::knobOffset)
            .authored("seconds", &Switch::seconds)
            .authored("onColour", &Switch::onColour)
            .authored("offColour", &Switch::offColour)
            .authored("onChange", &Switch::onChange)
            .property("on", &Switch::isOn, &Switch::setOn)
            .entry("toggle", &Switch::toggle)
            .entry("setOn", &Switch::setOn);
    }

private:
    void show(bool animate);

    bool on_ = true;
};

} // namespace pp
