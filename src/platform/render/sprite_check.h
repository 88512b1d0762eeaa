// The validator's check of a sprite file: it must pass the format checks of sprite_files.h
// and decode with the loader the renderer uses. Touches SDL_image, nothing else of SDL.
#pragma once

#include <filesystem>
#include <string>

namespace pp {

/// What makes the sprite file at `file` (an .svg or a .png) unusable, "" when it decodes.
/// An SVG is rasterized small, so the check costs little whatever its size.
std::string spriteFileProblem(const std::filesystem::path& file);

} // namespace pp
