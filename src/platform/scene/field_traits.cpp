#include "platform/scene/field_traits.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/content/content.h"
#include "platform/content/json_read.h"
#include "platform/engine/engine.h"
#include "platform/services/audio.h"

namespace pp {

std::string describeJson(const Json& j) {
    std::string s = jsonPrefix(j, 60);
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return s;
    case Json::value_t::string:
        return "the string " + s;
    case Json::value_t::array:
        return "a list " + s;
    case Json::value_t::object:
        return "an object " + s;
    default:
        return s;
    }
}

void expectError(ReadContext& ctx, std::string_view expected, const Json& found) {
    ctx.error("expected " + std::string(expected) + ", found " + describeJson(found));
}

void FieldTraits<int>::read(const Json& j, int& v, ReadContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        auto x = j.get<std::int64_t>();
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
            return ctx.error("the integer " + jsonPrefix(j) + " is out of range");
        v = int(x);
    } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
               std::fabs(j.get<double>()) < 2e9) {
        v = int(j.get<double>()); // 3.0 is an integer
    } else {
        expectError(ctx, expected, j);
    }
}
namespace {
// A float field holds what a float can: 1e39 would read as infinity.
bool fitsFloat(const Json& j) {
    return std::fabs(j.get<double>()) <= double(std::numeric_limits<float>::max());
}
} // namespace

void FieldTraits<float>::read(const Json& j, float& v, ReadContext& ctx) {
    if (!j.is_number()) return expectError(ctx, expected, j);
    if (!fitsFloat(j))
        return ctx.error("the number " + jsonPrefix(j) + " is out of the range of a float");
    v = j.get<float>();
}
void FieldTraits<double>::read(const Json& j, double& v, ReadContext& ctx) {
    if (j.is_number())
        v = j.get<double>();
    else
        expectError(ctx, expected, j);
}
void FieldTraits<bool>::read(const Json& j, bool& v, ReadContext& ctx) {
    if (j.is_boolean())
        v = j.get<bool>();
    else
        expectError(ctx, expected, j);
}
void FieldTraits<std::string>::read(const Json& j, std::string& v, ReadContext& ctx) {
    if (j.is_string())
        v = j.get<std::string>();
    else
        expectError(ctx, expected, j);
}

namespace {
bool numbers(const Json& j, std::size_t minN, std::size_t maxN, float* out, bool integers) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        if (integers && !j[i].is_number_integer()) return false;
        if (!fitsFloat(j[i])) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

void FieldTraits<Vec2>::read(const Json& j, Vec2& v, ReadContext& ctx) {
    float n[2];
    if (!numbers(j, 2, 2, n, false)) return expectError(ctx, expected, j);
    v = {n[0], n[1]};
}
Json FieldTraits<Vec2>::write(const Vec2& v, const Registry&) {
    return {v.x, v.y};
}

void FieldTraits<Vec3>::read(const Json& j, Vec3& v, ReadContext& ctx) {
    float n[3] = {0, 0, 0};
    if (!numbers(j, 2, 3, n, false)) return expectError(ctx, expected, j);
    v = {n[0], n[1], n[2]};
}
Json FieldTraits<Vec3>::write(const Vec3& v, const Registry&) {
    return {v.x, v.y, v.z};
}

void FieldTraits<Vec2i>::read(const Json& j, Vec2i& v, ReadContext& ctx) {
    float n[2];
    if (!numbers(j, 2, 2, n, true)) return expectError(ctx, expected, j);
    v = {int(n[0]), int(n[1])};
}
Json FieldTraits<Vec2i>::write(const Vec2i& v, const Registry&) {
    return {v.x, v.y};
}

void FieldTraits<Vec3i>::read(const Json& j, Vec3i& v, ReadContext& ctx) {
    float n[3];
    if (!numbers(j, 3, 3, n, true)) return expectError(ctx, expected, j);
    v = {int(n[0]), int(n[1]), int(n[2])};
}
Json FieldTraits<Vec3i>::write(const Vec3i& v, const Registry&) {
    return {v.x, v.y, v.z};
}

void FieldTraits<Colour>::read(const Json& j, Colour& v, ReadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            int b[4] = {0, 0, 0, 255};
            bool ok = true;
            for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    b[i] = hi * 16 + lo;
            }
            if (ok) {
                v = Colour::rgba8(std::uint8_t(b[0]), std::uint8_t(b[1]), std::uint8_t(b[2]),
                                  std::uint8_t(b[3]));
                return;
            }
        }
        return expectError(ctx, expected, j);
    }
    float n[4] = {1, 1, 1, 1};
    if (!numbers(j, 3, 4, n, false)) return expectError(ctx, expected, j);
    v = {n[0], n[1], n[2], n[3]};
}
Json FieldTraits<Colour>::write(const Colour& v, const Registry&) {
    return {v.r, v.g, v.b, v.a};
}

void FieldTraits<Gradient>::read(const Json& j, Gradient& v, ReadContext& ctx) {
    if (!j.is_object()) return expectError(ctx, expected, j);
    v = {};
    for (auto it = j.begin(); it != j.end(); ++it) {
        ReadContext::Step step(ctx, it.key());
        if (it.key() == "colours") {
            if (!it->is_array()) return expectError(ctx, "a list of [time, colour]", *it);
            for (std::size_t i = 0; i < it->size(); ++i) {
                ReadContext::Step s(ctx, i);
                const Json& k = (*it)[i];
                if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
                    expectError(ctx, "[time, colour]", k);
                    continue;
                }
                Gradient::ColourKey key;
                key.time = k[0].get<float>();
                ReadContext::Step s2(ctx, std::size_t(1));
                FieldTraits<Colour>::read(k[1], key.colour, ctx);
                v.colourKeys.push_back(key);
            }
        } else if (it.key() == "alphas") {
            if (!it->is_array()) return expectError(ctx, "a list of [time, alpha]", *it);
            for (std::size_t i = 0; i < it->size(); ++i) {
                ReadContext::Step s(ctx, i);
                float n[2];
                if (!numbers((*it)[i], 2, 2, n, false)) {
                    expectError(ctx, "[time, alpha]", (*it)[i]);
                    continue;
                }
                v.alphaKeys.push_back({n[0], n[1]});
            }
        } else {
            ctx.error("a gradient has \"colours\" and \"alphas\", not \"" + it.key() + "\"");
        }
    }
    std::sort(v.colourKeys.begin(), v.colourKeys.end(),
              [](auto& a, auto& b) { return a.time < b.time; });
    std::sort(v.alphaKeys.begin(), v.alphaKeys.end(),
              [](auto& a, auto& b) { return a.time < b.time; });
}
Json FieldTraits<Gradient>::write(const Gradient& v, const Registry& r) {
    Json c = Json::array(), a = Json::array();
    for (auto& k : v.colourKeys)
        c.push_back({k.time, FieldTraits<Colour>::write(k.colour, r)});
    for (auto& k : v.alphaKeys)
        a.push_back({k.time, k.alpha});
    return {{"colours", c}, {"alphas", a}};
}

void FieldTraits<LayerMask>::read(const Json& j, LayerMask& v, ReadContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        auto x = j.get<std::int64_t>();
        if (x < 0 || x > 0xFFFFFFFFll) return ctx.error("a layer mask must fit in 32 bits");
        v.bits = std::uint32_t(x);
        return;
    }
    if (!j.is_array()) return expectError(ctx, expected, j);
    v.bits = 0;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::Step s(ctx, i);
        if (!j[i].is_string()) {
            expectError(ctx, "a layer name", j[i]);
            continue;
        }
        int layer = ctx.engine() ? ctx.engine()->project().layerIndex(j[i].get<std::string>()) : -1;
        if (layer < 0) {
            ctx.error("no layer named \"" + j[i].get<std::string>() + "\" in project.json");
            continue;
        }
        v.bits |= 1u << layer;
    }
}
Json FieldTraits<LayerMask>::write(const LayerMask& v, const Registry&) {
    return v.bits;
}

namespace {
template <class R> void readFileRef(const Json& j, R& v, ReadContext& ctx, std::string_view what) {
    if (j.is_null()) {
        v.path.clear();
        return;
    }
    if (!j.is_string()) return expectError(ctx, what, j);
    v.path = j.get<std::string>();
    if (v.path.empty()) return;
    if (v.path.find("..") != std::string::npos || v.path.front() == '/')
        return ctx.error("\"" + v.path + "\" must be a path inside the content folder");
    if (ctx.engine() && !ctx.engine()->content().exists(v.path))
        ctx.error("no file \"" + v.path + "\" in the content folder");
}
} // namespace

void FieldTraits<SpriteRef>::read(const Json& j, SpriteRef& v, ReadContext& ctx) {
    readFileRef(j, v, ctx, expected);
}
Json FieldTraits<SpriteRef>::write(const SpriteRef& v, const Registry&) {
    return v.path.empty() ? Json(nullptr) : Json(v.path);
}
void FieldTraits<MaterialRef>::read(const Json& j, MaterialRef& v, ReadContext& ctx) {
    readFileRef(j, v, ctx, expected);
}
Json FieldTraits<MaterialRef>::write(const MaterialRef& v, const Registry&) {
    return v.path.empty() ? Json(nullptr) : Json(v.path);
}

void FieldTraits<SoundRef>::read(const Json& j, SoundRef& v, ReadContext& ctx) {
    if (j.is_null()) {
        v.name.clear();
        return;
    }
    if (!j.is_string()) return expectError(ctx, expected, j);
    v.name = j.get<std::string>();
    if (std::string problem = soundNameProblem(v.name); !problem.empty())
        return ctx.error("\"" + v.name + "\": " + problem);
    if (!v.name.empty() && ctx.engine() && !ctx.engine()->content().exists(soundFile(v.name)))
        ctx.error("sound \"" + v.name + "\": no file \"" + soundFile(v.name) +
                  "\" in the content folder");
}
Json FieldTraits<SoundRef>::write(const SoundRef& v, const Registry&) {
    return v.name.empty() ? Json(nullptr) : Json(v.name);
}

std::string SpriteRef::name() const {
    return std::filesystem::path(path).stem().string();
}
std::string MaterialRef::name() const {
    return std::filesystem::path(path).stem().string();
}

} // namespace pp
