// Typed hooks between components and services: a Signal holds handlers, each tied to the
// LifeToken of the component that connected it, so a handler never runs after its owner
// is destroyed (and is dropped then). Handlers connected while the signal is emitting are
// first called at the next emit.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/scene/ref.h"

namespace pp {

using ConnectionId = std::uint64_t;

template <class... Args> class Signal {
public:
    using Handler = std::function<void(Args...)>;

    /// Connects a handler owned by `owner` (a component or object's token); an empty
    /// owner token means the handler lives as long as the signal.
    ConnectionId connect(LifeTokenPtr owner, Handler fn) {
        const bool owned = bool(owner); // read before the move below
        slots_.push_back({std::move(owner), std::move(fn), ++lastId_, owned});
        return lastId_;
    }
    void disconnect(ConnectionId id) {
        for (auto& s : slots_)
            if (s.id == id) s.fn = nullptr;
    }
    void clear() { slots_.clear(); }

    void emit(Args... args) {
        // by id, on a copy of the ids: a handler may connect, disconnect or emit again
        std::vector<ConnectionId> ids;
        ids.reserve(slots_.size());
        for (auto& s : slots_)
            ids.push_back(s.id);
        ++emitting_;
        for (ConnectionId id : ids) {
            Handler fn;
            for (auto& s : slots_)
                if (s.id == id && s.fn && s.ownerAlive()) fn = s.fn;
            if (fn) fn(args...);
        }
        // dropping dead slots only at the outermost emit keeps inner loops' ids valid
        if (--emitting_ == 0)
            std::erase_if(slots_, [](const Slot& s) { return !s.fn || !s.ownerAlive(); });
    }
    std::size_t size() const { return slots_.size(); }

private:
    struct Slot {
        LifeTokenPtr owner;
        Handler fn;
        ConnectionId id;
        bool owned;
        bool ownerAlive() const { return !owned || (owner && owner->alive); }
    };
    std::vector<Slot> slots_;
    ConnectionId lastId_ = 0;
    int emitting_ = 0;
};

} // namespace pp
