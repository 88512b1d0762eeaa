/*
 * Reads the whole file, runs the cheap format checks, then decodes it once and discards the
 * surface, answering with the first problem found.
 */
#include "platform/render/sprite_check.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "platform/render/sprite_files.h"

namespace pp {

std::string spriteFileProblem(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "the sprite cannot be read";
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool svg = ext == ".svg";
    if (std::string problem = spriteFormatProblem(bytes, svg); !problem.empty()) return problem;

    Vec2i size = svg ? svgNaturalSize(bytes) : pngSize(bytes);
    // Reads straight from `bytes`, which must outlive the stream.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* s = nullptr;
    if (svg) {
        // Scales down only: 256 x 128 becomes 64 x 32, and 1024 x 4 becomes 64 x 1 thanks to the
        // floor of 1. The format check has already refused an empty size, so the division holds.
        const float k = std::min(1.f, 64.f / float(std::max(size.x, size.y)));
        s = IMG_LoadSizedSVG_RW(rw, std::max(1, int(size.x * k)), std::max(1, int(size.y * k)));
    } else {
        s = IMG_LoadPNG_RW(rw);
    }
    SDL_RWclose(rw);
    if (!s) return std::string("the sprite cannot be decoded (") + IMG_GetError() + ")";
    SDL_FreeSurface(s);
    return {};
}

} // namespace pp
