// Component: the base of every behaviour. A component belongs to one GameObject, which
// owns it; it is created by the content loader, by GameObject::addComponent, or as part of
// a copy, and is deleted only by the scene at the end of a frame (see GameObject::destroy).
//
// Hooks, called by the scene in the frame order documented in platform/engine/engine.h:
//   created()    the first time its object is active in the hierarchy (even if disabled)
//   started()    once, before its first frame(), when enabled and active
//   frame()      every frame while enabled and active
//   late()       after sequences and tweens, every frame while enabled and active
//   destroyed()  when the component or its object is destroyed (only if created ran)
// plus the physics and pointer hooks below, dispatched by the physics and presentation
// layers. A hook a class does not override is never called (see hookMaskOf).
//
// Constructors give defaults only: they must not touch the engine, because templates and
// scene prototypes construct components that never live in the scene.
#pragma once

#include <type_traits>

#include "platform/scene/hooks.h"
#include "platform/scene/ref.h"

namespace pp {

class Engine;
class GameObject;
class Sequence;
struct TypeInfo;

/// Identifies a running sequence, for cancelling it alone.
struct SequenceHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Component {
public:
    Component() : life_(std::make_shared<LifeToken>()) {}
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // ---- lifecycle hooks (public so hookMaskOf can see overrides) ----
    virtual void created() {}
    virtual void started() {}
    virtual void frame() {}
    virtual void late() {}
    virtual void destroyed() {}

    // ---- 2D physics: non-trigger contacts, then triggers (after each fixed step) ----
    virtual void contactBegan2D(const Contact2D&) {}
    virtual void contactStayed2D(const Contact2D&) {}
    virtual void contactEnded2D(const Contact2D&) {}
    virtual void triggerEntered2D(const TriggerContact&) {}
    virtual void triggerStayed2D(const TriggerContact&) {}
    virtual void triggerExited2D(const TriggerContact&) {}
    // ---- 3D physics triggers ----
    virtual void triggerEntered3D(const TriggerContact&) {}
    virtual void triggerStayed3D(const TriggerContact&) {}
    virtual void triggerExited3D(const TriggerContact&) {}

    // ---- pointer on interface elements ----
    virtual void pointerPressed(const PointerEvent&) {}
    virtual void dragStarted(const PointerEvent&) {}
    virtual void dragged(const PointerEvent&) {}
    virtual void dragEnded(const PointerEvent&) {}
    virtual void dropped(const PointerEvent&) {}
    // ---- pointer over this object's collider ----
    virtual void colliderPressed(const PointerEvent&) {}
    virtual void colliderDragged(const PointerEvent&) {}
    virtual void colliderReleased(const PointerEvent&) {}

    // ---- state ----
    GameObject& object() const { return *object_; }
    /// False only for a component made outside any object (nothing may log through it).
    bool hasObject() const { return object_ != nullptr; }
    /// The engine of the object's scene. Only valid for components in the live scene.
    Engine& engine() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool wasCreated() const { return created_; }
    bool wasStarted() const { return started_; }
    /// Its destruction (or its object's) was requested; it goes at the end of the frame.
    bool destroyRequested() const;
    const LifeTokenPtr& lifeToken() const { return life_; }
    const TypeInfo& type() const { return *type_; }
    HookMask hooks() const { return hooks_; }

    /// Starts a sequence owned by this component: it runs now until its first wait, and
    /// ends when this component's object is destroyed, at a scene load, or when cancelled.
    SequenceHandle startSequence(Sequence sequence);
    /// Cancels one of the sequences (of any owner) by its handle.
    void stopSequence(SequenceHandle handle);
    /// Cancels every sequence this component owns.
    void stopAllSequences();

    /// Requests this component's destruction at the end of the frame.
    void destroy();

private:
    friend class GameObject;
    friend class Scene;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    LifeTokenPtr life_;
    HookMask hooks_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroyRequested_ = false;
};

/// Which hooks T overrides, found at compile time: `&T::frame` names Component::frame
/// unless T (or a base between) overrides it.
template <class T> constexpr HookMask hookMaskOf() {
    HookMask m = 0;
    using C = Component;
    if (!std::is_same_v<decltype(&T::frame), decltype(&C::frame)>) m |= bit(Hook::Frame);
    if (!std::is_same_v<decltype(&T::late), decltype(&C::late)>) m |= bit(Hook::Late);
    if (!std::is_same_v<decltype(&T::contactBegan2D), decltype(&C::contactBegan2D)> ||
        !std::is_same_v<decltype(&T::contactStayed2D), decltype(&C::contactStayed2D)> ||
        !std::is_same_v<decltype(&T::contactEnded2D), decltype(&C::contactEnded2D)>)
        m |= bit(Hook::Contact2D);
    if (!std::is_same_v<decltype(&T::triggerEntered2D), decltype(&C::triggerEntered2D)> ||
        !std::is_same_v<decltype(&T::triggerStayed2D), decltype(&C::triggerStayed2D)> ||
        !std::is_same_v<decltype(&T::triggerExited2D), decltype(&C::triggerExited2D)>)
        m |= bit(Hook::Trigger2D);
    if (!std::is_same_v<decltype(&T::triggerEntered3D), decltype(&C::triggerEntered3D)> ||
        !std::is_same_v<decltype(&T::triggerStayed3D), decltype(&C::triggerStayed3D)> ||
        !std::is_same_v<decltype(&T::triggerExited3D), decltype(&C::triggerExited3D)>)
        m |= bit(Hook::Trigger3D);
    if (!std::is_same_v<decltype(&T::pointerPressed), decltype(&C::pointerPressed)> ||
        !std::is_same_v<decltype(&T::dragStarted), decltype(&C::dragStarted)> ||
        !std::is_same_v<decltype(&T::dragged), decltype(&C::dragged)> ||
        !std::is_same_v<decltype(&T::dragEnded), decltype(&C::dragEnded)> ||
        !std::is_same_v<decltype(&T::dropped), decltype(&C::dropped)>)
        m |= bit(Hook::PointerUi);
    if (!std::is_same_v<decltype(&T::colliderPressed), decltype(&C::colliderPressed)> ||
        !std::is_same_v<decltype(&T::colliderDragged), decltype(&C::colliderDragged)> ||
        !std::is_same_v<decltype(&T::colliderReleased), decltype(&C::colliderReleased)>)
        m |= bit(Hook::PointerCollider);
    return m;
}

} // namespace pp
