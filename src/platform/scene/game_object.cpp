#include "platform/scene/game_object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/scene/scene.h"

namespace pp {

GameObject::GameObject(Engine& engine, ObjectId id, std::string name)
    : engine_(&engine), id_(id), name_(std::move(name)), life_(std::make_shared<LifeToken>()) {}

GameObject::~GameObject() {
    life_->alive = false;
    for (auto& c : components_)
        c->life_->alive = false;
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        engine_->log().line("object \"" + name_ + "\": layer " + std::to_string(layer) +
                            " is outside 0..31; kept " + std::to_string(layer_));
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    if (inScene_ && !pending_) // a placeholder's components are not in any system yet
        for (auto& s : engine_->systems())
            s->layerChanged(*this);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    if (active) ensureCopied();
    activeSelf_ = active;
    if (!inScene_) return;
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    if (activeInHierarchy_) engine_->scene().runCreatedHooks(*this);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_)
        c->refreshActiveInHierarchy(activeInHierarchy_);
}

GameObject* GameObject::findChild(std::string_view name) const {
    ensureCopied();
    if (waiting_) {
        // a made child answers by its name now, a waiting one by its prototype's
        std::size_t p = 0;
        for (std::size_t k = 0; k < waiting_->children_.size(); ++k) {
            const bool made = p < placed_.size() && placed_[p] == k;
            const GameObject& c = made ? *children_[p++] : *waiting_->children_[k];
            if (c.name_ == name) return placeChild(k);
        }
        return nullptr;
    }
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

std::vector<std::unique_ptr<GameObject>>& GameObject::siblings() {
    if (parent_) parent_->ensureChildren(); // positions among all of them
    return parent_ ? parent_->children_ : engine_->scene().roots();
}

int GameObject::siblingIndex() const {
    if (!parent_ && !inScene_) return 0;
    auto& sib = const_cast<GameObject*>(this)->siblings();
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return int(i);
    return 0;
}

void GameObject::setSiblingIndex(int index) {
    if (!parent_ && !inScene_) return;
    auto& sib = siblings();
    int from = siblingIndex();
    int to = std::clamp(index, 0, int(sib.size()) - 1);
    if (from == to) return;
    auto moving = std::move(sib[from]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + to, std::move(moving));
}

void GameObject::setParent(GameObject* parent, KeepPlacement keep) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) {
            engine_->log().line("object \"" + name_ +
                                "\": cannot become a child of its own descendant");
            return;
        }
    if (parent) parent->ensureChildren(); // its copied children come first
    if (parent && parent->inScene_ != inScene_) {
        engine_->log().line("object \"" + name_ +
                            "\": cannot move between the scene and a template");
        return;
    }
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();

    std::unique_ptr<GameObject> self;
    if (parent_ || inScene_) {
        auto& sib = siblings();
        auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
        self = std::move(*it);
        sib.erase(it);
    } else {
        return; // a detached root is owned by its caller; it cannot be re-parented
    }
    parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        engine_->scene().roots().push_back(std::move(self));

    if (keep == KeepPlacement::World) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                       ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    }
    if (inScene_) {
        refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
        if (activeInHierarchy_) engine_->scene().runCreatedHooks(*this);
    }
}

void GameObject::adoptDetached(std::unique_ptr<GameObject> child) {
    if (inScene_ || !child || child->inScene_ || child->parent_) {
        engine_->log().line("object \"" + name_ +
                            "\": only a detached tree can adopt a detached child");
        return;
    }
    ensureCopied();
    child->parent_ = this;
    children_.push_back(std::move(child));
}

std::unique_ptr<GameObject> GameObject::releaseDetached(GameObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](auto& c) { return c.get() == child; });
    if (inScene_ || it == children_.end()) {
        engine_->log().line("object \"" + name_ +
                            "\": only a detached tree releases its own child");
        return nullptr;
    }
    auto out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

std::unique_ptr<Component> GameObject::releaseDetached(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](auto& c) { return c.get() == component; });
    if (inScene_ || it == components_.end()) {
        engine_->log().line("object \"" + name_ +
                            "\": only a detached tree releases its own component");
        return nullptr;
    }
    auto out = std::move(*it);
    components_.erase(it);
    return out;
}

std::string GameObject::path() const {
    std::string p = "/" + name_;
    for (GameObject* o = parent_; o; o = o->parent_)
        p = "/" + o->name_ + p;
    return p;
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return *o;
}

// ---- transform ----

Vec3 GameObject::position() const {
    return parent_ ? parent_->localToWorld(localPosition_) : localPosition_;
}

void GameObject::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->worldToLocal(world) : world;
}

Quat GameObject::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void GameObject::setRotation(Quat world) {
    localRotation_ =
        parent_ ? (parent_->rotation().inverse() * world).normalized() : world.normalized();
}

Vec3 GameObject::lossyScale() const {
    return parent_ ? parent_->lossyScale().scaled(localScale_) : localScale_;
}

Vec3 GameObject::localToWorld(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_.rotate(local.scaled(localScale_));
    return parent_ ? parent_->localToWorld(p) : p;
}

Vec3 GameObject::worldToLocal(Vec3 world) const {
    Vec3 p = parent_ ? parent_->worldToLocal(world) : world;
    Vec3 r = localRotation_.inverse().rotate(p - localPosition_);
    return {localScale_.x != 0 ? r.x / localScale_.x : 0,
            localScale_.y != 0 ? r.y / localScale_.y : 0,
            localScale_.z != 0 ? r.z / localScale_.z : 0};
}

// ---- components ----

Registry& GameObject::registry() const {
    return engine_->registry();
}

const TypeInfo& GameObject::typeFor(const std::type_info& t) {
    const TypeInfo* info = engine_->registry().find(std::type_index(t));
    // addComponent<T> registers T first (see the template), so this always finds it
    return *info;
}

Component& GameObject::addComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
    ensureCopied(); // the copied components come first
    c->object_ = this;
    c->type_ = &type;
    c->hooks_ = type.hooks;
    Component& ref = *c;
    components_.push_back(std::move(c));
    // an object on its way out takes no new life
    if (inScene_ && activeInHierarchy_ && !destroyRequested_) {
        ref.created_ = true;
        ref.created();
    }
    return ref;
}

Component* GameObject::getComponentByName(std::string_view typeName) const {
    ensureCopied();
    for (auto& c : components_)
        if (c->type_ && c->type_->name == typeName) return c.get();
    return nullptr;
}

void GameObject::destroy() {
    if (destroyRequested_) return;
    if (!inScene_) {
        engine_->log().line("object \"" + name_ +
                            "\": a template or prototype cannot be destroyed");
        return;
    }
    engine_->scene().requestDestroy(*this);
}

void GameObject::keepAcrossLoads() {
    root().keep_ = true;
}

void GameObject::copyNow() const {
    engine_->scene().copyPending(const_cast<GameObject&>(*this));
}

GameObject* GameObject::placeChild(std::size_t i) const {
    return engine_->scene().placeWaiting(const_cast<GameObject&>(*this), i);
}

void GameObject::placeAllChildren() const {
    engine_->scene().placeAllWaiting(const_cast<GameObject&>(*this));
}

// ---- Component pieces that need the object ----

Component::~Component() {
    life_->alive = false;
}

Engine& Component::engine() const {
    return object_->engine();
}

bool Component::destroyRequested() const {
    return destroyRequested_ || object_->destroyRequested();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy();
}

SequenceHandle Component::startSequence(Sequence sequence) {
    return engine().sequences().start(life_, std::move(sequence));
}
void Component::stopSequence(SequenceHandle handle) {
    engine().sequences().cancel(handle);
}
void Component::stopAllSequences() {
    engine().sequences().cancelOwnedBy(life_.get());
}

void Component::destroy() {
    if (destroyRequested_ || !object_->inScene()) return;
    object_->engine().scene().requestDestroy(*this);
}

} // namespace pp
