// Rate: the rating prompt, shown once per installation after the win of the level at list
// position 1 (GameManager's rating rule). The player picks one to five stars and submits,
// or closes the prompt; four or five stars open this game's page in the store. Either way
// the prompt then hands on to the clean level's win screen (CleanMobile::winScreenOn),
// which that level holds back while the prompt is up.
//
// The panel is authored inactive at scale zero and bounces in when it starts. Submit and
// close shrink it over 0.5 s and then destroy it: it is never merely hidden, and the first
// of them ends it (a second press during the shrink does nothing).
//
// The store address is "market://details?id=" + the device's application identifier.
#pragma once

#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class Rate final : public Component {
public:
    // ---- authored ----
    std::vector<Ref<GameObject>> stars; // the star buttons, first star first; each has a UiImage
    Colour yellow = Colour::rgba8(0xFD, 0xCB, 0x6E); // a chosen star
    Colour white = Colour::rgba8(0xFF, 0xFF, 0xFF);  // a star not chosen
    Ref<GameObject> shade;                           // the hint overlay, hidden at the first pick
    // ---- runtime ----
    int currentRating = 0; // stars picked; 0 until a pick
    bool closing = false;  // submitted or closed: the prompt is on its way out

    void started() override;

    // ---- entries: actions of the prompt's buttons ----
    void ChooseRating(int number);
    void submitRating();
    void close();

    static void describe(Describe<Rate>& d);

private:
    void shrinkAndDestroy();
    void continueWin();
};

/// The store page of an application: "market://details?id=<applicationId>".
std::string storeAddress(const std::string& applicationId);

} // namespace pp
