// The canonical form of content files (see format.h). Index:
//   [SECTION] Defaults  whether a field's authored value reads to its type's default
//   [SECTION] Shape     objects, includes, components and records into canonical key order
//   [SECTION] Layout    the JSON text: indentation and one-line number lists
//   [SECTION] Files     which files are covered, and the whole-folder run
#include "platform/content/format.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/scene/field_traits.h"

namespace pp {

namespace fs = std::filesystem;

namespace {

// Authored order matters where no type gives one (values inside fields): keep it.
using OJson = nlohmann::ordered_json;

// ============================================================================
// [SECTION] Defaults
// ============================================================================

// Fresh instances of component and record types, and what each writes for its fields.
class Defaults {
public:
    // All instances made here live on one detached holder, which Defaults owns, so the instances
    // must not outlive this object.
    explicit Defaults(Engine& engine)
        : engine_(engine), holder_(engine.scene().createDetached("Defaults")) {}

    // What a fresh instance of `type` writes, worked out on the first request and then cached by
    // the address of its TypeInfo. The returned reference survives later calls because std::map
    // does not move its entries.
    const Json& written(const TypeInfo& type) {
        auto it = written_.find(&type);
        if (it != written_.end()) return it->second;
        Instance d = fresh(type);
        return written_[&type] = type.writeFields(d.self, engine_.registry());
    }

    /// True when `value` of field `f` reads to what a fresh instance holds. A reference is a
    /// default only when it names nothing (its target cannot be looked up here).
    bool readsAsDefault(const TypeInfo& type, const FieldInfo& f, const Json& value) {
        // Two tests in turn: the authored JSON against the default's JSON, then, if they differ,
        // the value read into a fresh instance and written back. The second catches another
        // spelling of the same value.
        const Json& all = written(type);
        auto d = all.find(f.name);
        // A field missing from the written form gets a null default, so an authored null matches
        // it on the next line.
        const Json def = d != all.end() ? *d : Json();
        // nlohmann compares numbers by value across integer and float, so an authored 1 matches a
        // default of 1.0 here without running a setter.
        if (value == def) return true;
        Instance t = fresh(type);
        std::vector<ContentError> errors;
        bool reference = false;
        ReadContext ctx = context(errors, reference);
        f.read(t.self, value, ctx);
        // A read error or a reference that names something means "not a default", so the field
        // stays in the file when there is doubt.
        return errors.empty() && !reference && f.write(t.self, engine_.registry()) == def;
    }

    /// True when `a` and `b` (two forms of one component or record) read to the same fields:
    /// the guard against setters that read one field through another.
    bool sameFields(const TypeInfo& type, const Json& a, const Json& b) {
        // Both forms are read through one context, so an error in either one makes the answer
        // false and fields() falls back to keeping what was authored.
        Instance x = fresh(type), y = fresh(type);
        std::vector<ContentError> errors;
        bool reference = false;
        ReadContext ctx = context(errors, reference);
        if (type.isComponent) {
            // These two keys belong to the component entry and are not among its registered
            // fields, so readFields is told about them by name. Records have no such keys.
            type.readFields(x.self, a, ctx, {"type", "enabled"});
            type.readFields(y.self, b, ctx, {"type", "enabled"});
        } else {
            type.readFields(x.self, a, ctx);
            type.readFields(y.self, b, ctx);
        }
        // A reference that names something assigns nothing in either instance, so this comparison
        // does not see it. It covers the state that the other fields leave behind.
        return errors.empty() && type.writeFields(x.self, engine_.registry()) ==
                                     type.writeFields(y.self, engine_.registry());
    }

private:
    // A component lives on a detached holder, as the loader's do: setters may reach their
    // object. Removed again when the instance goes.
    struct Instance {
        // What the field readers and writers work on. It points into `record` or at the component
        // on `holder`, and stays null for a type that can create neither.
        void* self = nullptr;
        std::shared_ptr<void> record;
        GameObject* holder = nullptr;
        Component* component = nullptr;
        Instance() = default;
        // Clearing the source's component leaves a single instance to release it; otherwise both
        // destructors would hand the same component to the holder. Declaring this constructor also
        // rules out copying.
        Instance(Instance&& o) noexcept
            : self(o.self), record(std::move(o.record)), holder(o.holder), component(o.component) {
            o.component = nullptr;
        }
        ~Instance() {
            // Records and moved-from instances have no component and skip this; a record is freed
            // by its shared_ptr.
            if (component) holder->releaseDetached(component);
        }
    };

    Instance fresh(const TypeInfo& type) {
        Instance i;
        if (type.isComponent && type.create) {
            i.holder = holder_.get();
            i.component = &holder_->addComponent(type.create(), type);
            // The field accessors take an untyped pointer, so the type itself converts the
            // Component pointer to the one they expect.
            i.self = type.self(i.component);
        } else if (type.createRecord) {
            i.record = type.createRecord();
            i.self = i.record.get();
        }
        return i;
    }

    // The resolver captures `reference` by reference and the context is built on `errors`, so both
    // must be locals of the caller that live as long as the returned context.
    ReadContext context(std::vector<ContentError>& errors, bool& reference) {
        ReadContext ctx(&engine_, "", errors);
        ctx.setResolver([&reference](const Json& v, std::string,
                                     std::function<std::string(GameObject*)> assign) {
            // An empty string names no object and is assigned as null at once. Anything else just
            // raises the flag, and `assign` is not called.
            if (v.is_string() && v.get<std::string>().empty())
                assign(nullptr);
            else
                reference = true;
        });
        return ctx;
    }

    Engine& engine_;
    std::unique_ptr<GameObject> holder_;
    std::map<const TypeInfo*, Json> written_;
};

// ============================================================================
// [SECTION] Shape
// ============================================================================

constexpr const char* kOwnKeys[] = {"name",     "tag",      "layer", "active", "keepAcrossLoads",
                                    "position", "rotation", "scale"};

// Rebuilds a parsed document key by key into a new ordered one, so the insertion order of the code
// is the key order of the file. Objects recurse through children; components and records meet in
// fields(), which decides what is dropped.
class Shaper {
public:
    // The Defaults cache lives as long as the Shaper, so a type used many times in one document
    // has its defaults written once.
    explicit Shaper(Engine& engine) : engine_(engine), defaults_(engine) {}

    OJson scene(const OJson& j) {
        OJson out = OJson::object();
        OJson objects = OJson::array();
        // Const operator[] in nlohmann requires the key to exist, so the caller must pass a
        // document that has "objects".
        for (const auto& o : j["objects"])
            objects.push_back(object(o));
        out["objects"] = std::move(objects);
        return out;
    }

    OJson object(const OJson& j) {
        // Children come back through this method, so an include nested at any depth takes this
        // branch too.
        if (j.contains("include")) return include(j);
        OJson out = OJson::object();
        for (const char* k : kOwnKeys) {
            auto it = j.find(k);
            // Walking kOwnKeys rather than the authored keys gives the fixed order. Keys other
            // than these, "components" and "children" are not copied.
            if (it != j.end() && !ownKeyIsDefault(k, *it)) out[k] = *it;
        }
        if (auto c = j.find("components"); c != j.end() && !c->empty()) {
            OJson list = OJson::array();
            // Components and children keep their authored order; just the keys inside them are
            // rearranged.
            for (const auto& cj : *c)
                list.push_back(component(cj));
            out["components"] = std::move(list);
        }
        if (auto ch = j.find("children"); ch != j.end() && !ch->empty()) {
            OJson list = OJson::array();
            for (const auto& o : *ch)
                list.push_back(object(o));
            out["children"] = std::move(list);
        }
        return out;
    }

    OJson record(const TypeInfo& type, const OJson& j) {
        OJson out = OJson::object();
        fields(type, j, out, true);
        return out;
    }

private:
    // an include's own keys change the included root: kept whatever their value
    OJson include(const OJson& j) {
        OJson out = OJson::object();
        out["include"] = j["include"];
        for (const char* k : kOwnKeys)
            if (auto it = j.find(k); it != j.end()) out[k] = *it;
        // Paths are sorted by byte value, so the authored order does not show: "a", "B", "A"
        // becomes "A", "B", "a". An empty overrides object is kept as {}.
        if (auto o = j.find("overrides"); o != j.end()) {
            OJson overrides = OJson::object();
            std::vector<std::string> paths;
            for (auto it = o->begin(); it != o->end(); ++it)
                paths.push_back(it.key());
            std::sort(paths.begin(), paths.end());
            for (const auto& p : paths)
                overrides[p] = override((*o)[p]);
            out["overrides"] = std::move(overrides);
        }
        return out;
    }

    OJson override(const OJson& j) {
        // An override that is not an object has no keys to order and is copied as it stands.
        if (!j.is_object()) return j;
        OJson out = OJson::object();
        for (const char* k : kOwnKeys)
            if (auto it = j.find(k); it != j.end()) out[k] = *it;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The own keys were already copied by the loop above; the rest follow in authored
            // order.
            if (out.contains(it.key())) continue;
            const TypeInfo* type = engine_.registry().find(it.key());
            // A key that names no registered type, or whose value is not an object, has no field
            // order to follow.
            if (!it->is_object() || !type) {
                out[it.key()] = *it;
                continue;
            }
            OJson fieldsOut = OJson::object();
            // fields() skips "enabled", so it has to be copied here or it would be lost.
            if (auto en = it->find("enabled"); en != it->end()) fieldsOut["enabled"] = *en;
            // Passing false keeps values equal to the default: an override that sets a field back
            // to its default still changes the included object.
            fields(*type, *it, fieldsOut, false);
            out[it.key()] = std::move(fieldsOut);
        }
        return out;
    }

    OJson component(const OJson& cj) {
        OJson out = OJson::object();
        out["type"] = cj["type"];
        const TypeInfo* type = engine_.registry().find(cj["type"].get<std::string>());
        if (!type) return cj; // only clean files are shaped: not reached
        // Just a literal true is left out; false, or a value that is not a boolean, stays.
        if (auto en = cj.find("enabled"); en != cj.end() && !(en->is_boolean() && en->get<bool>()))
            out["enabled"] = *en;
        fields(*type, cj, out, true);
        return out;
    }

    // The fields of `j` into `out` in registered order (keys the type does not know last, as
    // they are); with `dropDefaults`, those that read to the default are left out.
    void fields(const TypeInfo& type, const OJson& j, OJson& out, bool dropDefaults) {
        OJson kept = OJson::object();
        bool dropped = false;
        for (const FieldInfo& f : type.fields) {
            auto it = j.find(f.name);
            if (it == j.end()) continue;
            // With dropDefaults false the test stops before touching defaults_. A field not marked
            // `authored` is kept whatever its value. The value is converted because the registry's
            // readers take plain Json.
            if (dropDefaults && f.authored && defaults_.readsAsDefault(type, f, Json(*it))) {
                dropped = true;
                continue;
            }
            kept[f.name] = *it;
        }
        // "type" and "enabled" are skipped because callers that have them write them before
        // calling.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && !type.field(it.key()))
                kept[it.key()] = *it;
        // Each field was tested alone, so the reduced form is now checked as a whole. Say setting
        // `mode` to 2 also changes `size` from 1 to 5, and the file has mode 2, then size 1.
        // Alone, size 1 reads as the default and is dropped, but mode 2 by itself would read back
        // size 5. The forms differ, so everything authored is kept.
        if (dropped && !defaults_.sameFields(type, Json(j), Json(kept))) {
            // a setter reads one field through another: keep every authored field
            kept = OJson::object();
            for (const FieldInfo& f : type.fields)
                if (auto it = j.find(f.name); it != j.end()) kept[f.name] = *it;
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it.key() != "type" && it.key() != "enabled" && !type.field(it.key()))
                    kept[it.key()] = *it;
        }
        // Appended after whatever the caller put into `out`, which keeps "type" and "enabled" in
        // front.
        for (auto it = kept.begin(); it != kept.end(); ++it)
            out[it.key()] = *it;
    }

    bool ownKeyIsDefault(std::string_view key, const OJson& v) {
        // Accepts a bare number or a non-empty list of any length: for scale, 1 and [1, 1] are
        // defaults, [1, 0.5] is not. An empty list never counts as one.
        auto all = [&](float want) {
            if (v.is_number()) return v.get<double>() == want;
            if (!v.is_array() || v.empty()) return false;
            for (const auto& x : v)
                if (!x.is_number() || x.get<double>() != want) return false;
            return true;
        };
        if (key == "name") return v == "GameObject";
        if (key == "tag") return v == "Untagged";
        // A layer may be a number or a name; a name is a default when the project maps it to index
        // 0. The float 0.0 is not an integer to nlohmann and is kept.
        if (key == "layer")
            return (v.is_number_integer() && v.get<int>() == 0) ||
                   (v.is_string() && engine_.project().layerIndex(v.get<std::string>()) == 0);
        if (key == "active") return v == true;
        if (key == "keepAcrossLoads") return v == false;
        if (key == "position" || key == "rotation") return all(0);
        if (key == "scale") return all(1);
        return false;
    }

    Engine& engine_;
    Defaults defaults_;
};

// ============================================================================
// [SECTION] Layout
// ============================================================================

constexpr std::size_t kWidth = 100;

// Nested lists count when each part does: [[0, 1], [0.45, 1]] passes, [1, "a"] fails. An empty
// list at any level fails, so [1, []] is laid out over several lines.
bool isNumberList(const OJson& j) {
    if (!j.is_array() || j.empty()) return false;
    for (const auto& x : j)
        if (!x.is_number() && !isNumberList(x)) return false;
    return true;
}

// nlohmann's compact dump puts no space after commas, so lists are joined by hand with ", ".
std::string oneLine(const OJson& j) {
    if (!j.is_array()) return j.dump();
    std::string s = "[";
    for (std::size_t i = 0; i < j.size(); ++i)
        s += (i ? ", " : "") + oneLine(j[i]);
    return s + "]";
}

// `column`: where the value starts on its line; `indent`: the indentation of that line.
void layout(const OJson& j, std::size_t indent, std::size_t column, std::string& out) {
    // `pad` indents the entries; the closing bracket goes back to `indent`.
    const std::string pad(indent + 2, ' ');
    if (j.is_array()) {
        if (j.empty()) {
            out += "[]";
            return;
        }
        if (isNumberList(j)) {
            std::string line = oneLine(j);
            // The extra 1 leaves room for a comma after the value, counted even for a last entry.
            // A top-level "position" starts its value at column 2 + 12 = 14, so a list of up to 85
            // characters stays on one line.
            if (column + line.size() + 1 <= kWidth) {
                out += line;
                return;
            }
        }
        // A number list that was too wide also lands here. Its inner lists are tried again at
        // their own column, so a long list of pairs becomes one pair per line.
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += pad;
            layout(j[i], indent + 2, pad.size(), out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "]";
    } else if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        std::size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            // Dumping the key as a JSON string adds the quotes and escapes whatever needs it.
            std::string key = OJson(it.key()).dump() + ": ";
            out += pad + key;
            // The value begins after the padding and the key, which is what the width test has to
            // measure from.
            layout(*it, indent + 2, pad.size() + key.size(), out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "}";
    } else {
        out += j.dump();
    }
}

// ============================================================================
// [SECTION] Files
// ============================================================================

enum class Kind { Scene, Object, Record };

// Paths come back relative to `dir` with forward slashes on every platform, so they can be
// compared with the names used in includes. A folder that is missing or cannot be opened gives an
// empty list. The order is whatever the file system yields.
std::vector<std::string> jsonFilesUnder(const fs::path& dir, const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(dir / folder, ec)) return out;
    for (auto& e : fs::recursive_directory_iterator(dir / folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.push_back(fs::relative(e.path(), dir).generic_string());
    return out;
}

bool underFolder(const std::string& file, const std::string& folder) {
    // The added slash stops "dialogues2/a.json" from counting as under "dialogues".
    return file.starts_with(folder + "/");
}

// Every file an include names, from the JSON of scenes and object files.
void collectIncludes(const Json& j, std::set<std::string>& out) {
    // Looks through every nested value, so includes inside children, overrides or fields are found
    // alike; the set removes repeats.
    if (j.is_object()) {
        if (auto inc = j.find("include"); inc != j.end() && inc->is_string())
            out.insert(inc->get<std::string>());
        for (const auto& v : j)
            collectIncludes(v, out);
    } else if (j.is_array()) {
        for (const auto& v : j)
            collectIncludes(v, out);
    }
}

// Maps each covered path to how it is read and, for records, its type. Scenes and object files are
// entered first, then what their includes reach, then records; an earlier entry keeps its kind.
std::map<std::string, std::pair<Kind, const TypeInfo*>> coveredFiles(Engine& engine) {
    std::map<std::string, std::pair<Kind, const TypeInfo*>> files;
    const fs::path& dir = engine.content().dir();
    std::vector<std::string> objectFiles;
    // The parent check admits files directly in scenes/ and passes over those in subfolders.
    for (const auto& f : jsonFilesUnder(dir, "scenes"))
        if (fs::path(f).parent_path() == "scenes") files[f] = {Kind::Scene, nullptr};
    for (const char* folder : {"levels", "templates"})
        for (const auto& f : jsonFilesUnder(dir, folder))
            files[f] = {Kind::Object, nullptr};
    // includes reach files outside those folders (panels/...), and includes of includes
    std::vector<std::string> queue;
    for (const auto& [f, kind] : files)
        queue.push_back(f);
    // A name enters `seen` once, so two files that include each other do not keep the loop
    // running.
    std::set<std::string> seen(queue.begin(), queue.end());
    while (!queue.empty()) {
        std::string f = queue.back();
        queue.pop_back();
        std::vector<ContentError> ignored; // reported where the file is formatted or loaded
        auto j = engine.content().readJson(f, ignored);
        // An unreadable file adds no includes but stays covered, so formatting it still reports
        // its errors.
        if (!j) continue;
        std::set<std::string> named;
        collectIncludes(*j, named);
        for (const auto& n : named)
            // an include leaving the folder is refused by the loader: not even looked at
            if (seen.insert(n).second && !n.starts_with("/") && n.find("..") == std::string::npos &&
                engine.content().exists(n)) {
                // Names already covered fail the `seen` test, so a scene that some include names
                // stays a scene.
                files[n] = {Kind::Object, nullptr};
                queue.push_back(n);
            }
    }
    for (const auto& [folder, typeName] : engine.registry().assetFolders()) {
        // written by `dialogues build`, whose exact text validate checks
        if (folder == "dialogues" || underFolder(folder, "dialogues")) continue;
        const TypeInfo* type = engine.registry().find(typeName);
        if (!type || !type->createRecord) continue;
        // A file in an asset folder that is already covered as an object or scene is not turned
        // into a record.
        for (const auto& f : jsonFilesUnder(dir, folder))
            if (!files.count(f)) files[f] = {Kind::Record, type};
    }
    // Includes can name files under dialogues/ too, so these are removed after the search. Files
    // they include in turn have been followed by then and remain.
    for (auto it = files.begin(); it != files.end();)
        it = underFolder(it->first, "dialogues") ? files.erase(it) : std::next(it);
    return files;
}

std::optional<std::string> canonical(Engine& engine, const std::string& file, Kind kind,
                                     const TypeInfo* type, std::vector<ContentError>& errors) {
    Content& content = engine.content();
    // `errors` may already hold entries from other files, so success is judged by whether it grew,
    // not by whether it is empty.
    const std::size_t before = errors.size();
    // only a file that loads cleanly is rewritten
    if (kind == Kind::Scene) {
        if (!content.parseSceneFile(file, errors)) return std::nullopt;
    } else if (kind == Kind::Object) {
        if (!content.parseObjectFile(file, errors)) return std::nullopt;
    } else {
        auto j = content.readJson(file, errors);
        if (!j) return std::nullopt;
        if (!j->is_object()) {
            errors.push_back({file, "/", "expected an object of " + type->name + " fields"});
            return std::nullopt;
        }
        // This record is thrown away; it is filled just to collect the errors of reading the
        // fields.
        auto value = type->createRecord();
        ReadContext ctx(&engine, file, errors);
        type->readFields(value.get(), *j, ctx);
    }
    // Catches errors that were appended although the parse itself returned a result.
    if (errors.size() != before) return std::nullopt;

    OJson j;
    try {
        // Parsed again from the text because plain Json sorts its keys, and the authored order is
        // needed for unknown keys and for values inside fields.
        j = OJson::parse(content.readText(file));
    } catch (const OJson::exception& e) {
        errors.push_back({file, "/", std::string("not valid JSON: ") + e.what()});
        return std::nullopt;
    }
    Shaper shaper(engine);
    OJson shaped = kind == Kind::Scene    ? shaper.scene(j)
                   : kind == Kind::Object ? shaper.object(j)
                                          : shaper.record(*type, j);
    std::string out;
    layout(shaped, 0, 0, out);
    return out + "\n";
}

long lineCount(const std::string& text) {
    // A last line without a newline still counts: "a\nb" gives 2, "a\n" gives 1 and an empty text
    // 0.
    return long(std::count(text.begin(), text.end(), '\n')) +
           (!text.empty() && text.back() != '\n' ? 1 : 0);
}

} // namespace

std::vector<std::string> formattedFiles(Engine& engine) {
    std::vector<std::string> out;
    for (const auto& [f, kind] : coveredFiles(engine))
        out.push_back(f);
    return out;
}

std::optional<std::string> canonicalText(Engine& engine, const std::string& relativePath,
                                         std::vector<ContentError>& errors) {
    // The covered set is worked out from disk on every call. The path has to match an entry
    // exactly: relative to the content folder, with forward slashes.
    auto files = coveredFiles(engine);
    auto it = files.find(relativePath);
    if (it == files.end()) {
        errors.push_back({relativePath, "/",
                          "not a file the canonical form covers (scenes, object files and "
                          "records of asset folders; dialogues/ is written by its own tool)"});
        return std::nullopt;
    }
    return canonical(engine, relativePath, it->second.first, it->second.second, errors);
}

FormatReport formatContent(Engine& engine, bool write) {
    FormatReport report;
    for (const auto& [file, kind] : coveredFiles(engine)) {
        const std::string text = engine.content().readText(file);
        auto formatted = canonical(engine, file, kind.first, kind.second, report.errors);
        report.linesBefore += lineCount(text);
        // A file that could not be formatted counts the same on both sides, so the difference
        // between the totals comes from formatted files alone.
        report.linesAfter += lineCount(formatted ? *formatted : text);
        if (!formatted || *formatted == text) continue;
        // Recorded before the `write` test, so a dry run lists the same files as a real one.
        report.changed.push_back(file);
        if (!write) continue;
        // Binary mode keeps "\n" from being translated on Windows, where the file would otherwise
        // differ in bytes from the text that was compared.
        std::ofstream out(engine.content().dir() / file, std::ios::binary | std::ios::trunc);
        out << *formatted;
        if (!out) report.errors.push_back({file, "/", "could not be written"});
    }
    return report;
}

} // namespace pp
