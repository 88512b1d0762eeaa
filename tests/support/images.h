// Small helpers of the tests that look at drawn images: where screenshots for a person go,
// and comparing a drawing with one of another size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/render/renderer.h"

namespace pp::test {

/// Screenshots for a person to look over: "screens/" in the test's folder of the build
/// (CTest runs each test there).
inline std::filesystem::path shotsFolder() {
    auto dir = std::filesystem::current_path() / "screens";
    std::filesystem::create_directories(dir);
    return dir;
}

/// `image` averaged down to `w` x `h` (each output pixel the mean of the area it covers).
inline ImageRGBA shrunk(const ImageRGBA& image, int w, int h) {
    ImageRGBA out{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    const double kx = double(image.width) / w, ky = double(image.height) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int x0 = int(x * kx), x1 = std::max(x0 + 1, int((x + 1) * kx));
            const int y0 = int(y * ky), y1 = std::max(y0 + 1, int((y + 1) * ky));
            int sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += image.pixels[(std::size_t(sy) * image.width + sx) * 4 + c];
            const int n = (x1 - x0) * (y1 - y0);
            for (int c = 0; c < 4; ++c)
                out.pixels[(std::size_t(y) * w + x) * 4 + c] = std::uint8_t((sum[c] + n / 2) / n);
        }
    return out;
}

/// The share of pixels whose colour differs by more than `tolerance` in a channel (1 for
/// images of different sizes).
inline double differingShare(const ImageRGBA& a, const ImageRGBA& b, int tolerance) {
    if (a.width != b.width || a.height != b.height) return 1;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > tolerance) {
                ++differ;
                break;
            }
    return double(differ) / double(a.pixels.size() / 4);
}

} // namespace pp::test
