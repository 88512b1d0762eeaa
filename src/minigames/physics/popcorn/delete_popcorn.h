// DeletePopcorn: the bowl. When a collider tagged "Popcorn" starts touching the bowl's own
// collider (not a trigger, not the bowl's walls: those are objects of their own), the
// piece counts once: it moves to the counted layer (which does not collide with the pieces
// still flying), Popcorn::AddLike is called, and 2 s of real time later the piece is put
// away: deactivated, for the pool to hand out again. A piece that bounces counts once.
//
// A piece the pool hands out again (its Pooled::handOuts grew) is a new piece: it has left
// `corns` and may count again, and the put-away of its earlier landing leaves it alone.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class Popcorn;
class TextLabel;

class DeletePopcorn final : public Component {
public:
    // ---- authored ----
    Ref<TextLabel> tm;     // shows likes "/" goal ("3/10")
    int countedLayer = 11; // "CountedPopcorn"
    // ---- runtime ----
    Ref<Popcorn> p;
    std::vector<Ref<GameObject>> corns; // pieces counted and not yet put away

    void started() override;
    void contactBegan2D(const Contact2D& contact) override;

    /// Whether `piece`, as handed out now, has been counted.
    bool counted(const GameObject& piece) const;

    static void describe(Describe<DeletePopcorn>& d);

private:
    Sequence destroyPopcorn(Ref<GameObject> piece, int handOut);
    std::vector<int> cornHandOuts; // beside corns: the hand-out each was counted in
};

} // namespace pp
