// Content: the game's data files, parsed once and kept for the whole process.
//
//   content/project.json              project settings (engine/project.h)
//   content/scenes/<Name>.json        {"objects": [object, ...]}
//   content/levels/<kind>/<x>.json    one object (a level), included by scenes
//   content/templates/<Name>.json     one object, copied at run time
//   content/<asset folder>/...json    records of a registered type (dialogue graphs, ...)
//
// An object: {"name", "tag", "layer", "active", "position", "rotation", "scale",
// "keepAcrossLoads", "components": [{"type": "Lock", "enabled": true, <fields>}],
// "children": [...]}. References are paths within the file ("Canvas/WinScreen", first match
// in child order; an included file's paths start at its own root) or "template:Name"
// (optionally "template:Name/Child").
//
// An include puts the object of another file here, and may vary it without a copy:
//   {"include": "templates/LostScreen.json",       a path inside the content folder
//    "name": "LostScreen", "active": false,          the included object's own keys
//    "overrides": {                                  by object path below the included object
//      "Card/Subtitle": {"TextLabel": {"text": "No move left on the board"}},
//      "Card/ShowAddContinue": {"name": "Next", "scale": [1, 1, 1],
//                               "Button": {"onClick": [...]}, "tryagainButton": null},
//      "Card/ShowAddContinue/Icon": null,
//      "": {"UiRect": {"size": [0, 0]}}}}
// - The include's own keys are any of name, tag, layer, active, keepAcrossLoads, position,
//   rotation and scale: they replace the included object's.
// - An override's path names objects as the included file does ("" is the included object
//   itself; a child of a nested include is reached through it: "Card/Hoop/Rim"). Its value
//   is an object of own keys (as above) and components by type: the object's first
//   component of that type takes the fields given ("enabled" too), each replacing the file's
//   value whole (a list is replaced, not merged). null removes a component, or the object
//   the path names (never the included object itself). Overrides add nothing: new objects
//   go beside the include.
// - References in an override's values are paths of the file that holds the override; the
//   included file's own references are found before its overrides apply, so they reach an
//   object the overrides rename (and read as empty when they remove it).
// - Every path is found before anything changes; values are then read, removals come last.
//   Errors name the including file and the override's JSON path ("/overrides/Card~1Title/
//   TextLabel/text"): an unknown object path (listing the children there), a component the
//   object lacks, an unknown field, a value of the wrong type.
// Include paths are relative to the content folder, with no "..", "." or empty part and no
// leading "/": anything else is refused before a file is opened. A file included many times
// is read once per load and reports each of its errors once.
//
// A list of objects is written once, as the ordered children of one object: the main
// scene's level list is the children of "Levels" (an inactive include per placement, named
// for it), which its GameManager's "levelList" names; nothing else repeats the list.
//
// Scenes and templates are parsed into prototypes: detached object trees that never get
// hooks. A scene load copies its prototype (sealed inactive parts, such as the levels of a
// list, as placeholders copied on demand: see game_object.h); a template copy copies the
// live template, so a change made to a template at run time is seen by every later copy
// (never saved to disk).
// A file with any error yields nothing: no half-built scene. One exception keeps a broken
// level from blanking the game: an inactive include of a file under levels/ (an entry of a
// level list) that has errors loads as a stand-in, an empty inactive object of the same
// name carrying a ContentFault; the errors are logged (and `validate` reports them).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/field_traits.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace pp {

class Engine;

/// Stands in for an inactive include of a level file that could not be read (see the top):
/// the rest of the scene loads, and whoever activates the entry can tell the player.
class ContentFault final : public Component {
public:
    std::string file;    // the included file
    std::string problem; // its first error: file, JSON path, message

    // authored only so that copies keep them: the loader makes these, authors do not
    static void describe(Describe<ContentFault>& d) {
        d.type("ContentFault")
            .authored("file", &ContentFault::file)
            .authored("problem", &ContentFault::problem);
    }
};

/// The largest content file read (the shipped ones are at most ~100 kB): a file beyond it
/// is an error, not minutes of parsing.
inline constexpr std::size_t kMaxContentFileBytes = 8u << 20;

/// Where a component's values were authored, so that the validator reports a broken rule
/// at the file and JSON path holding the value: its entry (in an included file's own file,
/// not the scene's), and the overrides of a varied include that set some of its fields.
struct ComponentOrigin {
    struct Place {
        std::string file;
        std::string jsonPath;
    };
    Place entry;                          // "/children/2/components/0" in its file
    std::vector<std::string> keys;        // the keys the entry gives
    std::optional<Place> override;        // ".../overrides/Card/Title/TextLabel", the last
    std::map<std::string, Place> fieldAt; // fields set by overrides, the last one's place
};
using ComponentOrigins = std::unordered_map<const Component*, ComponentOrigin>;

struct ScenePrototype {
    std::string name;
    std::vector<std::unique_ptr<GameObject>> roots;
};

class Content {
public:
    Content(Engine& engine, std::filesystem::path dir);
    ~Content();

    const std::filesystem::path& dir() const { return dir_; }
    bool exists(const std::string& relativePath) const;

    /// The parsed scene, parsed on first use; nullptr (errors logged) when missing or bad.
    const ScenePrototype* scene(const std::string& name);
    /// The live template object of content/templates/<name>.json; nullptr when bad.
    GameObject* templateObject(const std::string& name);
    /// The shared instance of a record asset at `path` (relative to the content folder,
    /// ".json" optional), loaded on first use; nullptr (logged) when missing or bad.
    template <class T> T* asset(const std::string& path);

    /// Parses one object file (a level or a template) into a detached tree, for the
    /// validator and tests. Errors are appended.
    std::unique_ptr<GameObject> parseObjectFile(const std::string& relativePath,
                                                std::vector<ContentError>& errors);
    /// Parses one scene file into a prototype that is not kept (the formatter, tests).
    std::unique_ptr<ScenePrototype> parseSceneFile(const std::string& relativePath,
                                                   std::vector<ContentError>& errors);
    /// Loads every file of the content folder and returns every error (the validator).
    std::vector<ContentError> validateAll();

    /// The text of a file ("" when missing).
    std::string readText(const std::string& relativePath) const;
    /// Reads a JSON file through the bounded reader (json_read.h): errors name line, column
    /// and JSON path; a file larger than kMaxContentFileBytes is refused. nullopt on failure.
    std::optional<Json> readJson(const std::string& relativePath,
                                 std::vector<ContentError>& errors) const;

private:
    struct AssetSlot {
        std::shared_ptr<void> value;
        std::type_index type = typeid(void);
        bool failed = false;
    };
    void* loadAsset(const std::string& path, const TypeInfo& type, std::type_index t);
    std::unique_ptr<ScenePrototype> parseScene(const std::string& name, const Json& j,
                                               const std::string& file,
                                               std::vector<ContentError>& errors,
                                               ComponentOrigins* origins = nullptr);
    std::unique_ptr<GameObject> parseObject(const std::string& relativePath,
                                            std::vector<ContentError>& errors,
                                            ComponentOrigins* origins);

    Engine& engine_;
    Registry& registry_;
    std::filesystem::path dir_;
    std::map<std::string, std::unique_ptr<ScenePrototype>> scenes_;
    std::set<std::string> badScenes_;
    std::map<std::string, std::unique_ptr<GameObject>> templates_;
    std::set<std::string> loadingTemplates_; // cycle guard
    std::set<std::string> badTemplates_;
    std::map<std::string, AssetSlot> assets_;
};

template <class T> T* Content::asset(const std::string& path) {
    return static_cast<T*>(loadAsset(path, registry_.ensure<T>(), typeid(T)));
}

/// Asset references read as a path and load through the engine's content cache.
/// The engine's content cache, for codecs that load assets while reading.
Content& contentOf(ReadContext& ctx);

template <class T> struct FieldTraits<AssetRef<T>> {
    static constexpr const char* expected = "an asset path under the content folder";
    static void read(const Json& j, AssetRef<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        if (!j.is_string()) return expectError(ctx, expected, j);
        v.path = j.get<std::string>();
        v.asset = contentOf(ctx).template asset<T>(v.path);
        if (!v.asset)
            ctx.error("the asset \"" + v.path + "\" could not be loaded (see the lines above)");
    }
    static Json write(const AssetRef<T>& v, const Registry&) {
        return v.path.empty() ? Json(nullptr) : Json(v.path);
    }
    static void copy(const AssetRef<T>& s, AssetRef<T>& d, CloneContext&) { d = s; }
};

} // namespace pp
