// Callback bookkeeping shared by the 2D and 3D physics worlds: which pairs of shapes began,
// stayed or ended touching this step, and the order and sides they are told in.
//
// Each world fills fresh() with this step's pairs after the simulation, then endStep()
// sorts them by key and compares them with the previous step's: new keys began, kept keys
// stayed, missing keys ended. dispatch() then tells both sides of each pair. The tracker
// owns copies of the pairs; it never reads through their record pointers, which only
// identify a pair. The pair type needs: key (uint64, the two serials), a and b (record
// pointers), objectA and objectB, told (bit 0: a was told it began; bit 1: b) and dead.
// No physics library appears here. Not allowed: calling endStep() or dispatch() from a
// callback that dispatch() is running.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scene/game_object.h"

namespace pp::physics {

enum class Phase : std::uint8_t { Began, Stayed, Ended };

/// The object can still take callbacks this frame.
inline bool receives(const GameObject& o) {
    return o.activeInHierarchy() && !o.destroyRequested();
}

/// Calls `call(component)` for each enabled component of `o` that asked for `hook`,
/// stopping once the object can take no more.
template <class Call> void callListeners(GameObject& o, Hook hook, Call&& call) {
    // by index: a callback may add components
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.component(i);
        if (!(c->hooks() & bit(hook)) || !c->enabled()) continue;
        call(*c);
        if (!receives(o)) return;
    }
}

template <class Pair> class PairTracker {
public:
    /// Starts this step's list of pairs, to be filled through fresh().
    void beginStep() { scratch_.clear(); }
    std::vector<Pair>& fresh() { return scratch_; }

    /// Sorts this step's pairs by key and works out the events. `merge(into, from)` folds
    /// a second pair of the same key into the first; `restarts(last, now)` says a kept key
    /// ends and begins again; events are told in order of `rank(pair)`, then phase, then key.
    template <class Merge, class Restarts, class Rank>
    void endStep(Merge&& merge, Restarts&& restarts, Rank&& rank) {
        std::sort(scratch_.begin(), scratch_.end(),
                  [](const Pair& x, const Pair& y) { return x.key < y.key; });
        std::size_t out = 0;
        for (std::size_t i = 0; i < scratch_.size(); ++i) {
            if (out > 0 && scratch_[out - 1].key == scratch_[i].key) {
                merge(scratch_[out - 1], scratch_[i]);
                continue;
            }
            if (out != i) scratch_[out] = scratch_[i];
            ++out;
        }
        scratch_.resize(out);

        // compare with the previous step's pairs (both sorted by key)
        events_.clear();
        ended_.clear();
        std::size_t i = 0, j = 0;
        while (i < pairs_.size() || j < scratch_.size()) {
            if (i < pairs_.size() && pairs_[i].dead) {
                ++i;
            } else if (j == scratch_.size() ||
                       (i < pairs_.size() && pairs_[i].key < scratch_[j].key)) {
                ended_.push_back(pairs_[i++]);
            } else if (i == pairs_.size() || scratch_[j].key < pairs_[i].key) {
                events_.push_back({Phase::Began, std::uint32_t(j++)});
            } else if (restarts(pairs_[i], scratch_[j])) {
                ended_.push_back(pairs_[i++]);
                events_.push_back({Phase::Began, std::uint32_t(j++)});
            } else {
                scratch_[j].told = pairs_[i++].told;
                events_.push_back({Phase::Stayed, std::uint32_t(j++)});
            }
        }
        pairs_.swap(scratch_);
        for (std::size_t k = 0; k < ended_.size(); ++k)
            events_.push_back({Phase::Ended, std::uint32_t(k)});
        std::sort(events_.begin(), events_.end(), [&](const Event& x, const Event& y) {
            const Pair& px = pairOf(x);
            const Pair& py = pairOf(y);
            const auto rx = rank(px), ry = rank(py);
            if (rx != ry) return rx < ry;
            if (x.phase != y.phase) return x.phase < y.phase;
            return px.key < py.key;
        });
    }

    /// Tells both sides of each event: `deliver(pair, phase, side, self)` for each side
    /// whose pair is alive and whose object can take callbacks (side 0 is a).
    template <class Deliver> void dispatch(Deliver&& deliver) {
        // pairs_ and ended_ keep their size while this runs: only flags change
        for (const Event& e : events_) {
            Pair& p = pairOf(e);
            for (int side = 0; side < 2; ++side) {
                if (p.dead) break;
                if (e.phase == Phase::Began) p.told |= std::uint8_t(1u << side);
                GameObject& self = side == 0 ? *p.objectA : *p.objectB;
                if (receives(self)) deliver(p, e.phase, side, self);
            }
        }
        events_.clear();
        ended_.clear();
    }

    /// A record is leaving: its pairs die; `owe(pair, partnerSide)` is called for each
    /// partner that was told the pair began.
    template <class Record, class Owe> void forget(const Record& leaving, Owe&& owe) {
        for (Pair& p : pairs_) {
            if (p.dead || (p.a != &leaving && p.b != &leaving)) continue;
            p.dead = true;
            const int partner = p.a == &leaving ? 1 : 0;
            if (p.told & (1u << partner)) owe(p, partner);
        }
    }

private:
    struct Event {
        Phase phase;
        std::uint32_t index; // into pairs_ (began, stayed) or ended_
    };
    Pair& pairOf(const Event& e) {
        return e.phase == Phase::Ended ? ended_[e.index] : pairs_[e.index];
    }

    std::vector<Pair> pairs_, scratch_, ended_;
    std::vector<Event> events_;
};

} // namespace pp::physics
