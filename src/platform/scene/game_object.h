// GameObject: a node of the scene tree. It owns its transform, its ordered children and its
// components. Only the scene deletes objects, at the end of a frame: call destroy() to
// request it. Objects live either in the scene (the live tree the frame runs) or outside
// it as prototypes of templates and scenes, which never receive hooks.
//
// Copies on demand: a scene load leaves a sealed inactive part of the scene (a level of the
// list) as a placeholder that has its name, activity and placement but not yet its
// components and children. They are copied from the prototype the first time anything
// asks for them (these accessors, activation, a path or an inactive-inclusive walk
// through it), so a placeholder reads exactly like the copy it stands for.
//
// Children that wait: under an object of the scene (the level list), such placeholders that
// nothing refers to are not even made at the load. Such an object's children are made, in
// their place, as they are asked for: child(i) and findChild make that one alone (the level
// the game plays), a walk that includes inactive objects or any change among the children
// makes them all. Until then they are inactive parts no system knows: walks of active
// objects and the frame pass them by, and childCount() counts them.
//
// Transform: local position, rotation and scale relative to the parent; world values are
// derived through the parent chain. 2D objects use the z angle of the rotation. Units are
// world units, except for interface objects whose world position is in screen pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/registry.h"

namespace pp {

class Engine;
using ObjectId = std::uint64_t;

/// How a re-parented object keeps its placement.
enum class KeepPlacement { World, Local };

class GameObject {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // ---- identity ----
    /// Unique for the process, never reused.
    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    /// Layer index 0..31; out-of-range values are logged and ignored.
    int layer() const { return layer_; }
    void setLayer(int layer);
    Engine& engine() const { return *engine_; }
    const LifeTokenPtr& lifeToken() const { return life_; }
    /// In the live scene (false for template and scene prototypes).
    bool inScene() const { return inScene_; }

    // ---- activity ----
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs created() of components seeing their object active for the first time.
    void setActive(bool active);

    // ---- hierarchy ----
    GameObject* parent() const { return parent_; }
    std::size_t childCount() const {
        ensureCopied();
        return waiting_ ? waiting_->children_.size() : children_.size();
    }
    /// The i-th child, or nullptr past the end (a waiting child is made alone: see the top).
    GameObject* child(std::size_t i) const {
        ensureCopied();
        if (waiting_) return placeChild(i);
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    /// Walks of active objects: the children made so far, in child order. The ones that
    /// wait are inactive and hold nothing, so such a walk passes them by unmade.
    std::size_t madeChildCount() const { return children_.size(); }
    GameObject* madeChild(std::size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    /// The first direct child with this name, or nullptr (made alone when it waits).
    GameObject* findChild(std::string_view name) const;
    /// Position among the parent's children (or among the scene's roots).
    int siblingIndex() const;
    /// Moves among the siblings; clamped to the valid range.
    void setSiblingIndex(int index);
    /// Re-parents (nullptr = scene root). Refused (logged) if it would make a cycle.
    void setParent(GameObject* parent, KeepPlacement keep = KeepPlacement::World);
    /// Building prototypes: appends a detached tree as the last child of this detached
    /// object (refused, logged, for objects in the scene: use setParent there).
    void adoptDetached(std::unique_ptr<GameObject> child);
    /// Building prototypes: takes a child (or a component) out of this detached object and
    /// hands it to the caller; nullptr (logged) for objects in the scene or not its own.
    std::unique_ptr<GameObject> releaseDetached(GameObject* child);
    std::unique_ptr<Component> releaseDetached(Component* component);
    /// Path "/Root/Child/..." from the scene root.
    std::string path() const;
    /// Root of this object's tree.
    GameObject& root();

    // ---- transform ----
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localRotation_.eulerDegrees(); }
    void setLocalEulerAngles(Vec3 e) { localRotation_ = Quat::fromEulerDegrees(e); }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerDegrees(); }
    /// The z angle of the world rotation, in degrees [0, 360): a 2D object's rotation.
    float rotationZ() const { return rotation().zDegrees(); }
    void setRotationZ(float degrees) { setRotation(Quat::fromZDegrees(degrees)); }
    /// World scale, ignoring rotation between parents (a product of local scales).
    Vec3 lossyScale() const;
    Vec3 localToWorld(Vec3 local) const;
    Vec3 worldToLocal(Vec3 world) const;

    // ---- components ----
    /// Adds a new component. On an active object in the scene, created() runs at once.
    template <class T> T& addComponent();
    Component& addComponent(std::unique_ptr<Component> c, const TypeInfo& type);
    std::size_t componentCount() const {
        ensureCopied();
        return components_.size();
    }
    Component* component(std::size_t i) const {
        ensureCopied();
        return i < components_.size() ? components_[i].get() : nullptr;
    }
    /// The first component of type T (or derived), or nullptr.
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    /// The first component registered under this type name, or nullptr.
    Component* getComponentByName(std::string_view typeName) const;
    /// T on the direct children, in child order (active children only unless asked).
    template <class T>
    std::vector<T*> getComponentsInDirectChildren(bool includeInactive = false) const;
    /// T on this object and its descendants in hierarchy order (active only unless asked).
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    // ---- destruction and scene loads ----
    /// Requests destruction of this object and its children at the end of the frame.
    void destroy();
    bool destroyRequested() const { return destroyRequested_; }
    /// Keeps this object's root tree across scene loads.
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return keep_; }

    // ---- copies on demand ----
    /// A placeholder whose components and children are not copied yet (see the top).
    bool copyPending() const { return pending_ != nullptr; }
    /// Some of its children wait to be made (see the top).
    bool childrenWaiting() const { return waiting_ != nullptr; }

private:
    friend class Scene;
    friend class Component;
    GameObject(Engine& engine, ObjectId id, std::string name);

    template <class F> void forEachInHierarchy(bool includeInactive, F&& f) const;
    void ensureCopied() const {
        if (pending_) copyNow();
    }
    void copyNow() const;
    /// ensureCopied(), and every waiting child made.
    void ensureChildren() const {
        ensureCopied();
        if (waiting_) placeAllChildren();
    }
    GameObject* placeChild(std::size_t i) const;
    bool waitsUnmade() const { return copyOnDemand_ && copyUnnamed_; }
    void placeAllChildren() const;
    void refreshActiveInHierarchy(bool parentActive);
    std::vector<std::unique_ptr<GameObject>>& siblings();
    const TypeInfo& typeFor(const std::type_info& t);
    template <class T> void registerType() { registry().ensure<T>(); }
    Registry& registry() const;

    Engine* engine_;
    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // false until placed in the live scene
    bool inScene_ = false;
    bool destroyRequested_ = false;
    bool keep_ = false;
    // scene prototypes: this inactive subtree may stay a placeholder (Scene::planCopies)
    bool copyOnDemand_ = false;
    bool copyUnnamed_ = false;  // ... and no reference names it
    bool copyPlanned_ = false;  // on prototype roots: the plan was made
    bool childrenWait_ = false; // its placeholder children nothing names wait (see the top)
    // placeholders: the prototype whose components and children are still to be copied
    const GameObject* pending_ = nullptr;
    // objects whose children wait: the prototype whose children children_ stands for, and
    // the prototype index of each made child (children_ is those children in that order)
    const GameObject* waiting_ = nullptr;
    std::vector<std::uint32_t> placed_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    LifeTokenPtr life_;
};

// ---- templates ----

template <class T> T& GameObject::addComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    registerType<T>();
    auto& c = addComponent(std::make_unique<T>(), typeFor(typeid(T)));
    return static_cast<T&>(c);
}

template <class T> T* GameObject::getComponent() const {
    ensureCopied();
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    ensureCopied();
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class F> void GameObject::forEachInHierarchy(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeSelf_) return;
    // waiting children are inactive: only a walk that includes them makes them
    if (includeInactive)
        ensureChildren();
    else
        ensureCopied();
    f(*this);
    for (auto& c : children_)
        c->forEachInHierarchy(includeInactive, f);
}

template <class T>
std::vector<T*> GameObject::getComponentsInDirectChildren(bool includeInactive) const {
    if (includeInactive)
        ensureChildren();
    else
        ensureCopied();
    std::vector<T*> out;
    for (auto& c : children_) {
        if (!includeInactive && !c->activeSelf_) continue;
        if (auto* t = c->getComponent<T>()) out.push_back(t);
    }
    return out;
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    forEachInHierarchy(includeInactive, [&](const GameObject& o) {
        if (!found) found = o.getComponent<T>();
    });
    return found;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    forEachInHierarchy(includeInactive, [&](const GameObject& o) {
        for (auto* t : o.getComponents<T>())
            out.push_back(t);
    });
    return out;
}

} // namespace pp
