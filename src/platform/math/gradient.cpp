/*
 * Evaluates a gradient with one shared key search, run separately for red, green, blue and alpha.
 */
#include "platform/math/gradient.h"

namespace pp {

namespace {
// Needs at least one key, as front() is read at once. With two keys at 0.5, t = 0.5 gives the
// first and anything later blends from the second, a hard step.
template <class Key, class Get> float sample(const std::vector<Key>& keys, float t, Get get) {
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float u = span > 0 ? (t - keys[i - 1].time) / span : 1.f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * u;
        }
    }
    return get(keys.back());
}
} // namespace

Colour Gradient::evaluate(float t) const {
    Colour c{1, 1, 1, 1};
    if (!colourKeys.empty()) {
        c.r = sample(colourKeys, t, [](const ColourKey& k) { return k.colour.r; });
        c.g = sample(colourKeys, t, [](const ColourKey& k) { return k.colour.g; });
        c.b = sample(colourKeys, t, [](const ColourKey& k) { return k.colour.b; });
    }
    if (!alphaKeys.empty()) c.a = sample(alphaKeys, t, [](const AlphaKey& k) { return k.alpha; });
    return c;
}

} // namespace pp
