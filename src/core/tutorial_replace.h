// TutorialReplace: a tutorial pointer (a hand) that moves from where it stands to
// `position` (local, world units) over 1 s, again and again, each pass starting from the
// starting place. Hide or destroy its object to stop it; the loop dies with the object.
#pragma once

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class TutorialReplace final : public Component {
public:
    Vec3 position; // authored: the target local position

    void started() override;

    static void describe(Describe<TutorialReplace>& d) {
        d.type("TutorialReplace").authored("position", &TutorialReplace::position);
    }
};

} // namespace pp
