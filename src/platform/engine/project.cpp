/*
 * Turns the parsed project settings into a ProjectSettings, gathering an error for each bad entry
 * instead of stopping at the first. A setting that fails its check keeps its default while the
 * others are still read. Reading takes two passes: the first fills in everything but the collision
 * pairs, the second resolves those through the finished layer names.
 */
#include "platform/engine/project.h"

#include <algorithm>

namespace pp {

bool ProjectSettings::hasTag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Unused layers hold "", and skipping them makes a lookup of "" return -1 instead of the first
// free slot. If a name is listed twice, the lowest index wins.
int ProjectSettings::layerIndex(std::string_view name) const {
    for (int i = 0; i < 32; ++i)
        if (!layers[i].empty() && layers[i] == name) return i;
    return -1;
}

// Uppercase digits are refused: "0a1b2c3d" passes, "0A1B2C3D" does not.
bool isAdAppKey(std::string_view key) {
    if (key.size() != 8) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Always returns usable settings. Errors are appended, so those already in the list stay, and each
// carries the JSON pointer of the entry at fault, such as "/tags/2".
ProjectSettings parseProject(const nlohmann::json& j, const std::string& file,
                             std::vector<ContentError>& errors) {
    ProjectSettings p;
    auto err = [&](std::string at, std::string msg) {
        errors.push_back({file, std::move(at), std::move(msg)});
    };
    // Without an object there are no keys to walk, so the caller gets plain defaults and a single
    // error.
    if (!j.is_object()) {
        err("/", "expected an object of project settings");
        return p;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const auto& v = it.value();
        std::string at = "/" + k;
        if (k == "tags") {
            if (!v.is_array()) {
                err(at, "expected a list of tag names");
                continue;
            }
            // The file's list replaces the default tags, but "Untagged" stays first. Repeats are
            // dropped without an error: ["Player", "Untagged", "Player"] gives Untagged, Player.
            p.tags = {"Untagged"};
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string())
                    err(at + "/" + std::to_string(i), "expected a tag name");
                else if (!p.hasTag(v[i].get<std::string>()))
                    p.tags.push_back(v[i].get<std::string>());
            }
        } else if (k == "layers") {
            // The limit keeps p.layers[i] in range and matches the 32 bits of a collision mask.
            if (!v.is_array() || v.size() > 32) {
                err(at, "expected a list of at most 32 layer names (index = layer number)");
                continue;
            }
            // Clears the default names first, so layers beyond the end of a short list are
            // unnamed. A bad entry leaves its own slot empty without shifting the later ones.
            p.layers.fill("");
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string())
                    err(at + "/" + std::to_string(i), "expected a layer name (\"\" for unused)");
                else
                    p.layers[i] = v[i].get<std::string>();
            }
        } else if (k == "ignoreCollisions") {
            if (!v.is_array()) {
                err(at, "expected a list of [layer, layer] pairs that do not collide");
                continue;
            }
            // resolved after the loop: the layer names may come later in the file
        } else if (k == "fixedStep") {
            // The type test must come first, since get<double>() throws on a non-number. Zero is
            // refused because runFrame() subtracts the step from its backlog, which would then
            // never shrink.
            if (!v.is_number() || v.get<double>() <= 0 || v.get<double>() > 1)
                err(at, "expected a step in seconds, above 0 and at most 1");
            else
                p.fixedStep = v.get<float>();
        } else if (k == "gravity") {
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                err(at, "expected [x, y] in units per second squared");
            else
                p.gravity = {v[0].get<float>(), v[1].get<float>()};
        } else if (k == "referenceResolution") {
            // Whole numbers only: 1080.0 is refused, as the parser stores it as a float.
            if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() ||
                !v[1].is_number_integer() || v[0].get<int>() <= 0 || v[1].get<int>() <= 0)
                err(at, "expected [width, height] in pixels");
            else
                p.referenceResolution = {v[0].get<int>(), v[1].get<int>()};
        } else if (k == "startScene") {
            if (!v.is_string() || v.get<std::string>().empty())
                err(at, "expected a scene name");
            else
                p.startScene = v.get<std::string>();
        } else if (k == "build") {
            if (!v.is_object()) {
                err(at, "expected an object of build settings");
                continue;
            }
            for (auto b = v.begin(); b != v.end(); ++b) {
                std::string bat = at + "/" + b.key();
                // Picks the field to fill; null marks an unknown key. The same pointer later tells
                // the ad key apart, which is the one setting with a format check.
                std::string* target = b.key() == "applicationId"      ? &p.build.applicationId
                                      : b.key() == "adAppKey"         ? &p.build.adAppKey
                                      : b.key() == "privacyPolicyUrl" ? &p.build.privacyPolicyUrl
                                                                      : nullptr;
                if (!target)
                    err(bat, "unknown build setting (applicationId, adAppKey, privacyPolicyUrl)");
                else if (!b->is_string())
                    err(bat, "expected a string");
                else if (target == &p.build.adAppKey && !isAdAppKey(b->get<std::string>()))
                    // the value itself is a secret: the message never repeats it
                    err(bat, "expected 8 lowercase hexadecimal characters");
                else
                    *target = b->get<std::string>();
            }
        } else {
            err(at, "unknown project setting (tags, layers, ignoreCollisions, fixedStep, gravity, "
                    "referenceResolution, startScene, build)");
        }
    }
    // nlohmann::json walks an object's keys in sorted order, so "ignoreCollisions" comes before
    // "layers" however the file is written, and resolving it in the loop would use the default
    // names. A value that is not a list was already reported there and is skipped here.
    if (auto it = j.find("ignoreCollisions"); it != j.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            const auto& pair = (*it)[i];
            std::string at = "/ignoreCollisions/" + std::to_string(i);
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                !pair[1].is_string()) {
                err(at, "expected [layer name, layer name]");
                continue;
            }
            int a = p.layerIndex(pair[0].get<std::string>()),
                b = p.layerIndex(pair[1].get<std::string>());
            // If both names are unknown, only the first is reported. The pair is skipped whole,
            // since -1 can neither index collides nor be a shift count.
            if (a < 0 || b < 0) {
                err(at,
                    "no layer named \"" + (a < 0 ? pair[0] : pair[1]).get<std::string>() + "\"");
                continue;
            }
            // Both directions are cleared to keep the table symmetric: for layers 3 and 5,
            // collides[3] loses bit 5 and collides[5] loses bit 3. A pair naming one layer twice
            // stops that layer colliding with itself.
            p.collides[a] &= ~(1u << b);
            p.collides[b] &= ~(1u << a);
        }
    }
    return p;
}

} // namespace pp
