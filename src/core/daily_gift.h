// DailyGift: the gift on the main screen. Once a calendar day a tap on it gives followers
// (`amount`, counted up on the top bar's counter like a win's, with the gift's own pop);
// while today's gift is waiting it hops now and then to say so, and once taken it is drawn
// faded until the next day, when a tap only gives a small shake.
//
// Stored: "giftDay", the calendar day (Clock::calendarDay) the gift was last taken. Any
// other stored day, earlier or later (a clock set back, a tampered store), counts as not
// today, so the gift is never lost for good.
#pragma once

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class UiImage;

class DailyGift final : public Component {
public:
    // ---- authored ----
    int amount = 25;              // followers given by one day's gift
    float hopEvery = 3;           // seconds between the hops of a waiting gift (game time)
    Colour taken{1, 1, 1, 0.45f}; // the gift's tint once today's gift is taken
    // ---- runtime ----
    bool waiting = false; // today's gift has not been taken

    void started() override;
    void frame() override;

    /// Entry: the gift's button.
    void open();

    static void describe(Describe<DailyGift>& d) {
        d.type("DailyGift")
            .authored("amount", &DailyGift::amount)
            .authored("hopEvery", &DailyGift::hopEvery)
            .authored("taken", &DailyGift::taken)
            .runtime("waiting", &DailyGift::waiting)
            .entry("open", &DailyGift::open);
    }

private:
    void look();

    Ref<UiImage> image_;
    Colour authoredColour_;
    float sinceHop_ = 0;
};

} // namespace pp
