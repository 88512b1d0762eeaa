/*
 * Reads animation tracks and state machines from JSON, writes tracks back, and samples a track at
 * a given time. Each key's value is stored as four floats whatever its property, so reading and
 * writing switch on the property, while sampling treats only Active apart. States, transitions and
 * parameters refer to one another by name; resolve() checks those names and turns them into
 * indices on the first call to problems() or links(). Its results are kept, so the authored
 * members must be complete before that call. Reading an AnimatorRef loads the asset and makes that
 * call, which puts the machine's problems among the errors of whoever names it.
 */
#include "platform/anim/animator_asset.h"

#include <algorithm>
#include <array>
#include <set>

namespace pp {

namespace {

constexpr std::string_view kAnyState = "any";

const char* valueExpected(AnimProperty p) {
    switch (p) {
    case AnimProperty::Position:
        return "a position [x, y] or [x, y, z]";
    case AnimProperty::Rotation:
        return "a z angle in degrees";
    case AnimProperty::Rotation3D:
        return "Euler angles [x, y, z] in degrees";
    case AnimProperty::Scale:
        return "a scale [x, y] or [x, y, z]";
    case AnimProperty::Colour:
        return FieldTraits<Colour>::expected;
    case AnimProperty::Alpha:
        return "an alpha (a number)";
    case AnimProperty::Active:
        return "true or false";
    }
    return "a value";
}

// One key's value, by property; false (reported) when it does not fit.
bool readValue(const Json& j, AnimProperty p, float out[4], ReadContext& ctx) {
    // Checks the whole array before writing, so a bad element leaves out as it was. With lo 2 and
    // hi 3, [4, 5] passes and sets only out[0] and out[1].
    auto numbers = [&](std::size_t lo, std::size_t hi) {
        if (!j.is_array() || j.size() < lo || j.size() > hi) return false;
        for (const Json& x : j)
            if (!x.is_number()) return false;
        for (std::size_t i = 0; i < j.size(); ++i)
            out[i] = j[i].get<float>();
        return true;
    };
    bool ok = false;
    switch (p) {
    case AnimProperty::Position:
        // The default z goes in first because numbers() overwrites it only when a third element is
        // given: [0, 40] becomes 0, 40, 0.
        out[2] = 0;
        ok = numbers(2, 3);
        break;
    case AnimProperty::Scale:
        // A two-element scale keeps z at 1, which leaves depth unscaled where 0 would flatten it.
        out[2] = 1;
        ok = numbers(2, 3);
        break;
    case AnimProperty::Rotation3D:
        ok = numbers(3, 3);
        break;
    case AnimProperty::Rotation:
    case AnimProperty::Alpha:
        ok = j.is_number();
        if (ok) out[0] = j.get<float>();
        break;
    case AnimProperty::Active:
        ok = j.is_boolean();
        if (ok) out[0] = j.get<bool>() ? 1.f : 0.f;
        break;
    case AnimProperty::Colour: {
        // The colour reader reports its own errors, so a changed error count is the sign of
        // failure. Returning from here avoids a second message from the check below the switch.
        const std::size_t before = ctx.errorCount();
        Colour c;
        FieldTraits<Colour>::read(j, c, ctx);
        if (ctx.errorCount() != before) return false;
        out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        return true;
    }
    }
    if (!ok) expectError(ctx, valueExpected(p), j);
    return ok;
}

// The inverse of readValue. Vectors are written with three elements even if authored with two, so
// [0, 40] comes back as [0, 40, 0], which readValue also accepts.
Json writeValue(const AnimKey& k, AnimProperty p) {
    switch (p) {
    case AnimProperty::Position:
    case AnimProperty::Scale:
    case AnimProperty::Rotation3D:
        return Json::array({k.value[0], k.value[1], k.value[2]});
    case AnimProperty::Rotation:
    case AnimProperty::Alpha:
        return k.value[0];
    case AnimProperty::Active:
        return k.value[0] >= 0.5f;
    case AnimProperty::Colour:
        return Json::array({k.value[0], k.value[1], k.value[2], k.value[3]});
    }
    return nullptr;
}

} // namespace

// A value with no entry in EnumNames gives "?", so messages and written files never get an empty
// name.
std::string_view animPropertyName(AnimProperty p) {
    const std::string_view name = enumName(p);
    return name.empty() ? "?" : name;
}

// ============================================================================
// [SECTION] Tracks
// ============================================================================

void AnimTrack::evaluate(float time, float out[4]) const {
    // A track without keys leaves out untouched, so the caller must have put a usable value there.
    if (keys.empty()) return;
    if (property == AnimProperty::Active) {
        // stepped: the last key at or before the time
        const AnimKey* at = &keys.front();
        // Active is not blended, since a value between 0 and 1 has no meaning for it. With keys
        // true at 0 and false at 0.5, time 0.4 gives 1 and time 0.5 gives 0. Before the first key
        // the first one holds, and only out[0] is written.
        for (const AnimKey& k : keys)
            if (k.time <= time) at = &k;
        out[0] = at->value[0];
        return;
    }
    // Returning at or beyond either end key also means the search below has a key on both sides of
    // the time, which next - 1 and *next rely on.
    if (time <= keys.front().time) {
        std::copy(keys.front().value, keys.front().value + 4, out);
        return;
    }
    if (time >= keys.back().time) {
        std::copy(keys.back().value, keys.back().value + 4, out);
        return;
    }
    // Finds the first key later than the time, so a time exactly on a key starts the segment after
    // it. Where two keys share a time, the later one in the list wins, which allows a sudden jump.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimKey& k) { return t < k.time; });
    const AnimKey& b = *next;
    const AnimKey& a = *(next - 1);
    const float span = b.time - a.time;
    // With keys 0 at 0 s and 40 at 0.5 s, time 0.125 is a quarter of the span, so a linear ease
    // gives 10. The test on span keeps the division away from zero.
    const float f = span > 0 ? evaluateEase(ease, (time - a.time) / span) : 1;
    for (int i = 0; i < 4; ++i)
        out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
}

void FieldTraits<AnimTrack>::read(const Json& j, AnimTrack& v, ReadContext& ctx) {
    if (!j.is_object()) return expectError(ctx, expected, j);
    // Unknown members are reported but do not end the read, so one pass can show several mistakes
    // in a track.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "property" && it.key() != "ease" &&
            it.key() != "keys") {
            ReadContext::Step s(ctx, it.key());
            ctx.error("a track has no \"" + it.key() + "\" (it has target, property, ease, keys)");
        }
    if (auto t = j.find("target"); t != j.end()) {
        ReadContext::Step s(ctx, "target");
        FieldTraits<std::string>::read(*t, v.target, ctx);
    }
    if (auto e = j.find("ease"); e != j.end()) {
        ReadContext::Step s(ctx, "ease");
        FieldTraits<Ease>::read(*e, v.ease, ctx);
    }
    // A missing property is passed on as null, so the enum reader deals with it under the same
    // step as a wrong one.
    auto p = j.find("property");
    {
        ReadContext::Step s(ctx, "property");
        const std::size_t before = ctx.errorCount();
        FieldTraits<AnimProperty>::read(p != j.end() ? *p : Json(), v.property, ctx);
        if (ctx.errorCount() != before) return; // the keys cannot be read without it
    }
    auto k = j.find("keys");
    ReadContext::Step s(ctx, "keys");
    if (k == j.end() || !k->is_array() || k->empty())
        return expectError(ctx, "a list of keys [[time, value], ...]", k != j.end() ? *k : Json());
    // Replaces the keys of a track that already had some, and lets the order check below compare
    // only with keys from this read.
    v.keys.clear();
    for (std::size_t i = 0; i < k->size(); ++i) {
        ReadContext::Step si(ctx, i);
        const Json& kj = (*k)[i];
        if (!kj.is_array() || kj.size() != 2 || !kj[0].is_number()) {
            expectError(ctx, std::string("a key [time, value] with ") + valueExpected(v.property),
                        kj);
            continue;
        }
        AnimKey key;
        key.time = kj[0].get<float>();
        // Order matters because evaluate() searches by halves and endTime() trusts the last key.
        // Equal times are allowed. The comparison is with the last accepted key: in 0, 0.5, 0.3,
        // 0.4 both 0.3 and 0.4 are refused.
        if (key.time < 0 || (!v.keys.empty() && key.time < v.keys.back().time)) {
            ctx.error("key times must be at least 0 and in order (found " + kj[0].dump() + ")");
            continue;
        }
        // Index 1 is the value's place in the [time, value] pair, so an error points at the value
        // itself.
        ReadContext::Step sv(ctx, 1);
        if (readValue(kj[1], v.property, key.value, ctx)) v.keys.push_back(key);
    }
}

Json FieldTraits<AnimTrack>::write(const AnimTrack& v, const Registry&) {
    Json keys = Json::array();
    for (const AnimKey& k : v.keys)
        keys.push_back(Json::array({k.time, writeValue(k, v.property)}));
    return {{"target", v.target},
            {"property", std::string(animPropertyName(v.property))},
            {"ease", std::string(easeName(v.ease))},
            {"keys", keys}};
}

// ============================================================================
// [SECTION] The machine
// ============================================================================

float AnimState::clipLength() const {
    // A length of 0 counts as given; only a negative one falls through to the tracks. Tracks
    // ending at 0.5 and 1 give 1, and no tracks give 0. Sounds do not lengthen the clip.
    if (length >= 0) return length;
    float end = 0;
    for (const AnimTrack& t : tracks)
        end = std::max(end, t.endTime());
    return end;
}

// Returns the first match, or -1, so of two states with one name only the earlier can be reached
// by name.
int AnimatorAsset::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

int AnimatorAsset::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

// An unknown start name falls back to the first state, and resolve() reports it. Only a machine
// without states gives -1.
int AnimatorAsset::startState() const {
    if (states.empty()) return -1;
    const int i = start.empty() ? 0 : stateIndex(start);
    return i < 0 ? 0 : i;
}

const std::vector<std::string>& AnimatorAsset::problems() const {
    resolve();
    return problems_;
}

const std::vector<AnimatorAsset::Link>& AnimatorAsset::links() const {
    resolve();
    return links_;
}

// Const because it fills only the mutable caches. It runs once, so later changes to the states,
// parameters or transitions are not seen.
void AnimatorAsset::resolve() const {
    if (resolved_) return;
    resolved_ = true;
    if (states.empty()) problems_.push_back("an animator needs at least one state");
    std::set<std::string> seen;
    for (const AnimState& s : states) {
        // "any" is reserved because a transition's "from" reads it as a wildcard.
        if (s.name.empty() || s.name == kAnyState)
            problems_.push_back("a state needs a name other than \"\" and \"any\"");
        else if (!seen.insert(s.name).second)
            problems_.push_back("two states are named \"" + s.name + "\"");
    }
    // States and parameters are looked up separately, so a state and a parameter may share a name.
    seen.clear();
    for (const AnimParameter& p : parameters)
        if (p.name.empty())
            problems_.push_back("a parameter needs a name");
        else if (!seen.insert(p.name).second)
            problems_.push_back("two parameters are named \"" + p.name + "\"");
    if (!start.empty() && stateIndex(start) < 0)
        problems_.push_back("the start state \"" + start + "\" is not a state");

    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimTransition& t = transitions[i];
        const std::string at = "transition " + std::to_string(i) + ": ";
        // The count tells below whether this transition added a problem. A faulty one gets no
        // link, so link indices can differ from transition indices: if transition 1 is dropped,
        // transition 2 becomes link 1. The order is kept.
        const std::size_t before = problems_.size();
        Link link;
        link.is = t.is;
        link.exitTime = t.exitTime;
        // "any" leaves link.from at -1, the same value a failed lookup gives. The failed lookup is
        // reported and its link dropped, so -1 in a stored link means only "any".
        if (t.from != kAnyState) {
            link.from = stateIndex(t.from);
            if (link.from < 0)
                problems_.push_back(at + "\"from\" names no state \"" + t.from + "\"");
        }
        link.to = stateIndex(t.to);
        if (link.to < 0) problems_.push_back(at + "\"to\" names no state \"" + t.to + "\"");
        auto param = [&](const std::string& name, ParameterKind kind, const char* key) {
            // An empty name means the condition is not used, which is no problem and gives -1.
            if (name.empty()) return -1;
            const int p = parameterIndex(name);
            if (p < 0 || parameters[std::size_t(p)].kind != kind)
                problems_.push_back(at + "\"" + key + "\" names no " +
                                    (kind == ParameterKind::Trigger ? "trigger" : "bool") +
                                    " parameter \"" + name + "\"");
            return p;
        };
        link.trigger = param(t.trigger, ParameterKind::Trigger, "trigger");
        link.condition = param(t.condition, ParameterKind::Bool, "bool");
        // Without this a transition with no condition would hold at once. It waits for one full
        // pass of the clip instead.
        if (link.trigger < 0 && link.condition < 0 && link.exitTime < 0) link.exitTime = 1;
        if (problems_.size() == before) links_.push_back(link);
    }
}

void FieldTraits<AnimatorRef>::read(const Json& j, AnimatorRef& v, ReadContext& ctx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string()) return expectError(ctx, expected, j);
    v.path = j.get<std::string>();
    v.asset = contentOf(ctx).asset<AnimatorAsset>(v.path);
    if (!v.asset)
        return ctx.error("the animator \"" + v.path +
                         "\" could not be loaded (see the lines above)");
    // The problems are cached in the shared asset but reported for each reference read, and
    // v.asset stays set even when there are some.
    for (const std::string& p : v.asset->problems())
        ctx.error(v.path + ": " + p);
}

} // namespace pp
