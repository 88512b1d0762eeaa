// A colour gradient over 0..1: colour keys and alpha keys, blended linearly between keys
// and held flat beyond the first and last.
#pragma once

#include <vector>

#include "platform/math/vec.h"

namespace pp {

struct Gradient {
    struct ColourKey {
        float time = 0; // 0..1
        Colour colour;  // alpha ignored; alpha comes from the alpha keys
        bool operator==(const ColourKey&) const = default;
    };
    struct AlphaKey {
        float time = 0; // 0..1
        float alpha = 1;
        bool operator==(const AlphaKey&) const = default;
    };
    std::vector<ColourKey> colourKeys; // sorted by time; empty = white
    std::vector<AlphaKey> alphaKeys;   // sorted by time; empty = opaque

    Colour evaluate(float t) const;
    bool operator==(const Gradient&) const = default;
};

/// A set of layers (bit i = layer i).
struct LayerMask {
    std::uint32_t bits = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

} // namespace pp
