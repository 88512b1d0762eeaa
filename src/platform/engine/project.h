// Project settings from content/project.json: tags, the 32 named layers and their
// collision matrix, physics settings, the reference resolution, the start scene and the
// build settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/vec.h"
#include "platform/scene/registry.h"

namespace pp {

struct BuildSettings {
    std::string applicationId = "com.pocketphone.game"; // store identifier
    std::string adAppKey;         // ad-mediation key: never logged or journaled
    std::string privacyPolicyUrl; // shown from the settings panel
};

struct ProjectSettings {
    std::vector<std::string> tags{"Untagged"};
    std::array<std::string, 32> layers{"Default"}; // "" = unnamed
    /// collides[i] bit j: layers i and j collide. Symmetric. Default: all collide.
    std::array<std::uint32_t, 32> collides;
    float fixedStep = 0.02f;               // seconds
    Vec2 gravity{0, -9.81f};               // world units per second squared
    Vec2i referenceResolution{1080, 1920}; // interface canvas, pixels
    std::string startScene = "MainScene";
    BuildSettings build;

    ProjectSettings() { collides.fill(0xFFFFFFFFu); }

    bool hasTag(std::string_view tag) const;
    /// Layer index by name, or -1.
    int layerIndex(std::string_view name) const;
    bool layersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((collides[a] >> b) & 1u);
    }
    /// Row of the collision matrix: the layers that `layer` collides with.
    std::uint32_t collisionMask(int layer) const {
        return layer >= 0 && layer < 32 ? collides[layer] : 0;
    }
};

/// The ad-mediation key's form: 8 lowercase hexadecimal characters.
bool isAdAppKey(std::string_view key);

/// Reads project.json; errors go to `errors`, and defaults stand in for bad values.
ProjectSettings parseProject(const nlohmann::json& j, const std::string& file,
                             std::vector<ContentError>& errors);

} // namespace pp
