/*
 * Builds each pool's copies when the level starts and then serves requests by rotating a queue:
 * the front copy is taken, reset, activated and put at the back. created() publishes the pooler
 * before started() fills the dictionary, so a request made in between finds no pool and gets
 * nullptr. With 3 copies A, B and C, the fourth request gets A again, even if A is still in use.
 */
#include "presentation/pool/object_pooler.h"

#include <set>

#include "platform/engine/engine.h"
#include "platform/physics2d/body2d.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace pp {

void ObjectPooler::describe(Describe<ObjectPooler>& d) {
    d.type("ObjectPooler")
        .authored("pools", &ObjectPooler::pools)
        .runtime("built", &ObjectPooler::built)
        .check([](const ObjectPooler& p, std::vector<std::string>& problems) {
            std::set<std::string> seen;
            for (std::size_t i = 0; i < p.pools.size(); ++i) {
                const Pool& pool = p.pools[i];
                const std::string at = "\"pools\" entry " + std::to_string(i);
                // An untagged pool is not put into seen, so two of them are reported for the
                // missing tag and not as duplicates.
                if (pool.tag.empty())
                    problems.push_back(at + " has no \"tag\"");
                else if (!seen.insert(pool.tag).second)
                    problems.push_back(at + ": the tag \"" + pool.tag +
                                       "\" names an earlier pool too; tags are unique");
                if (!pool.prefab) problems.push_back(at + " names no \"prefab\" template");
                if (pool.size < 1)
                    problems.push_back(at + ": \"size\" is " + std::to_string(pool.size) +
                                       "; a pool holds at least one copy");
            }
        });
}

ObjectPooler* ObjectPooler::live(Engine& engine) {
    return engine.processValue<ObjectPoolerValues>().instance.get();
}

void ObjectPooler::created() {
    engine().processValue<ObjectPoolerValues>().instance = this;
}

// q.prefab must be set, as it is dereferenced untested; started() and SpawnFromPool() check it
// first.
GameObject& ObjectPooler::makeCopy(const Queue& q, const std::string& tag) {
    GameObject& copy = engine().scene().instantiate(*q.prefab);
    copy.setActive(false);
    copy.addComponent<Pooled>().tag = tag;
    return copy;
}

void ObjectPooler::started() {
    poolDictionary.clear();
    for (const Pool& pool : pools) {
        // the rules of describe() were reported by validate; here a bad pool is left out
        if (pool.tag.empty() || !pool.prefab || pool.size < 1 || poolDictionary.count(pool.tag)) {
            engine().log().line("ObjectPooler \"" + object().path() + "\": pool \"" + pool.tag +
                                "\" left out (no tag, no template, no size or a repeated tag)");
            continue;
        }
        // The test above comes before this insertion, so the first of two pools with one tag is
        // kept.
        Queue& q = poolDictionary[pool.tag];
        q.prefab = pool.prefab;
        q.layer = pool.prefab->layer();
        for (int i = 0; i < pool.size; ++i)
            q.copies.push_back(&makeCopy(q, pool.tag));
    }
    built = true;
}

GameObject* ObjectPooler::SpawnFromPool(const std::string& tag, Vec3 position, Quat rotation) {
    auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end()) {
        engine().log().line("ObjectPooler: no pool \"" + tag + "\"" +
                            (built ? "" : " (the pools are built when the level starts)"));
        return nullptr;
    }
    Queue& q = it->second;
    if (q.copies.empty()) return nullptr;
    Ref<GameObject> front = q.copies.front();
    q.copies.pop_front();
    GameObject* copy = front.get();
    // destroyRequested() catches a copy that still exists but is marked to go. Its replacement
    // joins the back of the ring like any other copy, and its handOuts starts from 0 again.
    if (!copy || copy->destroyRequested()) {
        if (!q.prefab) {
            engine().log().line("ObjectPooler: the template of pool \"" + tag + "\" is gone");
            // The dead entry was already popped, so the pool now holds one copy fewer.
            return nullptr;
        }
        copy = &makeCopy(q, tag); // a destroyed copy is never handed out
    }
    Pooled* pooled = copy->getComponent<Pooled>();
    if (pooled) pooled->handOuts += 1;
    copy->setLayer(q.layer);
    copy->setPosition(position);
    copy->setRotation(rotation);
    // Activated after placing, so the copy does not show up at its old place first.
    copy->setActive(true);
    if (auto* body = copy->getComponent<Body2D>()) {
        body->setVelocity({0, 0});
        body->setAngularVelocity(0);
    }
    q.copies.push_back(copy);
    return copy;
}

int ObjectPooler::poolSize(const std::string& tag) const {
    auto it = poolDictionary.find(tag);
    return it == poolDictionary.end() ? 0 : int(it->second.copies.size());
}

// Reads the authored list, not the dictionary, so it answers before the build too.
int ObjectPooler::authoredSize(const std::string& tag) const {
    for (const Pool& pool : pools)
        if (pool.tag == tag) return pool.size;
    return 0;
}

} // namespace pp
