// FieldTraits<F>: how each authored field type reads from JSON, writes to JSON and copies.
// Accepted JSON forms (all errors name what was expected):
//   int, float, bool, string        plain JSON values (an int field refuses 1.5)
//   Vec2 / Vec3 / Vec2i / Vec3i     [x, y] / [x, y, z] (a Vec3 also accepts [x, y])
//   Colour                          "#RRGGBB" / "#RRGGBBAA" (8-bit) or [r, g, b(, a)] floats
//   Gradient                        {"colours": [[t, colour]...], "alphas": [[t, a]...]}
//   LayerMask                       an integer of bits, or a list of layer names
//   Ease                            a curve name, "outQuad" (an enum with a name table)
//   enum classes with EnumNames<E>  a choice's name in lowerCamel ("upperLeft"); older
//                                   spellings still read, the canonical one is written
//   std::vector<X>                  a JSON list of X
//   records (types with describe)   a JSON object of their fields
//   Ref<GameObject>, Ref<C>         a path within the file ("Canvas/Panel"), "template:Name",
//                                   null; the console may give a numeric object id
//   SpriteRef, MaterialRef          a path under the content folder
//   SoundRef                        a sound's name ("merge": content/sounds/merge.ogg), null
//   Json                            any JSON, kept as is
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/content/asset_refs.h"
#include "platform/math/gradient.h"
#include "platform/math/vec.h"
#include "platform/scene/enum_names.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/tween/ease.h"

namespace pp {

/// "a number, found \"fast\"": describes a JSON value for messages.
std::string describeJson(const Json& j);
void expectError(ReadContext& ctx, std::string_view expected, const Json& found);

// ---- plain values ----

template <> struct FieldTraits<int> {
    static constexpr const char* expected = "an integer";
    static void read(const Json& j, int& v, ReadContext& ctx);
    static Json write(const int& v, const Registry&) { return v; }
    static void copy(const int& s, int& d, CloneContext&) { d = s; }
};
template <> struct FieldTraits<float> {
    static constexpr const char* expected = "a number";
    static void read(const Json& j, float& v, ReadContext& ctx);
    static Json write(const float& v, const Registry&) { return v; }
    static void copy(const float& s, float& d, CloneContext&) { d = s; }
};
template <> struct FieldTraits<double> {
    static constexpr const char* expected = "a number";
    static void read(const Json& j, double& v, ReadContext& ctx);
    static Json write(const double& v, const Registry&) { return v; }
    static void copy(const double& s, double& d, CloneContext&) { d = s; }
};
template <> struct FieldTraits<bool> {
    static constexpr const char* expected = "true or false";
    static void read(const Json& j, bool& v, ReadContext& ctx);
    static Json write(const bool& v, const Registry&) { return v; }
    static void copy(const bool& s, bool& d, CloneContext&) { d = s; }
};
template <> struct FieldTraits<std::string> {
    static constexpr const char* expected = "a string";
    static void read(const Json& j, std::string& v, ReadContext& ctx);
    static Json write(const std::string& v, const Registry&) { return v; }
    static void copy(const std::string& s, std::string& d, CloneContext&) { d = s; }
};
template <> struct FieldTraits<Json> {
    static constexpr const char* expected = "any JSON value";
    static void read(const Json& j, Json& v, ReadContext&) { v = j; }
    static Json write(const Json& v, const Registry&) { return v; }
    static void copy(const Json& s, Json& d, CloneContext&) { d = s; }
};

#define PP_VALUE_TRAITS(T, EXPECTED)                                                               \
    template <> struct FieldTraits<T> {                                                            \
        static constexpr const char* expected = EXPECTED;                                          \
        static void read(const Json& j, T& v, ReadContext& ctx);                                   \
        static Json write(const T& v, const Registry&);                                            \
        static void copy(const T& s, T& d, CloneContext&) { d = s; }                               \
    };
PP_VALUE_TRAITS(Vec2, "[x, y]")
PP_VALUE_TRAITS(Vec3, "[x, y, z] or [x, y]")
PP_VALUE_TRAITS(Vec2i, "[x, y] of integers")
PP_VALUE_TRAITS(Vec3i, "[x, y, z] of integers")
PP_VALUE_TRAITS(Colour, "a colour: \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] in 0..1")
PP_VALUE_TRAITS(Gradient,
                "a gradient: {\"colours\": [[t, colour], ...], \"alphas\": [[t, a], ...]}")
PP_VALUE_TRAITS(LayerMask, "a layer mask: an integer or a list of layer names")
PP_VALUE_TRAITS(SpriteRef, "a sprite path under the content folder")
PP_VALUE_TRAITS(MaterialRef, "a material path under the content folder")
PP_VALUE_TRAITS(SoundRef, "a sound name (the file sounds/<name>.ogg) or null")
#undef PP_VALUE_TRAITS

// ---- enums with a name table (enum_names.h) ----

template <class E> struct FieldTraits<E, std::enable_if_t<NamedEnum<E>>> {
    static inline const std::string expected = enumExpected<E>();
    static void read(const Json& j, E& v, ReadContext& ctx) {
        if (j.is_string()) {
            if (auto e = enumFromName<E>(j.get_ref<const std::string&>())) {
                v = *e;
                return;
            }
        } else if constexpr (requires { EnumNames<E>::readsIndex; }) {
            const auto& choices = EnumNames<E>::choices;
            if (EnumNames<E>::readsIndex && j.is_number_integer() && j.get<long long>() >= 0 &&
                j.get<long long>() < static_cast<long long>(choices.size())) {
                v = choices[static_cast<std::size_t>(j.get<long long>())].value;
                return;
            }
        }
        expectError(ctx, expected, j);
    }
    static Json write(const E& v, const Registry&) {
        const std::string_view name = enumName(v);
        return name.empty() ? Json(nullptr) : Json(std::string(name));
    }
    static void copy(const E& s, E& d, CloneContext&) { d = s; }
};

// ---- lists ----

template <class X> struct FieldTraits<std::vector<X>> {
    static constexpr const char* expected = "a list";
    static void read(const Json& j, std::vector<X>& v, ReadContext& ctx) {
        if (!j.is_array()) return expectError(ctx, "a list", j);
        v.clear();
        // sized first: deferred references keep pointers to the elements
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::Step s(ctx, i);
            FieldTraits<X>::read(j[i], v[i], ctx);
        }
    }
    static Json write(const std::vector<X>& v, const Registry& r) {
        Json a = Json::array();
        for (const auto& x : v)
            a.push_back(FieldTraits<X>::write(x, r));
        return a;
    }
    static void copy(const std::vector<X>& s, std::vector<X>& d, CloneContext& ctx) {
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i)
            FieldTraits<X>::copy(s[i], d[i], ctx);
    }
};

// ---- records: nested structs with their own describe ----

template <class R>
struct FieldTraits<R, std::enable_if_t<Describable<R> && !std::is_base_of_v<Component, R>>> {
    static constexpr const char* expected = "an object of fields";
    static void read(const Json& j, R& v, ReadContext& ctx) {
        if (!j.is_object()) return expectError(ctx, "an object of fields", j);
        ctx.registry().template ensure<R>().readFields(&v, j, ctx);
    }
    static Json write(const R& v, const Registry& r) { return r.tableOf<R>().writeFields(&v, r); }
    static void copy(const R& s, R& d, CloneContext& ctx) {
        ctx.registry->tableOf<R>().copyFields(&s, &d, ctx);
    }
};

// ---- references ----

template <class T> struct FieldTraits<Ref<T>> {
    static constexpr const char* expected =
        "a reference: a path within the file, \"template:Name\", or null";
    static void read(const Json& j, Ref<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        ctx.resolveRef(j, [&v](GameObject* o) -> std::string {
            if (!o) {
                v.reset();
                return {};
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                v = Ref<GameObject>(o);
                return {};
            } else {
                T* c = o->getComponent<T>();
                if (!c)
                    return "the object \"" + o->name() + "\" has no " + demangledName(typeid(T));
                v = Ref<T>(c);
                return {};
            }
        });
    }
    static Json write(const Ref<T>& v, const Registry&) {
        if constexpr (std::is_same_v<T, GameObject>)
            return refToJson(v.get());
        else
            return refToJson(v ? &v->object() : nullptr);
    }
    static void copy(const Ref<T>& s, Ref<T>& d, CloneContext& ctx) {
        if constexpr (std::is_same_v<T, GameObject>) {
            d = Ref<GameObject>(ctx.mapObject(s.get()));
        } else {
            Component* c = ctx.mapComponent(s.get());
            d = Ref<T>(static_cast<T*>(c));
        }
    }
};

} // namespace pp
