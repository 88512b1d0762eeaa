/*
 * Runs lists of actions and checks them when they are read. Each authored call goes from
 * ActionList::run through callEntry, which finds the component and entry by name and converts the
 * JSON arguments with jsonToEntryArg before calling. Failures travel back as text in `error`, and
 * run logs them and goes on with the next action. Actions added at run time are plain closures
 * that bypass this lookup and depend only on their owner being alive.
 */
#include "platform/scene/actions.h"

#include <charconv>

#include "platform/content/json_read.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"

namespace pp {

void ActionList::add(LifeTokenPtr owner, std::function<void()> action) {
    added_.push_back({std::move(owner), std::move(action)});
}

std::optional<EntryArg> jsonToEntryArg(ArgKind kind, const Json& v, Scene& scene,
                                       std::string& error) {
    switch (kind) {
    case ArgKind::Int:
        if (v.is_number_integer()) return EntryArg(v.get<int>());
        // A float is accepted only when it is whole: 3.0 becomes 3, while 3.5 falls through to the
        // error at the end.
        if (v.is_number_float() && v.get<double>() == double(int(v.get<double>())))
            return EntryArg(int(v.get<double>()));
        break;
    case ArgKind::Float:
        if (v.is_number()) return EntryArg(v.get<float>());
        break;
    case ArgKind::Bool:
        if (v.is_boolean()) return EntryArg(v.get<bool>());
        break;
    case ArgKind::String:
        if (v.is_string()) return EntryArg(v.get<std::string>());
        // Numbers are accepted as text too, so 7 arrives as "7".
        if (v.is_number()) return EntryArg(v.dump());
        break;
    case ArgKind::Object: {
        GameObject* o = nullptr;
        // An explicit null is a valid argument, the null object; only a lookup that finds nothing
        // is an error.
        if (v.is_null()) return EntryArg(static_cast<GameObject*>(nullptr));
        if (v.is_number_unsigned() || v.is_number_integer())
            o = scene.findById(v.get<ObjectId>());
        else if (v.is_string())
            o = scene.findByPath(v.get<std::string>());
        if (o) return EntryArg(o);
        error = "no object " + jsonPrefix(v);
        return std::nullopt;
    }
    }
    error = "expected " + std::string(argKindName(kind)) + ", found " + jsonPrefix(v);
    return std::nullopt;
}

std::optional<Json> callEntry(GameObject& target, const std::string& component,
                              const std::string& entry, const std::vector<Json>& args,
                              std::string& error) {
    Component* c = target.getComponentByName(component);
    if (!c) {
        error = "the object \"" + target.name() + "\" has no " + component;
        return std::nullopt;
    }
    const EntryInfo* e = c->type().entry(entry);
    if (!e) {
        // The message lists the entries that do exist, so a misspelt name can be corrected from
        // the log.
        std::string known;
        for (auto& en : c->type().entries)
            known += (known.empty() ? "" : ", ") + en.name;
        error = component + " has no entry \"" + entry + "\"" +
                (known.empty() ? "" : " (its entries: " + known + ")");
        return std::nullopt;
    }
    // The count must match exactly before anything is converted; this also keeps the indexing of
    // params below in range.
    if (args.size() != e->params.size()) {
        error = component + "." + entry + " takes " + std::to_string(e->params.size()) +
                " argument(s), given " + std::to_string(args.size());
        return std::nullopt;
    }
    std::vector<EntryArg> converted;
    for (std::size_t i = 0; i < args.size(); ++i) {
        auto a = jsonToEntryArg(e->params[i], args[i], target.engine().scene(), error);
        if (!a) {
            // The converter's message is kept and prefixed with the argument's position, counted
            // from 1.
            error = "argument " + std::to_string(i + 1) + " of " + component + "." + entry + ": " +
                    error;
            return std::nullopt;
        }
        converted.push_back(std::move(*a));
    }
    return e->call(c->type().self(c), converted);
}

namespace {
GameObject* firstActiveWith(Scene& scene, const std::string& typeName) {
    GameObject* found = nullptr;
    scene.forEach(
        [&](GameObject& o) {
            // The walk is not stopped after a match, so `found` makes later objects return at once
            // and keeps the first one.
            if (found || !o.activeInHierarchy()) return;
            if (Component* c = o.getComponentByName(typeName); c && c->enabled()) found = &o;
        },
        false);
    return found;
}
} // namespace

void ActionList::run(Engine& engine, std::optional<int> value) const {
    // copies: an action may change this list (a button re-authored by its own click)
    auto callsNow = calls;
    auto addedNow = added_;
    for (const ActionCall& call : callsNow) {
        // The sound plays before the target is looked up, so it is heard even when the call then
        // fails.
        if (Audio* audio = engine.services().audio.get(); audio && !call.sound.empty())
            audio->play(call.sound.name);
        // Only a call with a sound may leave out its component; one with neither goes on and ends
        // in a log line.
        if (call.component.empty() && !call.sound.empty()) continue;
        GameObject* target = call.object.get();
        // The scene search is a fallback: an `object` that still resolves wins even with
        // findInScene set.
        if (!target && call.findInScene) target = firstActiveWith(engine.scene(), call.component);
        if (!target) {
            engine.log().line("action " + call.component + "." + call.entry +
                              (call.findInScene ? ": no active " + call.component + " in the scene"
                                                : std::string(": its object no longer exists")));
            continue;
        }
        std::vector<Json> args;
        // An authored argument takes precedence over `value`. Otherwise `value` is passed only to
        // an entry with exactly one int: with value 2, such an entry gets [2], while one without
        // parameters is still called with no arguments.
        if (!call.argument.is_null())
            args.push_back(call.argument);
        else if (value) {
            Component* c = target->getComponentByName(call.component);
            const EntryInfo* e = c ? c->type().entry(call.entry) : nullptr;
            if (e && e->params.size() == 1 && e->params[0] == ArgKind::Int) args.push_back(*value);
        }
        std::string error;
        // This tests whether there is an answer at all, not what it holds, so an entry answering
        // false has not failed.
        if (!callEntry(*target, call.component, call.entry, args, error))
            engine.log().line("action: " + error);
    }
    // The owner is checked just before its action, so one that died during an earlier action of
    // this same run is skipped. Clearing the added actions midway does not shorten the run, which
    // works on the copy.
    for (const Added& a : addedNow)
        if (a.owner && a.owner->alive && a.action) a.action();
}

void FieldTraits<ActionList>::read(const Json& j, ActionList& v, ReadContext& ctx) {
    if (!j.is_array()) return expectError(ctx, expected, j);
    FieldTraits<std::vector<ActionCall>>::read(j, v.calls, ctx);
    // Checks the calls against the registry after reading them. A bad call is reported but stays
    // in the list, and the check moves on to the next one.
    for (std::size_t i = 0; i < v.calls.size() && i < j.size(); ++i) {
        ReadContext::Step s(ctx, i);
        const ActionCall& call = v.calls[i];
        if (call.component.empty() && !call.sound.empty() && call.entry.empty()) continue;
        const TypeInfo* type = ctx.registry().find(call.component);
        if (!type || !type->isComponent) {
            ctx.error("no component type \"" + call.component + "\" to call");
            continue;
        }
        const EntryInfo* e = type->entry(call.entry);
        if (!e) {
            ctx.error(call.component + " has no entry \"" + call.entry + "\"");
            continue;
        }
        std::size_t given = call.argument.is_null() ? 0 : 1;
        // A missing argument is allowed for a single int because run may supply it from `value`.
        // If run has no value either, callEntry reports 0 arguments given for 1.
        bool dropdownValue = given == 0 && e->params.size() == 1 && e->params[0] == ArgKind::Int;
        if (given != e->params.size() && !dropdownValue)
            ctx.error(call.component + "." + call.entry + " takes " +
                      std::to_string(e->params.size()) + " argument(s), given " +
                      std::to_string(given));
    }
}

Json FieldTraits<ActionList>::write(const ActionList& v, const Registry& r) {
    Json out = FieldTraits<std::vector<ActionCall>>::write(v.calls, r);
    // Closures cannot be written as JSON, so only their number is: two added actions append
    // {"added": 2} after the authored calls.
    if (v.addedCount()) out.push_back({{"added", v.addedCount()}});
    return out;
}

// Only authored calls are copied. The source's added actions stay behind, since they are bound to
// its own owners, and those already in `d` are left untouched.
void FieldTraits<ActionList>::copy(const ActionList& s, ActionList& d, CloneContext& ctx) {
    FieldTraits<std::vector<ActionCall>>::copy(s.calls, d.calls, ctx);
}

} // namespace pp
