// AnimatorAsset: an authored state machine, one JSON file under content/animations/,
// loaded once per process and shared by every StateAnimator that names it.
//
//   {"parameters": [{"name": "Leave", "kind": "trigger"}, {"name": "open", "kind": "bool"}],
//    "start": "Idle",
//    "states": [{"name": "Idle", "loop": true, "length": 1,
//                "tracks": [{"target": "Icon", "property": "position", "ease": "InOutSine",
//                            "keys": [[0, [0, 0]], [0.5, [0, 40]], [1, [0, 0]]]}]}],
//    "transitions": [{"from": "Idle", "to": "Gone", "trigger": "Leave"},
//                    {"from": "any", "to": "Shown", "bool": "open", "is": true},
//                    {"from": "Pop", "to": "Idle", "exitTime": 1}]}
//
// Tracks key one property of the animator's object or of an object below it ("target", a
// path of child names; "" = the animator's own object): position (local, [x, y(, z)]),
// rotation (local z angle in degrees), rotation3D (local Euler angles [x, y, z]), scale
// ([x, y(, z)]), colour (of the object's first Tintable), alpha (its tint's alpha, else its
// AlphaTarget's) and active (true/false, stepped). Values between keys follow the track's
// ease (Linear by default); before the first key and after the last, the end keys hold.
// Times are seconds of the state's clip; a state's length is its "length", or its last
// key's time when not given.
//
// A state's "sounds" ([{"time": 0.1, "sound": "popcorn_pop"}]) play through the audio
// service as the clip passes their times, in game time like the tracks.
//
// Transitions are tried in the order written, after the current state has advanced; the
// first whose conditions all hold is taken at once (no blending). Conditions: a trigger
// (consumed by the transition), a bool parameter equal to "is", and an exit time (the
// state's normalised time at least that). A transition with no condition waits for the end
// of the clip (exit time 1). "any" as "from" means every state but the target itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/content/content.h"
#include "platform/scene/field_traits.h"
#include "platform/tween/ease.h"

namespace pp {

enum class AnimProperty { Position, Rotation, Rotation3D, Scale, Colour, Alpha, Active };
template <> struct EnumNames<AnimProperty> {
    static constexpr std::string_view what = "a property";
    using C = EnumChoice<AnimProperty>;
    static constexpr std::array choices{
        C{AnimProperty::Position, "position"},     C{AnimProperty::Rotation, "rotation"},
        C{AnimProperty::Rotation3D, "rotation3D"}, C{AnimProperty::Scale, "scale"},
        C{AnimProperty::Colour, "colour"},         C{AnimProperty::Alpha, "alpha"},
        C{AnimProperty::Active, "active"}};
};
std::string_view animPropertyName(AnimProperty p);

struct AnimKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0}; // by property: xyz, angle, xyz, xyz, rgba, alpha, 0/1
};

struct AnimTrack {
    std::string target; // child path below the animator's object; "" = the object
    AnimProperty property = AnimProperty::Position;
    Ease ease = Ease::Linear;
    std::vector<AnimKey> keys; // by time

    /// The track's value at `time` (seconds of the clip) into `out`.
    void evaluate(float time, float out[4]) const;
    float endTime() const { return keys.empty() ? 0 : keys.back().time; }
};

template <> struct FieldTraits<AnimTrack> {
    static constexpr const char* expected = "a track: {\"target\": path, \"property\": name, "
                                            "\"ease\": name, \"keys\": [[time, value], ...]}";
    static void read(const Json& j, AnimTrack& v, ReadContext& ctx);
    static Json write(const AnimTrack& v, const Registry&);
    static void copy(const AnimTrack& s, AnimTrack& d, CloneContext&) { d = s; }
};

enum class ParameterKind { Trigger, Bool };
template <> struct EnumNames<ParameterKind> {
    static constexpr std::string_view what = "a parameter kind";
    static constexpr std::array choices{
        EnumChoice<ParameterKind>{ParameterKind::Trigger, "trigger"},
        EnumChoice<ParameterKind>{ParameterKind::Bool, "bool"}};
};

struct AnimParameter {
    std::string name;
    ParameterKind kind = ParameterKind::Trigger;
    bool value = false; // a bool's value at start
    static void describe(Describe<AnimParameter>& d) {
        d.type("AnimParameter")
            .authored("name", &AnimParameter::name)
            .authored("kind", &AnimParameter::kind)
            .authored("value", &AnimParameter::value);
    }
};

/// A sound a state plays when its clip passes `time` (each loop of a looping state).
struct AnimSound {
    float time = 0; // seconds of the clip; 0 = on entering the state
    SoundRef sound; // an effect's name
    static void describe(Describe<AnimSound>& d) {
        d.type("AnimSound").authored("time", &AnimSound::time).authored("sound", &AnimSound::sound);
    }
};

struct AnimState {
    std::string name;
    float length = -1; // seconds; negative: the last key's time
    bool loop = false;
    float speed = 1;
    std::vector<AnimTrack> tracks;
    std::vector<AnimSound> sounds; // default none

    float clipLength() const;
    static void describe(Describe<AnimState>& d) {
        d.type("AnimState")
            .authored("name", &AnimState::name)
            .authored("length", &AnimState::length)
            .authored("loop", &AnimState::loop)
            .authored("speed", &AnimState::speed)
            .authored("tracks", &AnimState::tracks)
            .authored("sounds", &AnimState::sounds);
    }
};

struct AnimTransition {
    std::string from = "any"; // a state's name, or "any"
    std::string to;
    std::string trigger;   // "" = none
    std::string condition; // a bool parameter, authored as "bool"; "" = none
    bool is = true;
    float exitTime = -1; // normalised time; negative = none
    static void describe(Describe<AnimTransition>& d) {
        d.type("AnimTransition")
            .authored("from", &AnimTransition::from)
            .authored("to", &AnimTransition::to)
            .authored("trigger", &AnimTransition::trigger)
            .authored("bool", &AnimTransition::condition)
            .authored("is", &AnimTransition::is)
            .authored("exitTime", &AnimTransition::exitTime);
    }
};

class AnimatorAsset {
public:
    std::vector<AnimParameter> parameters;
    std::string start; // "" = the first state
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;

    /// A transition with its names resolved to indices (-1: any state / no condition).
    struct Link {
        int from = -1, to = -1, trigger = -1, condition = -1;
        bool is = true;
        float exitTime = -1;
    };

    int stateIndex(std::string_view name) const;
    int parameterIndex(std::string_view name) const;
    int startState() const;
    /// What is wrong between the parts (unknown states and parameters, duplicate names);
    /// empty when the machine is sound. Worked out once.
    const std::vector<std::string>& problems() const;
    /// The transitions resolved (those with problems left out).
    const std::vector<Link>& links() const;

    static void describe(Describe<AnimatorAsset>& d) {
        d.type("AnimatorAsset")
            .authored("parameters", &AnimatorAsset::parameters)
            .authored("start", &AnimatorAsset::start)
            .authored("states", &AnimatorAsset::states)
            .authored("transitions", &AnimatorAsset::transitions);
    }

private:
    void resolve() const;
    mutable bool resolved_ = false;
    mutable std::vector<std::string> problems_;
    mutable std::vector<Link> links_;
};

/// A StateAnimator's machine: a path under the content folder, loaded and checked when read.
struct AnimatorRef : AssetRef<AnimatorAsset> {};

template <> struct FieldTraits<AnimatorRef> {
    static constexpr const char* expected =
        "the path of an animator file, \"animations/<name>.json\"";
    static void read(const Json& j, AnimatorRef& v, ReadContext& ctx);
    static Json write(const AnimatorRef& v, const Registry&) {
        return v.path.empty() ? Json(nullptr) : Json(v.path);
    }
    static void copy(const AnimatorRef& s, AnimatorRef& d, CloneContext&) { d = s; }
};

} // namespace pp
