// Authored references to art and data files in the content folder.
#pragma once

#include <string>

namespace pp {

/// A sprite: an SVG or PNG under the content folder. Its name is the file's base name
/// ("sprites/ui/star.svg" -> "star"), readable at run time as authored art often is.
struct SpriteRef {
    std::string path; // relative to the content folder; empty = no sprite
    std::string name() const;
    bool empty() const { return path.empty(); }
    bool operator==(const SpriteRef&) const = default;
};

/// A material for the few 3D objects: a colour record file under content/materials/.
struct MaterialRef {
    std::string path; // relative to the content folder; empty = none
    std::string name() const;
    bool empty() const { return path.empty(); }
    bool operator==(const MaterialRef&) const = default;
};

/// A sound effect or music loop by name: the file content/sounds/<name>.ogg, played through
/// the audio service (platform/services/audio.h). Authored as the name, or null for none.
struct SoundRef {
    std::string name; // empty = no sound
    bool empty() const { return name.empty(); }
    bool operator==(const SoundRef&) const = default;
};

/// A shared data asset of record type T, loaded once per path for the whole process (see
/// Content::asset). Writes into it are seen by every later reader; nothing goes back to disk.
template <class T> struct AssetRef {
    std::string path;
    T* asset = nullptr; // owned by the content cache, lives for the process
    T* get() const { return asset; }
    T* operator->() const { return asset; }
    explicit operator bool() const { return asset != nullptr; }
};

} // namespace pp
