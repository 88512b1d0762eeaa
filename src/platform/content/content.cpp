// Content files into prototypes. Index:
//   [SECTION] Loader   JSON objects into detached trees; includes and their overrides;
//                      references resolved at the end of a file (paths within it,
//                      "template:Name"), an included file's before its overrides apply
//   [SECTION] Content  the caches (scenes, templates, assets), JSON reading with line and
//                      column in errors, and the validator
#include "platform/content/content.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <tuple>

#include "platform/content/json_read.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite_check.h"
#include "platform/scene/field_traits.h"

namespace pp {

namespace fs = std::filesystem;

// Needs a context that was made with an engine, as the pointer is used without a test.
Content& contentOf(ReadContext& ctx) {
    return ctx.engine()->content();
}

// ============================================================================
// [SECTION] Loader
// ============================================================================

namespace {

// The objects a file's paths are resolved against: its root objects.
struct Scope {
    // Not owned. References read from a file are queued with its scope while this list is still
    // empty; it has to be filled before they are resolved.
    std::vector<GameObject*> roots;
    // an included file's root may be renamed by its include: its own paths keep using
    // the name it has in its file
    std::vector<std::string> fileNames;
    // Scopes of scenes, templates and object files opened directly record no file names, so the
    // root's present name is used for them.
    const std::string& nameOf(std::size_t i) const {
        return i < fileNames.size() ? fileNames[i] : roots[i]->name();
    }
};

// A reference whose target may not have been read yet. The file and JSON path are kept so that a
// failure is reported where it was authored. `assign` stores the target and returns an empty
// string, or the reason it refuses it.
struct PendingRef {
    std::string file;
    std::string jsonPath;
    std::string path;
    std::shared_ptr<Scope> scope;
    std::function<std::string(GameObject*)> assign;
    // the component whose field waits for the target: an override that removes it drops
    // the reference with it (its `assign` writes into that component)
    const Component* owner = nullptr;
};

// The first part of the path is matched against the roots and the later parts against children, so
// "Card/Title" and "/Card/Title" find the same object. When two roots share a name the earlier one
// wins. An empty path gives null.
GameObject* findInScope(const Scope& scope, std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    GameObject* cur = nullptr;
    bool first = true;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        GameObject* next = nullptr;
        if (first) {
            for (std::size_t i = 0; i < scope.roots.size(); ++i)
                if (scope.nameOf(i) == part) {
                    next = scope.roots[i];
                    break;
                }
        } else {
            next = cur->findChild(part);
        }
        if (!next) return nullptr;
        cur = next;
        first = false;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur;
}

constexpr std::string_view kTemplatePrefix = "template:";

// A file included many times (a level in several list places) reports its errors once.
void dropRepeatedErrors(std::vector<ContentError>& errors, std::size_t from) {
    // Errors before `from` belong to the caller and are left alone. The rest is compacted in place
    // with the order kept: for a, b, a the second a is not inserted, `kept` stops at 2 and the
    // resize cuts the tail.
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    std::size_t kept = from;
    for (std::size_t i = from; i < errors.size(); ++i)
        if (seen.insert({errors[i].file, errors[i].jsonPath, errors[i].message}).second) {
            // An element that stays in its place is not moved onto itself, which could lose its
            // text.
            if (kept != i) errors[kept] = std::move(errors[i]);
            ++kept;
        }
    errors.resize(kept);
}

// Builds detached object trees from JSON, collecting references to resolve at the end.
class Loader {
public:
    Loader(Engine& engine, Content& content, std::vector<ContentError>& errors)
        : engine_(engine), content_(content), errors_(errors) {}

    // Makes a context whose resolver sorts references into three kinds: empty ones are assigned
    // null at once, template ones are looked up at once, and paths within the file wait in
    // pending_. The resolver captures this Loader, so the Loader has to outlive the context.
    std::unique_ptr<ReadContext> context(const std::string& file, std::shared_ptr<Scope> scope) {
        auto ctx = std::make_unique<ReadContext>(&engine_, file, errors_);
        ctx->setResolver([this, scope, file](const Json& v, std::string at,
                                             std::function<std::string(GameObject*)> assign) {
            if (!v.is_string()) {
                errors_.push_back({file, at,
                                   "expected a reference: a path within the file, "
                                   "\"template:Name\", or null, found " +
                                       describeJson(v)});
                return;
            }
            std::string path = v.get<std::string>();
            if (path.empty()) {
                assign(nullptr);
                return;
            }
            if (path.starts_with(kTemplatePrefix)) {
                std::string rest = path.substr(kTemplatePrefix.size());
                auto slash = rest.find('/');
                std::string name = rest.substr(0, slash);
                // This can load another file, with a Loader of its own, so the pending references
                // here are not mixed with those of the template.
                GameObject* t = content_.templateObject(name);
                if (!t) {
                    errors_.push_back({file, at,
                                       "no usable template \"" + name + "\" (content/templates/" +
                                           name + ".json is missing or has errors)"});
                    return;
                }
                if (slash != std::string::npos) {
                    // A temporary scope with the template as its single root lets the normal path
                    // search do the work. For "template:Card/Title" the name is "Card" and the
                    // searched path is the root's own name followed by "/Title", as the root may
                    // be called something other than its file.
                    Scope s{{t}, {}};
                    t = findInScope(s, t->name() + "/" + rest.substr(slash + 1));
                    if (!t) {
                        errors_.push_back(
                            {file, at,
                             "the template \"" + name + "\" has no object at \"" + path + "\""});
                        return;
                    }
                }
                if (std::string e = assign(t); !e.empty()) errors_.push_back({file, at, e});
                return;
            }
            // The target may stand later in the file, so the search waits. reading_ is stored as
            // the owner, which lets an override that removes the component cancel this entry.
            pending_.push_back(
                {file, std::move(at), std::move(path), scope, std::move(assign), reading_});
        });
        return ctx;
    }

    std::unique_ptr<GameObject> object(const Json& j, ReadContext& ctx,
                                       std::vector<std::string>& stack);
    /// An object of a list (a scene root or a child): `object`, except that an inactive
    /// include of a level file that cannot be read becomes a stand-in (see ContentFault).
    std::unique_ptr<GameObject> entry(const Json& j, ReadContext& ctx,
                                      std::vector<std::string>& stack);
    /// Whether a stand-in took the place of the file holding this error: it does not
    /// refuse a scene.
    bool tolerated(const ContentError& e) const {
        // Errors are matched by their content and not by position, because dropRepeatedErrors
        // shifts positions before this is asked.
        return tolerated_.count({e.file, e.jsonPath, e.message}) > 0;
    }

    /// Resolves the waiting references (only those of `scope`, when given).
    void resolve(const Scope* scope = nullptr) {
        // References of other scopes are carried over in order for a later call. This is how an
        // included file settles its own references while those of the file around it go on
        // waiting.
        std::vector<PendingRef> later;
        for (auto& p : pending_) {
            if (scope && p.scope.get() != scope) {
                later.push_back(std::move(p));
                continue;
            }
            // An unfilled scope has no roots, so resolving too early would report its references
            // as missing objects.
            GameObject* target = findInScope(*p.scope, p.path);
            if (!target) {
                std::string roots;
                for (std::size_t i = 0; i < p.scope->roots.size(); ++i)
                    roots += (roots.empty() ? "\"" : ", \"") + p.scope->nameOf(i) + "\"";
                errors_.push_back({p.file, p.jsonPath,
                                   "no object at the path \"" + p.path +
                                       "\" in this file (paths start at a root: " +
                                       (roots.empty() ? std::string("none") : roots) + ")"});
                continue;
            }
            if (std::string e = p.assign(target); !e.empty())
                errors_.push_back({p.file, p.jsonPath, e});
        }
        // Both the resolved and the failed references are gone after this, so a later call cannot
        // report the same failure again.
        pending_ = std::move(later);
    }
    void resolveAll() { resolve(); }

private:
    std::unique_ptr<GameObject> include(const Json& j, ReadContext& ctx,
                                        std::vector<std::string>& stack);
    const Json* includedJson(const std::string& path);
    void applyOverrides(const Json& overrides, GameObject& root, const std::string& file,
                        ReadContext& ctx);
    void readOwnKeys(const Json& j, GameObject& o, ReadContext& ctx);
    void readTransform(const Json& j, GameObject& o, ReadContext& ctx);
    void readComponents(const Json& j, GameObject& o, ReadContext& ctx);
    void readComponentFields(const Json& j, Component& c, ReadContext& ctx);
    void dropPendingOf(const GameObject& removed); // and the origins of its components
    void dropPendingOf(const Component& removed);

    Engine& engine_;
    Content& content_;
    std::vector<ContentError>& errors_;
    std::vector<PendingRef> pending_;
    std::vector<std::unique_ptr<ReadContext>> contexts_;
    // stand-ins: the errors they took the place of, and each broken file's first error
    std::set<std::tuple<std::string, std::string, std::string>> tolerated_;
    std::map<std::string, std::string> faults_;
    // each included file is read once per load, whatever the number of its includes
    std::map<std::string, std::optional<Json>> included_;
    const Component* reading_ = nullptr; // the component whose fields are being read

public:
    std::vector<std::unique_ptr<ReadContext>>& contexts() { return contexts_; }
    /// Filled, when given, with where each component's values were authored.
    ComponentOrigins* origins = nullptr;
};

std::unique_ptr<GameObject> Loader::entry(const Json& j, ReadContext& ctx,
                                          std::vector<std::string>& stack) {
    // a level of a list: inactive, so the scene can start without it
    const bool standsIn = j.is_object() && j.contains("include") && j["include"].is_string() &&
                          j["include"].get<std::string>().starts_with("levels/") &&
                          j.contains("active") && j["active"] == false;
    if (!standsIn) return object(j, ctx, stack);
    // Errors are appended, so this count separates what the entry below adds from what was there
    // before.
    const std::size_t before = errors_.size();
    auto o = object(j, ctx, stack);
    if (o && errors_.size() == before) return o;
    // a file read once per load fails once: later includes of it find only its fault
    const std::string file = j["include"].get<std::string>();
    // The first include of a broken file adds its errors and sets this text. A second include gets
    // no JSON and may add no error at all, and then takes the text kept here.
    std::string& problem = faults_[file];
    // The errors stay in the list and are still reported; being noted here just stops them from
    // refusing the scene.
    for (std::size_t i = before; i < errors_.size(); ++i)
        tolerated_.insert({errors_[i].file, errors_[i].jsonPath, errors_[i].message});
    if (problem.empty())
        problem = errors_.size() > before ? errors_[before].text()
                                          : file + ": could not be read (see the errors above)";
    auto standIn = engine_.scene().createDetached(j.contains("name") && j["name"].is_string()
                                                      ? j["name"].get<std::string>()
                                                      : fs::path(file).stem().string());
    standIn->setActive(false);
    auto& fault = standIn->addComponent<ContentFault>();
    fault.file = file;
    fault.problem = problem;
    return standIn;
}

// An object's name: "/" would make its paths name other objects.
void readObjectName(const Json& j, std::string& name, ReadContext& ctx) {
    // The read goes into a copy, so a name that holds "/" is reported and the caller keeps the
    // name it had.
    std::string n = name;
    FieldTraits<std::string>::read(j, n, ctx);
    if (n.find('/') != std::string::npos)
        return ctx.error("the name \"" + textPrefix(n) +
                         "\" holds \"/\", which separates the names of an object path");
    name = std::move(n);
}

// "include" is missing on purpose: object() hands includes over before it checks keys against this
// list.
constexpr std::string_view kObjectKeys[] = {"name",       "tag",      "layer", "active",
                                            "position",   "rotation", "scale", "keepAcrossLoads",
                                            "components", "children"};

// Returns null when the value is not an object or when an include fails. Other mistakes are
// recorded in the context and reading goes on, so that one load can report several of them; the
// callers decide by the error list whether the tree may be used.
std::unique_ptr<GameObject> Loader::object(const Json& j, ReadContext& ctx,
                                           std::vector<std::string>& stack) {
    if (!j.is_object()) {
        expectError(ctx, "an object: {\"name\": ..., \"components\": [...], \"children\": [...]}",
                    j);
        return nullptr;
    }
    if (j.contains("include")) return include(j, ctx, stack);

    std::string name = "GameObject";
    if (auto n = j.find("name"); n != j.end()) {
        // A Step adds its key to the JSON path that errors carry, for as long as it is in scope.
        // That is why such steps sit in small blocks of their own.
        ReadContext::Step s(ctx, "name");
        readObjectName(*n, name, ctx);
    }
    auto obj = engine_.scene().createDetached(name);
    // Without this pass a misspelt key would be skipped in silence, since the readers below look
    // keys up by name.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (auto k : kObjectKeys)
            if (k == it.key()) known = true;
        if (!known) {
            ReadContext::Step s(ctx, it.key());
            ctx.error("unknown object key \"" + it.key() +
                      "\" (an object has name, tag, layer, active, position, rotation, scale, "
                      "keepAcrossLoads, components, children; or include)");
        }
    }
    readOwnKeys(j, *obj, ctx);
    if (auto c = j.find("components"); c != j.end()) {
        ReadContext::Step s(ctx, "components");
        readComponents(*c, *obj, ctx);
    }
    if (auto ch = j.find("children"); ch != j.end()) {
        ReadContext::Step s(ctx, "children");
        if (!ch->is_array()) {
            expectError(ctx, "a list of child objects", *ch);
        } else {
            for (std::size_t i = 0; i < ch->size(); ++i) {
                ReadContext::Step si(ctx, i);
                // A child that cannot be read is left out and its siblings are still read.
                if (auto child = entry((*ch)[i], ctx, stack)) obj->adoptDetached(std::move(child));
            }
        }
    }
    return obj;
}

// The object's own keys other than its name, components and children: those of `j` only.
void Loader::readOwnKeys(const Json& j, GameObject& o, ReadContext& ctx) {
    if (auto t = j.find("tag"); t != j.end()) {
        ReadContext::Step s(ctx, "tag");
        std::string tag;
        FieldTraits<std::string>::read(*t, tag, ctx);
        // The reader above has already dealt with a value that is not a string, so the project's
        // tag list is consulted for strings alone and one mistake does not bring a second message.
        if (t->is_string()) {
            if (!engine_.project().hasTag(tag))
                ctx.error("the tag \"" + tag + "\" is not listed in project.json");
            else
                o.setTag(tag);
        }
    }
    if (auto l = j.find("layer"); l != j.end()) {
        ReadContext::Step s(ctx, "layer");
        if (l->is_string()) {
            // A name is turned into its index through the project settings, and a negative index
            // means it is not listed there. A number skips that lookup and just has to lie in
            // 0..31.
            int idx = engine_.project().layerIndex(l->get<std::string>());
            if (idx < 0)
                ctx.error("no layer named \"" + l->get<std::string>() + "\" in project.json");
            else
                o.setLayer(idx);
        } else if (l->is_number_integer() && l->get<int>() >= 0 && l->get<int>() < 32) {
            o.setLayer(l->get<int>());
        } else {
            expectError(ctx, "a layer name or a layer number 0..31", *l);
        }
    }
    if (auto a = j.find("active"); a != j.end()) {
        ReadContext::Step s(ctx, "active");
        bool active = true;
        FieldTraits<bool>::read(*a, active, ctx);
        o.setActive(active);
    }
    if (auto k = j.find("keepAcrossLoads"); k != j.end()) {
        ReadContext::Step s(ctx, "keepAcrossLoads");
        bool keep = false;
        FieldTraits<bool>::read(*k, keep, ctx);
        // Acts on true alone: an override that gives false does not undo the true of the included
        // file.
        if (keep) o.keepAcrossLoads();
    }
    readTransform(j, o, ctx);
}

// ---- includes and their overrides ----

// "" when `path` names a file inside the content folder; else why it does not. Checked
// before anything is opened, so that no include reads a file outside the game's data.
std::string includePathProblem(const std::string& path) {
    // Returns at the first problem found. The empty test has to come first because the next one
    // reads the first character.
    if (path.empty()) return "an include names a file: the path is empty";
    if (path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find(':') != std::string::npos)
        return "\"" + path +
               "\" is not a path inside the content folder (a relative path with \"/\", such "
               "as \"levels/lock/lock.json\")";
    // Looks at the path part by part: "levels/../a.json" passes "levels" and stops at "..", and
    // "levels//a.json" stops at the empty part. Two dots inside a longer name, as in "a..b.json",
    // are allowed.
    std::string_view rest = path;
    while (!rest.empty()) {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (part == ".." || part == "." || part.empty())
            return "\"" + path + "\" leaves the content folder or has an empty or \"" +
                   std::string(part) + "\" part (include paths have no \"..\" or \".\")";
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    if (!path.ends_with(".json")) return "\"" + path + "\" is not a .json file";
    return {};
}

// The keys an override may give an object besides its components by type.
constexpr std::string_view kOverrideOwnKeys[] = {
    "name", "tag", "layer", "active", "keepAcrossLoads", "position", "rotation", "scale"};

// Serves both the keys beside "include" and those inside an override. "components" and "children"
// are not among them, so an include that has them gets an unknown key error: its components are
// reached by type and its children by path.
bool isOwnOverrideKey(std::string_view key) {
    for (auto k : kOverrideOwnKeys)
        if (k == key) return true;
    return false;
}

std::string childNames(const GameObject& o) {
    std::string out;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        out += (out.empty() ? "\"" : ", \"") + o.child(i)->name() + "\"";
    return out.empty() ? "none" : out;
}

std::string componentNames(const GameObject& o) {
    std::string out;
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        out += (out.empty() ? "" : ", ") + o.component(i)->type().name;
    return out.empty() ? "none" : out;
}

const Json* Loader::includedJson(const std::string& path) {
    // The empty entry is made before the read, so a failed read is remembered as well: the file is
    // not opened again and its errors are added once. The pointer returned stays good while nested
    // includes add files, because entries of a std::map do not move.
    auto [it, fresh] = included_.try_emplace(path);
    if (fresh) it->second = content_.readJson(path, errors_);
    return it->second ? &*it->second : nullptr;
}

// Works in layers: the file's own tree is read and its references resolved, then the keys beside
// "include" are laid over the root, then the overrides are applied. Later layers win, so this
// order decides which value holds.
std::unique_ptr<GameObject> Loader::include(const Json& j, ReadContext& ctx,
                                            std::vector<std::string>& stack) {
    const Json& inc = j["include"];
    std::string path;
    {
        ReadContext::Step step(ctx, "include");
        if (!inc.is_string()) {
            expectError(ctx, "the path of a level or object file", inc);
            return nullptr;
        }
        path = inc.get<std::string>();
        if (std::string problem = includePathProblem(path); !problem.empty()) {
            ctx.error(problem);
            return nullptr;
        }
        // `stack` lists the files now being read, outermost first. If a.json includes b.json and
        // that includes a.json, the second a.json is found here instead of recursing without end.
        // Two includes of one file side by side are fine, since the path is popped after its read.
        for (auto& s : stack)
            if (s == path) {
                ctx.error("\"" + path + "\" includes itself (through " + stack.back() + ")");
                return nullptr;
            }
    }
    const Json* fileJson = includedJson(path);
    if (!fileJson) return nullptr;
    // A fresh scope for this include, so two copies of the same file resolve their paths to their
    // own objects.
    auto scope = std::make_shared<Scope>();
    // `sub` refers to an element of contexts_, and a nested include may grow that vector and move
    // its elements. It is therefore not to be used after the object() call below; the context it
    // points to does not move.
    auto& sub = contexts_.emplace_back(context(path, scope));
    stack.push_back(path);
    auto root = object(*fileJson, *sub, stack);
    stack.pop_back();
    if (!root) return nullptr;
    // Set once the tree is complete, and needed by the resolve() call that follows.
    scope->roots = {root.get()};
    scope->fileNames = {root->name()};
    // the file's own references are found before its overrides rename or remove anything
    resolve(scope.get());
    // Keys that would have no effect are reported instead of being dropped in silence.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "include" || it.key() == "overrides" || isOwnOverrideKey(it.key()))
            continue;
        ReadContext::Step s(ctx, it.key());
        ctx.error("unknown key \"" + it.key() +
                  "\" of an include (it has include, name, tag, layer, active, position, "
                  "rotation, scale, keepAcrossLoads and overrides)");
    }
    if (auto n = j.find("name"); n != j.end()) {
        ReadContext::Step s(ctx, "name");
        std::string name = root->name();
        readObjectName(*n, name, ctx);
        root->setName(name);
    }
    // Read with the including file's context, so that mistakes are reported there and not in the
    // included file.
    readOwnKeys(j, *root, ctx);
    if (auto o = j.find("overrides"); o != j.end()) {
        ReadContext::Step s(ctx, "overrides");
        // Comes after the root's own keys, so an override under "" wins over the same key written
        // beside "include". Renaming the root above does not disturb these paths, as they start
        // below it.
        applyOverrides(*o, *root, path, ctx);
    }
    return root;
}

// Overrides: {"Path/Below/Root": {<own keys>, "Type": {<fields>} or null} or null}. Every
// path is found before anything changes (paths name objects as the included file does);
// then values are read into the objects, and removals come last.
void Loader::applyOverrides(const Json& overrides, GameObject& root, const std::string& file,
                            ReadContext& ctx) {
    if (!overrides.is_object())
        return expectError(ctx,
                           "overrides by object path: {\"Card/Title\": {\"TextLabel\": "
                           "{\"text\": ...}}}",
                           overrides);
    // Points into `overrides` and into the tree. Neither may lose an element while the list is in
    // use, which is one reason why removals wait until the end.
    struct Target {
        const std::string* key;
        const Json* value;
        GameObject* object;
    };
    std::vector<Target> targets;
    // First pass: finds targets without changing anything. A bad path is reported and skipped, and
    // the others are still looked at.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        ReadContext::Step s(ctx, it.key());
        GameObject* o = &root;
        std::string_view rest = it.key();
        std::string walked;
        // An empty key skips the loop and leaves the root as the target. For "Card/Title" the
        // first turn moves to Card and sets `walked` to "Card"; if Title is missing, the message
        // can say that "Card" has no such child.
        while (o && !rest.empty()) {
            auto slash = rest.find('/');
            std::string_view part = rest.substr(0, slash);
            GameObject* next = o->findChild(part);
            if (!next) {
                ctx.error("no object \"" + it.key() + "\" in \"" + file +
                          "\": " + (walked.empty() ? "its root" : "\"" + walked + "\"") +
                          " has no child \"" + std::string(part) +
                          "\" (its children: " + childNames(*o) +
                          "; paths start below the included object, \"\" is that object)");
                o = nullptr;
                break;
            }
            walked += (walked.empty() ? "" : "/") + std::string(part);
            o = next;
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        }
        if (!o) continue;
        if (it->is_null() && o == &root) {
            ctx.error("an override cannot remove the included object itself (leave the include "
                      "out instead)");
            continue;
        }
        if (!it->is_null() && !it->is_object()) {
            expectError(ctx,
                        "an object of the object's own keys and its components by type, or "
                        "null to remove the object",
                        *it);
            continue;
        }
        targets.push_back({&it.key(), &*it, o});
    }

    // Collected during the value pass and released after it, so the component pointers found in
    // that pass stay good throughout.
    std::vector<Component*> removeComponents;
    for (const Target& t : targets) {
        if (t.value->is_null()) continue;
        ReadContext::Step s(ctx, *t.key);
        if (auto n = t.value->find("name"); n != t.value->end()) {
            ReadContext::Step sn(ctx, "name");
            std::string name = t.object->name();
            readObjectName(*n, name, ctx);
            // Renaming here is harmless to the other overrides, whose objects were found in the
            // first pass.
            t.object->setName(name);
        }
        readOwnKeys(*t.value, *t.object, ctx);
        for (auto it = t.value->begin(); it != t.value->end(); ++it) {
            if (isOwnOverrideKey(it.key())) continue;
            ReadContext::Step sc(ctx, it.key());
            // The type is looked up apart from the object's component, so a misspelt type and a
            // type this object lacks get different messages.
            const TypeInfo* type = engine_.registry().find(it.key());
            if (!type || !type->isComponent) {
                ctx.error("\"" + it.key() +
                          "\" is neither an object key (name, tag, layer, active, position, "
                          "rotation, scale, keepAcrossLoads) nor a registered component type");
                continue;
            }
            Component* c = t.object->getComponentByName(it.key());
            if (!c) {
                ctx.error("the object \"" + (t.key->empty() ? root.name() : *t.key) + "\" has no " +
                          it.key() + " (its components: " + componentNames(*t.object) + ")");
                continue;
            }
            // readComponentFields tells the field reader to pass over "type", so without this test
            // the key would be accepted and do nothing.
            if (it->is_object() && it->contains("type")) {
                ReadContext::Step st(ctx, "type");
                ctx.error("the key names the component's type: \"type\" is not a field");
            } else if (it->is_null())
                removeComponents.push_back(c);
            else if (!it->is_object())
                expectError(ctx, "an object of " + it.key() + " fields, or null to remove it", *it);
            else {
                readComponentFields(*it, *c, ctx);
                if (origins) { // the values it sets are held here now
                    // With nested includes the inner overrides are applied first, so an outer one
                    // replaces these places. A rule's problem is then reported at the override
                    // that set the value last.
                    ComponentOrigin& origin = (*origins)[c];
                    origin.override = {ctx.file(), ctx.path()};
                    for (auto f = it->begin(); f != it->end(); ++f)
                        origin.fieldAt[f.key()] = {ctx.file(), ctx.path() + "/" + f.key()};
                }
            }
        }
    }
    for (Component* c : removeComponents) {
        // Has to come before the release: a waiting reference would otherwise write into a
        // component that no longer exists.
        dropPendingOf(*c);
        c->object().releaseDetached(c);
    }
    // outermost first: a removed object takes its removed descendants with it
    std::set<GameObject*> removed;
    for (const Target& t : targets)
        if (t.value->is_null()) removed.insert(t.object);
    std::vector<GameObject*> outermost;
    // If both "Card" and "Card/Title" are removed, Title finds Card among its parents and is left
    // out here. Releasing Card takes Title with it, and a release of Title afterwards would use a
    // dead pointer.
    for (GameObject* o : removed) {
        bool inRemoved = false;
        for (GameObject* p = o->parent(); p; p = p->parent())
            if (removed.count(p)) inRemoved = true;
        if (!inRemoved) outermost.push_back(o);
    }
    for (GameObject* o : outermost) {
        dropPendingOf(*o);
        // There is a parent to ask, because removal of the included root was refused in the first
        // pass.
        o->parent()->releaseDetached(o);
    }
}

void Loader::dropPendingOf(const Component& removed) {
    // Compares addresses, so it has to run while the component still exists.
    std::erase_if(pending_, [&](const PendingRef& p) { return p.owner == &removed; });
    if (origins) origins->erase(&removed);
}

// Goes through the whole subtree, as the descendants are destroyed along with their parent. It
// drops what the removed components were waiting for; a reference elsewhere that still waits for
// an object in here is kept and fails when it is resolved.
void Loader::dropPendingOf(const GameObject& removed) {
    for (std::size_t i = 0; i < removed.componentCount(); ++i)
        dropPendingOf(*removed.component(i));
    for (std::size_t i = 0; i < removed.childCount(); ++i)
        dropPendingOf(*removed.child(i));
}

void Loader::readTransform(const Json& j, GameObject& o, ReadContext& ctx) {
    if (auto p = j.find("position"); p != j.end()) {
        ReadContext::Step s(ctx, "position");
        Vec3 v;
        FieldTraits<Vec3>::read(*p, v, ctx);
        o.setLocalPosition(v);
    }
    if (auto r = j.find("rotation"); r != j.end()) {
        ReadContext::Step s(ctx, "rotation");
        // A single number turns about z, the usual case for flat art, while three numbers are
        // Euler angles. A list of another length is reported and the rotation stays as it was.
        if (r->is_number()) {
            float z = 0;
            FieldTraits<float>::read(*r, z, ctx);
            o.setLocalRotation(Quat::fromZDegrees(z));
        } else if (r->is_array() && r->size() == 3) {
            Vec3 e;
            FieldTraits<Vec3>::read(*r, e, ctx);
            o.setLocalEulerAngles(e);
        } else
            expectError(ctx, "a z angle in degrees or [x, y, z] Euler angles in degrees", *r);
    }
    if (auto sc = j.find("scale"); sc != j.end()) {
        ReadContext::Step s(ctx, "scale");
        // One number scales the three axes alike, so 2 gives (2, 2, 2), and a pair leaves z at 1,
        // so [2, 3] gives (2, 3, 1). Everything else goes to the Vec3 reader.
        if (sc->is_number()) {
            float f = 1;
            FieldTraits<float>::read(*sc, f, ctx);
            o.setLocalScale({f, f, f});
        } else if (sc->is_array() && sc->size() == 2) {
            Vec2 v;
            FieldTraits<Vec2>::read(*sc, v, ctx);
            o.setLocalScale({v.x, v.y, 1});
        } else {
            Vec3 v{1, 1, 1};
            FieldTraits<Vec3>::read(*sc, v, ctx);
            o.setLocalScale(v);
        }
    }
}

// An entry that cannot be used is reported and skipped, and the components after it are still
// read.
void Loader::readComponents(const Json& j, GameObject& o, ReadContext& ctx) {
    if (!j.is_array()) return expectError(ctx, "a list of components", j);
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::Step s(ctx, i);
        const Json& cj = j[i];
        if (!cj.is_object()) {
            expectError(ctx, "a component: {\"type\": \"Name\", <fields>}", cj);
            continue;
        }
        auto t = cj.find("type");
        if (t == cj.end() || !t->is_string()) {
            ctx.error("a component needs \"type\": the name of a component type");
            continue;
        }
        const TypeInfo* type = engine_.registry().find(t->get<std::string>());
        // A registered record type, or a component type without a factory, gets the same answer as
        // an unknown name.
        if (!type || !type->isComponent || !type->create) {
            ReadContext::Step st(ctx, "type");
            ctx.error("no component type \"" + t->get<std::string>() + "\" is registered");
            continue;
        }
        auto comp = type->create();
        // Attached first and read afterwards: the references queued during the read and the
        // origins map both hold the component's address, so it must already be at its final place.
        Component& c = o.addComponent(std::move(comp), *type);
        if (origins) {
            ComponentOrigin& origin = (*origins)[&c];
            // The map is keyed by address, and an address can be used again once a component has
            // been destroyed. Clearing the record keeps old override places from being taken for
            // this component's.
            origin = {};
            origin.entry = {ctx.file(), ctx.path()};
            // The authored keys are kept so that ruleError can tell the fields written in this
            // entry from those left at their defaults.
            for (auto it = cj.begin(); it != cj.end(); ++it)
                origin.keys.push_back(it.key());
        }
        readComponentFields(cj, c, ctx);
    }
}

// `enabled` and the registered fields present in `j` ("type" is the caller's).
void Loader::readComponentFields(const Json& j, Component& c, ReadContext& ctx) {
    if (auto en = j.find("enabled"); en != j.end()) {
        ReadContext::Step st(ctx, "enabled");
        // Starts from the component's present state. "enabled" is read here and not as a
        // registered field, which is why it is also on the list of keys to pass over below.
        bool e = c.enabled();
        FieldTraits<bool>::read(*en, e, ctx);
        c.setEnabled(e);
    }
    // While this is set, the resolver made in context() notes the component as the owner of the
    // references it queues. It is cleared afterwards so that no later reference is tied to this
    // component.
    reading_ = &c;
    c.type().readFields(c.type().self(&c), j, ctx, {"type", "enabled"});
    reading_ = nullptr;
}

} // namespace

// ============================================================================
// [SECTION] Content
// ============================================================================

Content::Content(Engine& engine, fs::path dir)
    : engine_(engine), registry_(engine.registry()), dir_(std::move(dir)) {}
Content::~Content() = default;

// The error_code form does not throw for a path that cannot be examined; such a path counts as not
// existing.
bool Content::exists(const std::string& relativePath) const {
    std::error_code ec;
    return fs::is_regular_file(dir_ / relativePath, ec);
}

// A missing file gives an empty string, the same as an empty file, so callers that must tell them
// apart ask exists() first. Binary mode keeps line ends as they are on disk.
std::string Content::readText(const std::string& relativePath) const {
    std::ifstream in(dir_ / relativePath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Returns nothing after adding an error that says why; callers just have to test the result and
// need no message of their own.
std::optional<Json> Content::readJson(const std::string& relativePath,
                                      std::vector<ContentError>& errors) const {
    std::ifstream in(dir_ / relativePath, std::ios::binary);
    if (!in) {
        errors.push_back(
            {relativePath, "/",
             "the file is missing or cannot be read (looked in " + dir_.string() + ")"});
        return std::nullopt;
    }
    std::error_code ec;
    // The size is tested before the content is read, so an oversized file is not brought into
    // memory. If the size cannot be found out, reading goes on.
    if (auto size = fs::file_size(dir_ / relativePath, ec); !ec && size > kMaxContentFileBytes) {
        errors.push_back({relativePath, "/",
                          "the file holds " + std::to_string(size) + " bytes, more than the " +
                              std::to_string(kMaxContentFileBytes) + " a content file may"});
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    JsonReadError error;
    if (auto j = readJsonText(ss.str(), &error)) return j;
    errors.push_back({relativePath, error.jsonPath, error.message});
    return std::nullopt;
}

std::unique_ptr<ScenePrototype> Content::parseScene(const std::string& name, const Json& j,
                                                    const std::string& file,
                                                    std::vector<ContentError>& errors,
                                                    ComponentOrigins* origins) {
    // The caller may pass a list that already holds errors of other files; those must not refuse
    // this scene.
    std::size_t before = errors.size();
    Loader loader(engine_, *this, errors);
    loader.origins = origins;
    auto scope = std::make_shared<Scope>();
    // Declared after the Loader its resolver points to, and so destroyed before it.
    auto ctx = loader.context(file, scope);
    auto proto = std::make_unique<ScenePrototype>();
    proto->name = name;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        ctx->error("a scene file is {\"objects\": [object, ...]}");
        return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects") {
            ReadContext::Step s(*ctx, it.key());
            ctx->error("unknown scene key \"" + it.key() + "\" (a scene has only \"objects\")");
        }
    ReadContext::Step s(*ctx, "objects");
    // Starts with the scene's own file, so that an include leading back to it is caught as a
    // cycle.
    std::vector<std::string> stack{file};
    const Json& objs = j["objects"];
    for (std::size_t i = 0; i < objs.size(); ++i) {
        ReadContext::Step si(*ctx, i);
        if (auto o = loader.entry(objs[i], *ctx, stack)) {
            // The plain pointer stays good after the move on the next line, since that moves the
            // ownership and not the object.
            scope->roots.push_back(o.get());
            proto->roots.push_back(std::move(o));
        }
    }
    // Waits until the last root has been read, so a reference may name an object that stands
    // further down in the file.
    loader.resolveAll();
    dropRepeatedErrors(errors, before);
    // no half-built scene, but for levels that stand-ins took the place of
    for (std::size_t i = before; i < errors.size(); ++i)
        if (!loader.tolerated(errors[i])) return nullptr;
    return proto;
}

// Builds a scene at the first request and hands out the cached one afterwards. A failed name is
// remembered in badScenes_, so its errors are logged once and its file is not read again. The
// cache keeps ownership of the result.
const ScenePrototype* Content::scene(const std::string& name) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second.get();
    if (badScenes_.count(name)) return nullptr;
    std::vector<ContentError> errors;
    std::string file = "scenes/" + name + ".json";
    std::unique_ptr<ScenePrototype> proto;
    // The name becomes part of a file path, so one with "/" or ".." is refused before the disk is
    // touched.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find("..") != std::string::npos) {
        errors.push_back({file, "/", "\"" + name + "\" is not a scene name"});
    } else if (auto j = readJson(file, errors)) {
        proto = parseScene(name, *j, file, errors);
    }
    for (auto& e : errors)
        engine_.log().line(e.text());
    if (!proto) {
        badScenes_.insert(name);
        return nullptr;
    }
    return (scenes_[name] = std::move(proto)).get();
}

std::unique_ptr<GameObject> Content::parseObjectFile(const std::string& relativePath,
                                                     std::vector<ContentError>& errors) {
    return parseObject(relativePath, errors, nullptr);
}

std::unique_ptr<GameObject> Content::parseObject(const std::string& relativePath,
                                                 std::vector<ContentError>& errors,
                                                 ComponentOrigins* origins) {
    std::size_t before = errors.size();
    auto j = readJson(relativePath, errors);
    if (!j) return nullptr;
    Loader loader(engine_, *this, errors);
    loader.origins = origins;
    auto scope = std::make_shared<Scope>();
    auto ctx = loader.context(relativePath, scope);
    std::vector<std::string> stack{relativePath};
    auto root = loader.object(*j, *ctx, stack);
    if (root) scope->roots = {root.get()};
    loader.resolveAll();
    dropRepeatedErrors(errors, before);
    if (errors.size() != before) return nullptr;
    return root;
}

std::unique_ptr<ScenePrototype> Content::parseSceneFile(const std::string& relativePath,
                                                        std::vector<ContentError>& errors) {
    auto j = readJson(relativePath, errors);
    if (!j) return nullptr;
    return parseScene(fs::path(relativePath).stem().string(), *j, relativePath, errors);
}

// Caches good and bad results as scene() does. The objects handed out belong to the cache, and
// references to one template share the same object.
GameObject* Content::templateObject(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
    if (badTemplates_.count(name)) return nullptr;
    std::vector<ContentError> errors;
    std::string file = "templates/" + name + ".json";
    // Catches loops that run through references. If A refers to B and B to A, loading A loads B,
    // which asks for A again and gets null here; B then fails with an error, and so does A.
    // Without this test the loading would recurse without end.
    if (loadingTemplates_.count(name)) {
        engine_.log().line(file + ": the template refers to itself through its references");
        return nullptr;
    }
    std::unique_ptr<GameObject> root;
    if (name.empty() || name.find("..") != std::string::npos) {
        errors.push_back({file, "/", "\"" + name + "\" is not a template name"});
    } else {
        // Marks the name for just the time of the read. After it, the name is in templates_ or in
        // badTemplates_.
        loadingTemplates_.insert(name);
        root = parseObjectFile(file, errors);
        loadingTemplates_.erase(name);
    }
    for (auto& e : errors)
        engine_.log().line(e.text());
    if (!root) {
        badTemplates_.insert(name);
        return nullptr;
    }
    return (templates_[name] = std::move(root)).get();
}

void* Content::loadAsset(const std::string& pathIn, const TypeInfo& type, std::type_index t) {
    // The ending is added before the lookup, so "a/b" and "a/b.json" share one slot and one
    // object.
    std::string path = pathIn.ends_with(".json") ? pathIn : pathIn + ".json";
    if (auto it = assets_.find(path); it != assets_.end()) {
        if (it->second.failed) return nullptr;
        // The caller receives an untyped pointer, so handing out a record of another type would
        // let it be read as something it is not.
        if (it->second.type != t) {
            engine_.log().line(path + ": asked for as " + type.name +
                               " but loaded as another type");
            return nullptr;
        }
        return it->second.value.get();
    }
    // The slot is made before the file is read. A failure can then be remembered in it, and a
    // request for the same path while the fields are being read finds a slot without a value and
    // gets null instead of starting the load again.
    AssetSlot& slot = assets_[path];
    slot.type = t;
    std::vector<ContentError> errors;
    // front() has a character to read even for an empty request, because ".json" has been added by
    // now.
    if (path.find("..") != std::string::npos || path.front() == '/') {
        errors.push_back({path, "/", "an asset path must stay inside the content folder"});
    } else if (auto j = readJson(path, errors)) {
        if (!j->is_object()) {
            errors.push_back({path, "/", "expected an object of " + type.name + " fields"});
        } else if (type.createRecord) {
            auto value = type.createRecord();
            ReadContext ctx(&engine_, path, errors);
            std::size_t before = errors.size();
            type.readFields(value.get(), *j, ctx);
            // A record with an error in any of its fields is discarded whole, so no reader sees
            // one that is half filled.
            if (errors.size() == before) slot.value = std::move(value);
        } else {
            errors.push_back({path, "/", type.name + " cannot be loaded as an asset"});
        }
    }
    for (auto& e : errors)
        engine_.log().line(e.text());
    if (!slot.value) {
        // Later requests stop at this mark without reading the file or logging again.
        slot.failed = true;
        return nullptr;
    }
    return slot.value.get();
}

namespace {

// The field a rule's problem is about, when the component has it: rules name it first in
// quotes ("\"pattern\" lists no pattern") or as a leading word with an index ("pattern 2
// ...", "\"Levels\" entry 3 ..."); the index, when given, is kept as a JSON path step.
struct NamedField {
    std::string name;
    std::string indexStep; // "/3", or ""
};
// Picks the field whose mention stands earliest in the text. For "\"Levels\" entry 3 is empty" the
// quoted word is found at 0, " entry" and the space are passed over and the digits give "/3", so
// the result is Levels with that step. If nothing matches, the name stays empty.
NamedField fieldNamedBy(std::string_view problem, const TypeInfo& type,
                        const std::vector<std::string>& present) {
    std::size_t best = std::string_view::npos;
    NamedField out;
    for (const FieldInfo& f : type.fields) {
        // Fields left at their defaults are passed over: they have no place in a file to point to.
        if (std::find(present.begin(), present.end(), f.name) == present.end()) continue;
        for (bool quoted : {true, false}) {
            const std::string word = quoted ? "\"" + f.name + "\"" : f.name + " ";
            // A quoted name may stand anywhere in the text, but a bare one counts at the very
            // start alone, since a field name can also be an ordinary word in the sentence.
            const std::size_t at =
                quoted ? problem.find(word) : (problem.starts_with(word) ? 0 : std::string::npos);
            // The starting value is the largest possible position, so the first match is accepted;
            // after that a match has to stand further left to replace it.
            if (at == std::string_view::npos || at >= best) continue;
            std::size_t i = at + word.size();
            if (quoted && problem.substr(i).starts_with(" entry")) i += 6;
            while (i < problem.size() && problem[i] == ' ')
                ++i;
            std::size_t end = i;
            while (end < problem.size() && std::isdigit(static_cast<unsigned char>(problem[end])))
                ++end;
            best = at;
            out.name = f.name;
            // The digits must end as a word of their own: "pattern 2 is empty" gives "/2", while
            // "pattern 2nd" gives no step.
            const bool index = end > i && (end == problem.size() ||
                                           !std::isalnum(static_cast<unsigned char>(problem[end])));
            out.indexStep = index ? "/" + std::string(problem.substr(i, end - i)) : "";
        }
    }
    return out;
}

// Where a problem of a component's rule is reported: at the value it names, in the file
// that holds it (an override of a varied include, or the component's own entry); else at
// the override that varied the component, or at its entry.
ContentError ruleError(const ComponentOrigin& origin, const TypeInfo& type, std::string problem) {
    // An override can set a field that the component's own entry does not mention, so both sources
    // count as authored.
    std::vector<std::string> present = origin.keys;
    for (auto& [field, place] : origin.fieldAt)
        present.push_back(field);
    const NamedField named = fieldNamedBy(problem, type, present);
    std::string message = type.name + ": " + problem;
    if (!named.name.empty()) {
        // A field set by an override is looked up first, because its value replaced the one in the
        // entry. If a level gives "text" and a scene overrides it, a problem with "text" points
        // into the scene's file.
        if (auto it = origin.fieldAt.find(named.name); it != origin.fieldAt.end())
            return {it->second.file, it->second.jsonPath + named.indexStep, std::move(message)};
        return {origin.entry.file, origin.entry.jsonPath + "/" + named.name + named.indexStep,
                std::move(message)};
    }
    const ComponentOrigin::Place& at = origin.override ? *origin.override : origin.entry;
    return {at.file, at.jsonPath, std::move(message)};
}

} // namespace

// Goes through the project settings, the remote configuration, scenes, levels, templates, sprites
// and asset folders and gathers the errors of them all; a failure in one does not stop the next.
// Errors are returned and not logged, and the parsed trees are dropped after their check.
std::vector<ContentError> Content::validateAll() {
    std::vector<ContentError> errors;
    // Lists matching files as paths relative to the content folder. A folder that does not exist
    // gives an empty list and no error, so optional folders need no test of their own.
    auto files = [&](const std::string& folder, bool recursive,
                     std::initializer_list<std::string_view> extensions) {
        std::vector<std::string> out;
        std::error_code ec;
        fs::path base = dir_ / folder;
        if (!fs::is_directory(base, ec)) return out;
        auto add = [&](const fs::directory_entry& e) {
            std::string ext = e.path().extension().string();
            // Lower-cased before the comparison, so "Star.PNG" is found as well.
            for (char& ch : ext)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
            if (e.is_regular_file() &&
                std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
                out.push_back(fs::relative(e.path(), dir_).generic_string());
        };
        if (recursive)
            for (auto& e : fs::recursive_directory_iterator(base, ec))
                add(e);
        else
            for (auto& e : fs::directory_iterator(base, ec))
                add(e);
        // Directory iteration has no fixed order; sorting keeps the reports in the same order from
        // run to run.
        std::sort(out.begin(), out.end());
        return out;
    };
    auto jsonFiles = [&](const std::string& folder, bool recursive) {
        return files(folder, recursive, {".json"});
    };

    if (auto j = readJson("project.json", errors)) {
        ProjectSettings project = parseProject(*j, "project.json", errors);
        const std::string& start = project.startScene;
        // The tests on the name come before exists(), so a path is not built from a name that
        // could lead out of the scenes folder.
        if (start.empty() || start.find('/') != std::string::npos ||
            start.find("..") != std::string::npos || !exists("scenes/" + start + ".json"))
            errors.push_back({"project.json", "/startScene",
                              "the start scene \"" + textPrefix(start) +
                                  "\" is not a scene of the content (scenes/<Name>.json)"});
    }
    // This file is optional: it is checked when present and its absence is no error.
    if (exists("remote-config.json"))
        if (auto j = readJson("remote-config.json", errors)) {
            if (!j->is_object())
                errors.push_back({"remote-config.json", "/", "expected an object of KEY: integer"});
            else
                for (auto it = j->begin(); it != j->end(); ++it)
                    if (!it->is_number_integer())
                        errors.push_back(
                            {"remote-config.json", "/" + it.key(), "expected an integer"});
        }
    // authoring rules of the components (Describe::check), once a file has parsed cleanly,
    // reported where the values were authored (a level is checked as its own file and in
    // every scene that includes it: repeats are dropped below)
    ComponentOrigins origins;
    // Walks a parsed tree and runs the rules of its component types, carrying the object path
    // along. It relies on `origins` still holding the records of that same tree.
    auto checkTree = [&](const GameObject& root, const std::string& rootFile) {
        std::function<void(const GameObject&, const std::string&)> walk =
            [&](const GameObject& o, const std::string& path) {
                for (std::size_t i = 0; i < o.componentCount(); ++i) {
                    Component* c = o.component(i);
                    const TypeInfo& type = c->type();
                    if (!type.check) continue;
                    std::vector<std::string> problems;
                    type.check(type.self(c), problems);
                    // A component without a record is reported by its object path and type instead
                    // of by a place in the JSON.
                    auto origin = origins.find(c);
                    for (auto& p : problems)
                        errors.push_back(origin != origins.end()
                                             ? ruleError(origin->second, type, std::move(p))
                                             : ContentError{rootFile,
                                                            "object \"" + path + "\", " + type.name,
                                                            std::move(p)});
                }
                for (std::size_t i = 0; i < o.childCount(); ++i)
                    walk(*o.child(i), path + "/" + o.child(i)->name());
            };
        walk(root, root.name());
    };
    // Subfolders are not searched, in line with scene(), which refuses names that hold "/".
    for (auto& f : jsonFiles("scenes", false)) {
        if (auto j = readJson(f, errors))
            if (auto proto = parseScene(fs::path(f).stem().string(), *j, f, errors, &origins))
                for (const auto& root : proto->roots)
                    checkTree(*root, f);
        // The keys are addresses of components that have just been destroyed with the scene, so
        // they must not stay for the next file, whose components may get the same addresses.
        origins.clear();
    }
    for (auto* folder : {"levels", "templates"})
        for (auto& f : jsonFiles(folder, std::string_view(folder) == "levels")) {
            if (auto root = parseObject(f, errors, &origins)) checkTree(*root, f);
            origins.clear();
        }
    // every sprite decodes within the renderer's limits (the whole folder: art is named by
    // paths in any field)
    for (auto& f : files(".", true, {".svg", ".png"}))
        if (std::string problem = spriteFileProblem(dir_ / f); !problem.empty())
            errors.push_back({f, "/", problem});
    // These pairs come from the registry, for example "animations" with AnimatorAsset, so a module
    // that registers a folder has its files checked here without a change to this function.
    for (auto& [folder, typeName] : registry_.assetFolders()) {
        const TypeInfo* type = registry_.find(typeName);
        if (!type || !type->createRecord) {
            errors.push_back(
                {folder, "/", "asset folder of an unknown record type \"" + typeName + "\""});
            continue;
        }
        for (auto& f : jsonFiles(folder, true)) {
            auto j = readJson(f, errors);
            if (!j) continue;
            if (!j->is_object()) {
                errors.push_back({f, "/", "expected an object of " + typeName + " fields"});
                continue;
            }
            // The record is built for the sake of its errors and then dropped. Going round
            // loadAsset keeps it out of the asset cache and puts the errors in this list instead
            // of the log.
            auto value = type->createRecord();
            ReadContext ctx(&engine_, f, errors);
            type->readFields(value.get(), *j, ctx);
        }
    }
    // a level is checked as its own file and inside every scene that includes it
    dropRepeatedErrors(errors, 0);
    return errors;
}

} // namespace pp
