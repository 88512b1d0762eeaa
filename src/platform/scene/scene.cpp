#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/scene/registry.h"
#include "platform/tween/tweens.h"

namespace pp {

Scene::~Scene() {
    clearAll();
}

// ============================================================================
// [SECTION] Creation and copies
// ============================================================================

std::unique_ptr<GameObject> Scene::createDetached(std::string name) {
    return std::unique_ptr<GameObject>(
        new GameObject(engine_, engine_.nextObjectId(), std::move(name)));
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    if (parent) parent->ensureChildren(); // its copied children come first
    auto obj = createDetached(std::move(name));
    GameObject& ref = *obj;
    ref.parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(obj));
    else
        roots_.push_back(std::move(obj));
    attach(ref);
    return ref;
}

std::unique_ptr<GameObject> Scene::cloneTree(const GameObject& src, CloneContext& ctx) {
    auto dst = createDetached(src.name_);
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    dst->localPosition_ = src.localPosition_;
    dst->localRotation_ = src.localRotation_;
    dst->localScale_ = src.localScale_;
    dst->keep_ = src.keep_;
    // a placeholder copies as a placeholder of the same prototype (one that nothing refers
    // to needs no place in the map: the list's levels, hundreds of them)
    if (ctx.deferPlanned && src.copyOnDemand_) {
        dst->pending_ = &src;
        if (!src.copyUnnamed_) ctx.objects[&src] = dst.get();
        return dst;
    }
    ctx.objects[&src] = dst.get();
    if (src.pending_) {
        dst->pending_ = src.pending_;
        return dst;
    }
    if (src.waiting_) src.placeAllChildren(); // a copy of a live object: all its children
    for (auto& c : src.components_) {
        if (c->destroyRequested_ || !c->type_ || !c->type_->create) continue;
        auto copy = c->type_->create();
        copy->object_ = dst.get();
        copy->type_ = c->type_;
        copy->hooks_ = c->hooks_;
        copy->enabled_ = c->enabled_;
        ctx.components[c.get()] = copy.get();
        dst->components_.push_back(std::move(copy));
    }
    // a scene load makes none of the children that wait: the copy stands for them
    const bool wait = ctx.deferPlanned && src.childrenWait_;
    if (wait) dst->waiting_ = &src;
    for (std::uint32_t k = 0; k < src.children_.size(); ++k) {
        const GameObject& ch = *src.children_[k];
        if (ch.destroyRequested_ || (wait && ch.waitsUnmade())) continue;
        auto childCopy = cloneTree(ch, ctx);
        childCopy->parent_ = dst.get();
        dst->children_.push_back(std::move(childCopy));
        if (wait) dst->placed_.push_back(k);
    }
    return dst;
}

void Scene::copyFieldsTree(const GameObject& src, GameObject& dst, CloneContext& ctx) {
    if (dst.pending_) return; // a placeholder: its fields are copied with its components
    // dst's components are src's copied ones, in the same order (see cloneTree)
    ctx.copying = &src;
    std::size_t k = 0;
    for (auto& c : src.components_) {
        if (c->destroyRequested_ || !c->type_ || !c->type_->create) continue;
        Component* copy = dst.components_[k++].get();
        const TypeInfo& t = *c->type_;
        t.copyFields(t.self(c.get()), t.self(copy), ctx);
    }
    std::size_t j = 0;
    for (std::size_t k = 0; k < src.children_.size(); ++k) {
        if (src.children_[k]->destroyRequested_) continue;
        if (dst.waiting_ && (j >= dst.placed_.size() || dst.placed_[j] != k)) continue;
        copyFieldsTree(*src.children_[k], *dst.children_[j++], ctx);
    }
}

void Scene::countTree(const GameObject& o, std::size_t& objects, std::size_t& components) {
    ++objects;
    if (o.copyOnDemand_) return; // a placeholder: one object, nothing below it yet
    components += o.components_.size();
    for (auto& c : o.children_)
        if (!o.childrenWait_ || !c->waitsUnmade()) countTree(*c, objects, components);
}

std::unique_ptr<GameObject> Scene::cloneDetached(const GameObject& source) {
    CloneContext ctx;
    ctx.registry = &engine_.registry();
    auto copy = cloneTree(source, ctx);
    copyFieldsTree(source, *copy, ctx);
    return copy;
}

GameObject& Scene::instantiate(const GameObject& source, GameObject* parent,
                               std::optional<Vec3> position, std::optional<Quat> rotation) {
    if (parent) parent->ensureChildren(); // its copied children come first
    auto copy = cloneDetached(source);
    GameObject& ref = *copy;
    ref.parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(copy));
    else
        roots_.push_back(std::move(copy));
    if (position) ref.setPosition(*position);
    if (rotation) ref.setRotation(*rotation);
    attach(ref);
    return ref;
}

// ============================================================================
// [SECTION] Copies on demand
// ============================================================================
// A scene load copies a sealed inactive subtree of the prototype as a placeholder: one
// object with the prototype's name, activity and placement. Sealed: no reference from the
// rest of the scene reaches inside it (a reference to its root is fine: the placeholder is
// that object) and none from inside it reaches the rest of the scene (templates are not
// the scene). Its copy then needs nothing of the load's mapping, so it can be made later,
// from the prototype alone, and reads the same as if it had been made with the load.

void Scene::planCopies(const std::vector<std::unique_ptr<GameObject>>& roots) {
    // the subtree each prototype object belongs to: its first inactive ancestor-or-self
    std::unordered_map<const GameObject*, const GameObject*> part;
    std::vector<GameObject*> candidates, outside;
    std::function<void(GameObject&, const GameObject*)> walk = [&](GameObject& o,
                                                                   const GameObject* in) {
        if (!in && !o.activeSelf_ && (!o.children_.empty() || !o.components_.empty())) {
            in = &o;
            candidates.push_back(&o);
        }
        if (!in) outside.push_back(&o);
        part[&o] = in;
        for (auto& c : o.children_)
            walk(*c, in);
    };
    for (auto& r : roots)
        walk(*r, nullptr);
    // every reference of the prototype, met by copying it once into a throwaway tree
    std::vector<CloneContext::Seen> seen;
    {
        CloneContext ctx;
        ctx.registry = &engine_.registry();
        ctx.seen = &seen;
        std::vector<std::unique_ptr<GameObject>> scratch;
        for (auto& r : roots)
            scratch.push_back(cloneTree(*r, ctx));
        for (std::size_t i = 0; i < roots.size(); ++i)
            copyFieldsTree(*roots[i], *scratch[i], ctx);
    }
    std::unordered_map<const GameObject*, bool> open;  // a reference crosses its border
    std::unordered_map<const GameObject*, bool> named; // something refers to its root
    for (const auto& ref : seen) {
        auto to = part.find(ref.to);
        if (to == part.end()) continue; // outside the scene: a template
        const GameObject* from = ref.from ? part.at(ref.from) : nullptr;
        // one from inside its own part is mapped when the part is copied, not by the load
        if (from != to->second) named[ref.to] = true;
        if (to->second && to->second != from && (ref.to != to->second || ref.component))
            open[to->second] = true;
        if (from && from != to->second) open[from] = true;
    }
    for (GameObject* c : candidates) {
        c->copyOnDemand_ = !open.count(c);
        c->copyUnnamed_ = c->copyOnDemand_ && !named.count(c);
    }
    for (GameObject* o : outside) {
        // children made later are told apart by their prototype index
        const auto& ch = o->children_;
        o->childrenWait_ =
            std::any_of(ch.begin(), ch.end(), [](auto& c) { return c->waitsUnmade(); }) &&
            std::none_of(ch.begin(), ch.end(), [](auto& c) { return c->destroyRequested_; });
    }
    for (auto& r : roots)
        r->copyPlanned_ = true;
}

void Scene::copyPending(GameObject& placeholder) {
    const GameObject& proto = *placeholder.pending_;
    placeholder.pending_ = nullptr;
    CloneContext ctx;
    ctx.registry = &engine_.registry();
    ctx.objects[&proto] = &placeholder; // references to the root are to the placeholder
    for (auto& c : proto.components_) {
        if (c->destroyRequested_ || !c->type_ || !c->type_->create) continue;
        auto copy = c->type_->create();
        copy->object_ = &placeholder;
        copy->type_ = c->type_;
        copy->hooks_ = c->hooks_;
        copy->enabled_ = c->enabled_;
        ctx.components[c.get()] = copy.get();
        placeholder.components_.push_back(std::move(copy));
    }
    const std::size_t first = placeholder.children_.size();
    for (auto& ch : proto.children_) {
        if (ch->destroyRequested_) continue;
        auto childCopy = cloneTree(*ch, ctx);
        childCopy->parent_ = &placeholder;
        placeholder.children_.push_back(std::move(childCopy));
    }
    copyFieldsTree(proto, placeholder, ctx);
    if (!placeholder.inScene_) return;
    for (std::size_t i = first; i < placeholder.children_.size(); ++i)
        enterScene(*placeholder.children_[i]);
    // the caller activates or walks it next: created() hooks follow from there
}

std::unique_ptr<GameObject> Scene::makeWaiting(const GameObject& proto, GameObject& parent) {
    CloneContext ctx;
    ctx.registry = &engine_.registry();
    ctx.deferPlanned = true; // a waiting child is a placeholder nothing refers to
    auto child = cloneTree(proto, ctx);
    child->parent_ = &parent;
    return child;
}

GameObject* Scene::placeWaiting(GameObject& parent, std::size_t i) {
    const GameObject& proto = *parent.waiting_;
    if (i >= proto.children_.size()) return nullptr;
    auto& placed = parent.placed_;
    const auto at = std::lower_bound(placed.begin(), placed.end(), std::uint32_t(i));
    const std::size_t p = std::size_t(at - placed.begin());
    if (at != placed.end() && *at == i) return parent.children_[p].get();
    parent.children_.insert(parent.children_.begin() + std::ptrdiff_t(p),
                            makeWaiting(*proto.children_[i], parent));
    placed.insert(at, std::uint32_t(i));
    GameObject& made = *parent.children_[p];
    if (placed.size() == proto.children_.size()) {
        parent.waiting_ = nullptr;
        placed.clear();
    }
    if (parent.inScene_) enterScene(made);
    return &made;
}

void Scene::placeAllWaiting(GameObject& parent) {
    const GameObject& proto = *parent.waiting_;
    std::vector<std::unique_ptr<GameObject>> children;
    children.reserve(proto.children_.size());
    std::vector<GameObject*> made;
    std::size_t p = 0;
    for (std::size_t k = 0; k < proto.children_.size(); ++k) {
        if (p < parent.placed_.size() && parent.placed_[p] == k) {
            children.push_back(std::move(parent.children_[p++]));
            continue;
        }
        children.push_back(makeWaiting(*proto.children_[k], parent));
        made.push_back(children.back().get());
    }
    parent.children_ = std::move(children);
    parent.waiting_ = nullptr;
    parent.placed_.clear();
    if (parent.inScene_)
        for (GameObject* m : made)
            enterScene(*m);
}

void Scene::enterScene(GameObject& o) {
    // ids become findable and activity is computed; created() is the caller's next step
    std::function<void(GameObject&)> mark = [&](GameObject& g) {
        g.inScene_ = true;
        byId_[g.id_] = &g;
        for (auto& c : g.children_)
            mark(*c);
    };
    mark(o);
    o.refreshActiveInHierarchy(o.parent_ ? o.parent_->activeInHierarchy_ : true);
}

void Scene::attach(GameObject& o) {
    enterScene(o);
    if (o.activeInHierarchy_) runCreatedHooks(o);
}

void Scene::runCreatedHooks(GameObject& subtree) {
    if (!subtree.activeInHierarchy_ || subtree.destroyRequested_) return;
    // index loops: a created() hook may add components or children
    for (std::size_t i = 0; i < subtree.components_.size(); ++i) {
        Component* c = subtree.components_[i].get();
        if (c->created_ || c->destroyRequested_) continue;
        c->created_ = true;
        c->created();
        if (!subtree.activeInHierarchy_) return; // the hook deactivated its own object
    }
    for (std::size_t i = 0; i < subtree.children_.size(); ++i)
        runCreatedHooks(*subtree.children_[i]);
}

// ============================================================================
// [SECTION] Lookups
// ============================================================================

GameObject* Scene::findById(ObjectId id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

GameObject* Scene::findByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    GameObject* found = nullptr;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (found) {
            found = found->findChild(part); // a child that waits is made alone
        } else {
            for (auto& o : roots_)
                if (o->name_ == part) {
                    found = o.get();
                    break;
                }
        }
        if (!found) return nullptr;
        found->ensureCopied(); // what a path names is there in full
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return found;
}

void Scene::forEach(const std::function<void(GameObject&)>& f, bool includeInactive) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!includeInactive && !o.activeSelf_) return;
        // a walk of inactive objects sees a placeholder's contents and the children that wait
        if (includeInactive)
            o.ensureChildren();
        else
            o.ensureCopied();
        f(o);
        for (std::size_t i = 0; i < o.children_.size(); ++i)
            walk(*o.children_[i]);
    };
    for (std::size_t i = 0; i < roots_.size(); ++i)
        walk(*roots_[i]);
}

GameObject* Scene::findByName(std::string_view name, bool includeInactive) const {
    GameObject* found = nullptr;
    forEach(
        [&](GameObject& o) {
            if (!found && o.name_ == name) found = &o;
        },
        includeInactive);
    return found;
}

std::vector<GameObject*> Scene::findAllByName(std::string_view name, bool includeInactive) const {
    std::vector<GameObject*> out;
    forEach(
        [&](GameObject& o) {
            if (o.name_ == name) out.push_back(&o);
        },
        includeInactive);
    return out;
}

std::vector<GameObject*> Scene::findAllByTag(std::string_view tag, bool includeInactive) const {
    std::vector<GameObject*> out;
    forEach(
        [&](GameObject& o) {
            if (o.tag_ == tag) out.push_back(&o);
        },
        includeInactive);
    return out;
}

GameObject* Scene::findByTag(std::string_view tag, bool includeInactive) const {
    GameObject* found = nullptr;
    forEach(
        [&](GameObject& o) {
            if (!found && o.tag_ == tag) found = &o;
        },
        includeInactive);
    return found;
}

// ============================================================================
// [SECTION] Frame phases
// ============================================================================

template <class F> void Scene::forEachActive(F&& f) const {
    // explicit stack: no std::function or recursion cost in the per-frame walk
    for (std::size_t r = 0; r < roots_.size(); ++r) {
        GameObject* root = roots_[r].get();
        if (!root->activeSelf_) continue;
        f(*root);
        auto& stack = walkStack_;
        stack.clear();
        stack.push_back({root, 0});
        while (!stack.empty()) {
            WalkFrame& top = stack.back();
            if (top.next >= top.o->children_.size()) {
                stack.pop_back();
                continue;
            }
            GameObject* c = top.o->children_[top.next++].get();
            if (!c->activeSelf_) continue;
            f(*c);
            stack.push_back({c, 0});
        }
    }
}

void Scene::collect(HookMask hook) {
    phaseList_.clear();
    forEachActive([&](GameObject& o) {
        // an object going at the end of this frame gets no more hooks
        if (o.destroyRequested_) return;
        for (auto& c : o.components_) {
            if (!c->enabled_ || c->destroyRequested_) continue;
            if (!(c->hooks_ & hook)) continue;
            phaseList_.push_back(c.get());
        }
    });
}

void Scene::runStartHooks() {
    phaseList_.clear();
    forEachActive([&](GameObject& o) {
        if (o.destroyRequested_) return;
        for (auto& c : o.components_)
            if (c->enabled_ && c->created_ && !c->started_ && !c->destroyRequested_)
                phaseList_.push_back(c.get());
    });
    // pointers stay valid: nothing is deleted before the end of the frame
    for (std::size_t i = 0; i < phaseList_.size(); ++i) {
        Component* c = phaseList_[i];
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->started();
    }
}

void Scene::runFrameHooks() {
    collect(bit(Hook::Frame));
    for (std::size_t i = 0; i < phaseList_.size(); ++i) {
        Component* c = phaseList_[i];
        if (c->started_ && c->isActiveAndEnabled() && !c->destroyRequested_ &&
            !c->object_->destroyRequested_)
            c->frame();
    }
}

void Scene::runLateHooks() {
    collect(bit(Hook::Late));
    for (std::size_t i = 0; i < phaseList_.size(); ++i) {
        Component* c = phaseList_[i];
        if (c->started_ && c->isActiveAndEnabled() && !c->destroyRequested_ &&
            !c->object_->destroyRequested_)
            c->late();
    }
}

// ============================================================================
// [SECTION] Destruction and loads
// ============================================================================

void Scene::requestDestroy(GameObject& o) {
    if (o.destroyRequested_) return;
    markLeaving(o);
    pendingObjects_.push_back(o.id_);
}

void Scene::markLeaving(GameObject& g) {
    g.destroyRequested_ = true;
    // a placeholder never had components in the scene: no system knows it (and asking
    // would copy it only to throw it away)
    if (!g.pending_)
        for (auto& s : engine_.systems())
            s->objectLeaving(g);
    for (auto& c : g.children_)
        markLeaving(*c);
}

void Scene::requestDestroy(Component& c) {
    if (c.destroyRequested_) return;
    c.destroyRequested_ = true;
    for (auto& s : engine_.systems())
        s->componentLeaving(c);
    pendingComponents_.push_back(&c);
}

void Scene::killTree(GameObject& o) {
    // destroyed() hooks run parent first, then children, while the whole tree still exists
    for (auto& c : o.components_)
        if (c->created_) {
            c->created_ = false;
            c->destroyed();
        }
    for (std::size_t i = 0; i < o.children_.size(); ++i)
        killTree(*o.children_[i]);
}

void Scene::markDead(GameObject& g) {
    byId_.erase(g.id_);
    g.life_->alive = false;
    for (auto& c : g.components_)
        c->life_->alive = false;
    for (auto& ch : g.children_)
        markDead(*ch);
}

void Scene::destroyBatch(const std::vector<GameObject*>& objects) {
    for (GameObject* o : objects)
        killTree(*o);
    for (GameObject* o : objects)
        markDead(*o);
    // sequences of the dying components end before the components are deleted: their
    // coroutine frames' destructors may still touch them (once per batch: each call
    // looks at every live sequence and tween)
    engine_.sequences().reapDead();
    engine_.tweens().reapDead();
    for (GameObject* o : objects) {
        auto& sib = o->siblings();
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == o; });
        if (it != sib.end()) sib.erase(it); // deletes the tree
    }
}

bool Scene::processDestructions() {
    bool any = false;
    // destroyed() hooks may request more destructions: loop until none are left
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        any = true;
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        std::vector<Component*> dying;
        for (Component* c : comps) {
            // a component whose object is going too dies with it below
            if (c->object_->destroyRequested_) continue;
            if (c->created_) {
                c->created_ = false;
                c->destroyed();
            }
            c->life_->alive = false;
            dying.push_back(c);
        }
        if (!dying.empty()) {
            engine_.sequences().reapDead();
            engine_.tweens().reapDead();
        }
        for (Component* c : dying) {
            auto& list = c->object_->components_;
            std::erase_if(list, [c](auto& p) { return p.get() == c; });
        }

        auto ids = std::move(pendingObjects_);
        pendingObjects_.clear();
        std::vector<GameObject*> batch;
        for (ObjectId id : ids) {
            GameObject* o = findById(id);
            if (!o) continue;
            // one that goes with an ancestor is deleted with it
            bool ancestorPending = false;
            for (GameObject* p = o->parent_; p; p = p->parent_)
                if (p->destroyRequested_) ancestorPending = true;
            if (!ancestorPending) batch.push_back(o);
        }
        if (!batch.empty()) destroyBatch(batch);
    }
    return any;
}

void Scene::replaceWith(std::string name, const std::vector<std::unique_ptr<GameObject>>& roots) {
    // unload: every root not kept across loads goes now, hooks and all; systems hear of
    // each leaving object (children too), then of the unload
    std::vector<GameObject*> unloading;
    for (auto& r : roots_)
        if (!r->keep_) unloading.push_back(r.get());
    for (GameObject* o : unloading)
        if (!o->destroyRequested_) requestDestroy(*o);
    for (auto& s : engine_.systems())
        s->sceneUnloading();
    destroyBatch(unloading); // their pending ids now find nothing
    processDestructions();
    pendingObjects_.clear();
    pendingComponents_.clear();
    name_ = std::move(name);

    // copy every root first, then activate, so created() hooks see the whole scene
    // one context for all roots: references between roots are mapped too
    std::size_t first = roots_.size();
    if (!roots.empty() && !roots.front()->copyPlanned_) planCopies(roots);
    CloneContext ctx;
    ctx.registry = &engine_.registry();
    ctx.deferPlanned = true;
    // sized once: a level list of hundreds of objects would otherwise rehash many times
    std::size_t objects = 0, components = 0;
    for (auto& proto : roots)
        countTree(*proto, objects, components);
    ctx.objects.reserve(objects);
    ctx.components.reserve(components);
    for (auto& proto : roots)
        roots_.push_back(cloneTree(*proto, ctx));
    for (std::size_t i = 0; i < roots.size(); ++i)
        copyFieldsTree(*roots[i], *roots_[first + i], ctx);
    for (std::size_t i = first; i < roots_.size(); ++i)
        enterScene(*roots_[i]);
    for (std::size_t i = first; i < roots_.size(); ++i)
        runCreatedHooks(*roots_[i]);
}

void Scene::clearAll() {
    // destroyed() hooks could make objects: go on until none are left
    while (!roots_.empty()) {
        std::vector<GameObject*> all;
        for (auto& r : roots_)
            all.push_back(r.get());
        destroyBatch(all);
    }
    pendingObjects_.clear();
    pendingComponents_.clear();
}

} // namespace pp
