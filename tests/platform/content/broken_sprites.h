// Test support: sprite files that must not pass, one of each way a sprite breaks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pp::test {

/// A small sprite that decodes.
inline std::string goodSvg() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
           R"(<rect x="0" y="0" width="40" height="20" fill="#336699"/></svg>)";
}

/// The first 24 bytes of a PNG of the given size: signature and the IHDR chunk's start.
inline std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string b("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            b += char((v >> shift) & 0xFF);
    return b + std::string("\x08\x06\0\0\0", 5) + "crc!";
}

struct BrokenSprite {
    const char* name;
    const char* file; // under the content folder
    std::string bytes;
    const char* message; // a part of the validator's message
};

inline std::vector<BrokenSprite> brokenSprites() {
    std::string noise;
    std::uint32_t x = 12345;
    for (int i = 0; i < 300; ++i) {
        x = x * 1664525u + 1013904223u;
        noise += char(x >> 24);
    }
    const std::string svg = goodSvg();
    return {
        {"random_bytes_svg", "sprites/noise.svg", noise, "not an SVG with a size"},
        {"random_bytes_png", "sprites/noise.png", noise, "not a PNG file"},
        {"truncated_svg", "sprites/cut.svg", svg.substr(0, svg.size() / 2 + 10),
         "cut short: it has no closing </svg>"},
        {"huge_svg", "sprites/huge.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="200000" height="10"></svg>)",
         "200000 x 10 px; a side may be at most 4096 px"},
        {"huge_png", "sprites/huge.png", pngHeader(60000, 60000),
         "60000 x 60000 px; a side may be at most 4096 px"},
        {"png_with_bad_data", "sprites/bad.png", pngHeader(8, 8) + noise,
         "the sprite cannot be decoded"},
    };
}

} // namespace pp::test
