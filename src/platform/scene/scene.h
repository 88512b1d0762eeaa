// Scene: the live tree of objects the frame runs, and the one place objects are created
// and deleted. Destruction and scene loads are requested during the frame and carried out
// at its end (Engine::runFrame); nothing else deletes an object.
//
// Hierarchy order = the roots in order, each depth-first with children in order. Lookups
// by tag and name see active objects only (as the game's counts expect), unless asked.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/game_object.h"

namespace pp {

class Engine;
class CloneContext;

class Scene {
public:
    explicit Scene(Engine& engine) : engine_(engine) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Name of the loaded scene ("" before the first load).
    const std::string& name() const { return name_; }

    // ---- creation ----
    /// A new empty object in the scene (under `parent`, or at the root), active.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// A copy of a template or live object. Placement: at `position` (world) when given,
    /// else the source's local placement under the new parent. Runs created() hooks.
    GameObject& instantiate(const GameObject& source, GameObject* parent = nullptr,
                            std::optional<Vec3> position = {}, std::optional<Quat> rotation = {});

    /// A detached object owned by the caller, outside the scene (prototypes, tests).
    std::unique_ptr<GameObject> createDetached(std::string name);
    /// A detached copy of a tree (prototypes). References inside the tree are remapped.
    std::unique_ptr<GameObject> cloneDetached(const GameObject& source);

    // ---- lookups ----
    std::size_t rootCount() const { return roots_.size(); }
    GameObject* root(std::size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    GameObject* findById(ObjectId id) const;
    /// "/Root/Child/..." (leading slash optional), first match in child order.
    GameObject* findByPath(std::string_view path) const;
    /// First object with this name in hierarchy order.
    GameObject* findByName(std::string_view name, bool includeInactive = false) const;
    std::vector<GameObject*> findAllByName(std::string_view name,
                                           bool includeInactive = false) const;
    std::vector<GameObject*> findAllByTag(std::string_view tag, bool includeInactive = false) const;
    GameObject* findByTag(std::string_view tag, bool includeInactive = false) const;
    /// First component of T in hierarchy order.
    template <class T> T* findComponent(bool includeInactive = false) const;
    template <class T> std::vector<T*> findComponents(bool includeInactive = false) const;
    /// Every object in hierarchy order.
    void forEach(const std::function<void(GameObject&)>& f, bool includeInactive = true) const;
    std::size_t objectCount() const { return byId_.size(); }

    // ---- frame phases (called by the engine) ----
    void runStartHooks();
    void runFrameHooks();
    void runLateHooks();
    /// Deletes everything whose destruction was requested; true if anything was deleted.
    bool processDestructions();
    /// Replaces the scene by copies of `roots` (prototypes); kept objects stay. Sealed
    /// inactive parts stay placeholders, copied on demand from `roots`, which must outlive
    /// the loaded scene (Content's prototypes do). See "Copies on demand" in game_object.h.
    void replaceWith(std::string name, const std::vector<std::unique_ptr<GameObject>>& roots);
    /// Destroys every object now, kept ones too (engine shutdown).
    void clearAll();

    // ---- for GameObject and Component ----
    void requestDestroy(GameObject& o);
    void requestDestroy(Component& c);
    void attach(GameObject& o); // entering the live scene: ids, activity, created hooks
    std::vector<std::unique_ptr<GameObject>>& roots() { return roots_; }
    /// Calls created() on components of active objects of this subtree not yet created.
    void runCreatedHooks(GameObject& subtree);
    /// Copies a placeholder's components and children from its prototype (no hooks).
    void copyPending(GameObject& placeholder);
    /// Makes the i-th of an object's waiting children alone (nullptr past the end), or
    /// all of them, in their places (see "Children that wait" in game_object.h).
    GameObject* placeWaiting(GameObject& parent, std::size_t i);
    void placeAllWaiting(GameObject& parent);

private:
    std::unique_ptr<GameObject> cloneTree(const GameObject& src, CloneContext& ctx);
    void copyFieldsTree(const GameObject& src, GameObject& dst, CloneContext& ctx);
    /// Marks which inactive parts of a scene prototype may stay placeholders (once per
    /// prototype: it copies the prototype once to see its references).
    void planCopies(const std::vector<std::unique_ptr<GameObject>>& roots);
    std::unique_ptr<GameObject> makeWaiting(const GameObject& proto, GameObject& parent);
    static void countTree(const GameObject& o, std::size_t& objects, std::size_t& components);
    void markLeaving(GameObject& g); // destruction requested: systems let go, children too
    void markDead(GameObject& g);    // ids forgotten, handles read empty, children too
    void destroyBatch(const std::vector<GameObject*>& objects);
    void killTree(GameObject& o);
    template <class F> void forEachActive(F&& f) const;
    void collect(HookMask hook);
    void enterScene(GameObject& o);

    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::unordered_map<ObjectId, GameObject*> byId_;
    std::vector<ObjectId> pendingObjects_;
    std::vector<Component*> pendingComponents_;
    // reused every phase so a steady frame does not allocate
    std::vector<Component*> phaseList_;
    struct WalkFrame {
        GameObject* o;
        std::size_t next;
    };
    mutable std::vector<WalkFrame> walkStack_;
};

template <class T> T* Scene::findComponent(bool includeInactive) const {
    for (auto& r : roots_)
        if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T> std::vector<T*> Scene::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& r : roots_)
        for (T* t : r->getComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

} // namespace pp
