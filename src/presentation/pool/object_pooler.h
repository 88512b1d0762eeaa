// ObjectPooler: ready-made copies of templates, grouped by a tag, handed out in a ring so
// that objects shown in quick succession (the popcorn's pieces) are reused instead of made
// and destroyed. Each request takes the copy handed out longest ago, in use or not: a pool
// of n shows at most n of its objects at a time, the oldest jumping to the new place.
//
// Ownership: the pooler makes its copies at the top level of the scene when it starts;
// the scene owns them and they live until the scene is unloaded. A copy is never given
// back: a caller done with one deactivates it (the pool hands it out again in its turn).
// A copy destroyed by anyone is replaced by a fresh one when its turn comes, so the pool
// only ever hands out live objects. A copy handed out again starts as new: the template's
// layer, no velocity, and a `Pooled::handOuts` one higher, by which its earlier user
// (the popcorn's bowl) can tell that it is no longer theirs.
//
// The pooler publishes itself as ObjectPoolerValues::instance when created (the last one
// created wins); callers reach it only through ObjectPooler::live, after the level started.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class ObjectPooler;

/// The process-wide way in to the pooler of the loaded level.
struct ObjectPoolerValues {
    Ref<ObjectPooler> instance; // the pooler created last; empty once it is gone

    static void describe(Describe<ObjectPoolerValues>& d) {
        d.type("ObjectPoolerValues").runtime("instance", &ObjectPoolerValues::instance);
    }
};

/// One pool as authored: `size` copies of `prefab` under the name `tag`.
struct Pool {
    std::string tag;        // the pool's name, unique within its pooler
    Ref<GameObject> prefab; // the template copied ("template:PopcornPiece")
    int size = 1;           // copies made; at least 1

    static void describe(Describe<Pool>& d) {
        d.type("Pool")
            .authored("tag", &Pool::tag)
            .authored("prefab", &Pool::prefab)
            .authored("size", &Pool::size);
    }
};

/// Put by the pooler on each of its copies: which pool it belongs to and how many times
/// it was handed out (0 while it waits for its first request).
class Pooled final : public Component {
public:
    std::string tag;
    int handOuts = 0;

    static void describe(Describe<Pooled>& d) {
        d.type("Pooled").runtime("tag", &Pooled::tag).runtime("handOuts", &Pooled::handOuts);
    }
};

class ObjectPooler final : public Component {
public:
    // ---- authored ----
    std::vector<Pool> pools;
    // ---- runtime ----
    bool built = false; // the pools have been made (at start)

    void created() override;
    void started() override;

    /// The pooler of the loaded level, or nullptr.
    static ObjectPooler* live(Engine& engine);

    /// Hands out the next copy of the pool `tag`, active at the world `position` and
    /// `rotation`; nullptr, with a log line, for a tag no pool has or before the pools are
    /// built. The copy stays the pool's: see the header comment.
    GameObject* SpawnFromPool(const std::string& tag, Vec3 position, Quat rotation = {});

    /// How many copies the pool `tag` holds (0 for no such pool, or before the build).
    int poolSize(const std::string& tag) const;
    /// The authored size of the pool `tag` (what started() makes); 0 for no such pool.
    int authoredSize(const std::string& tag) const;

    static void describe(Describe<ObjectPooler>& d);

private:
    struct Queue {
        std::deque<Ref<GameObject>> copies; // front: handed out longest ago
        Ref<GameObject> prefab;
        int layer = 0; // the template's, given back at each hand-out
    };
    GameObject& makeCopy(const Queue& q, const std::string& tag);

    std::map<std::string, Queue> poolDictionary;
};

} // namespace pp
