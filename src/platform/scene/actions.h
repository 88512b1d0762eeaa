// Actions: what a button click or a dropdown change does. Authored as an ordered list of
// {object, component, entry, argument} calls resolved through the registry when they run,
// or {"sound": NAME} entries that play an effect through the audio service in their turn;
// code may add actions with bound arguments at run time (answer buttons made from a
// template carry their own answer). Authored calls run first, then added ones, each in
// the order given.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/field_traits.h"

namespace pp {

class Engine;
class Scene;

struct ActionCall {
    Ref<GameObject> object;  // whose component is called
    std::string component;   // registered component type name
    std::string entry;       // registered entry name
    Json argument = nullptr; // null: no argument (or the dropdown's value for one int)
    /// Instead of `object`: the first active `component` of the loaded scene, found when
    /// the action runs. Level and template files use it to reach the shell of the scene
    /// that includes them (the live GameManager), which their own paths cannot name.
    bool findInScene = false;
    /// An effect played when the action runs; with no component, the action only plays it.
    SoundRef sound;

    static void describe(Describe<ActionCall>& d) {
        d.type("ActionCall")
            .authored("sound", &ActionCall::sound)
            .authored("object", &ActionCall::object)
            .authored("findInScene", &ActionCall::findInScene)
            .authored("component", &ActionCall::component)
            .authored("entry", &ActionCall::entry)
            .authored("argument", &ActionCall::argument);
    }
};

class ActionList {
public:
    std::vector<ActionCall> calls; // authored

    /// Adds a run-time action; it stops running once `owner` dies.
    void add(LifeTokenPtr owner, std::function<void()> action);
    void clearAdded() { added_.clear(); }
    std::size_t addedCount() const { return added_.size(); }
    /// Runs every action in order. `value` is handed to calls whose entry takes one int
    /// and that have no argument of their own (dropdowns).
    void run(Engine& engine, std::optional<int> value = std::nullopt) const;

private:
    struct Added {
        LifeTokenPtr owner;
        std::function<void()> action;
    };
    std::vector<Added> added_;
};

/// Converts a JSON value to an entry argument of the given kind; objects are numeric ids
/// or paths in the live scene. nullopt with `error` set when it does not fit.
std::optional<EntryArg> jsonToEntryArg(ArgKind kind, const Json& value, Scene& scene,
                                       std::string& error);
/// Calls `entry` of `component` on `target` with JSON arguments; the entry's answer, or
/// nullopt with `error` set.
std::optional<Json> callEntry(GameObject& target, const std::string& component,
                              const std::string& entry, const std::vector<Json>& args,
                              std::string& error);

template <> struct FieldTraits<ActionList> {
    static constexpr const char* expected = "a list of actions: [{\"object\": path, \"component\": "
                                            "type, \"entry\": name, \"argument\": value}]";
    static void read(const Json& j, ActionList& v, ReadContext& ctx);
    static Json write(const ActionList& v, const Registry& r);
    static void copy(const ActionList& s, ActionList& d, CloneContext& ctx);
};

} // namespace pp
