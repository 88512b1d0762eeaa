// Content files into prototypes. Index:
//   [SECTION] Loader   JSON objects into detached trees; includes; references resolved
//                      at the end of a file (paths within it, "template:Name")
//   [SECTION] Content  the caches (scenes, templates, assets), JSON reading with line and
//                      column in errors, and the validator
#include "platform/content/content.h"

#include <fstream>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/scene/field_traits.h"

namespace pp {

namespace fs = std::filesystem;

Content& contentOf(ReadContext& ctx) {
    return ctx.engine()->content();
}

// ============================================================================
// [SECTION] Loader
// ============================================================================

namespace {

// The objects a file's paths are resolved against: its root objects.
struct Scope {
    std::vector<GameObject*> roots;
    // an included file's root may be renamed by its include: its own paths keep using
    // the name it has in its file
    std::vector<std::string> fileNames;
    const std::string& nameOf(std::size_t i) const {
        return i < fileNames.size() ? fileNames[i] : roots[i]->name();
    }
};

struct PendingRef {
    std::string file;
    std::string jsonPath;
    std::string path;
    std::shared_ptr<Scope> scope;
    std::function<std::string(GameObject*)> assign;
};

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

// Builds detached object trees from JSON, collecting references to resolve at the end.
class Loader {
public:
    Loader(Engine& engine, Content& content, std::vector<ContentError>& errors)
        : engine_(engine), content_(content), errors_(errors) {}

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
                GameObject* t = content_.templateObject(name);
                if (!t) {
                    errors_.push_back({file, at,
                                       "no usable template \"" + name + "\" (content/templates/" +
                                           name + ".json is missing or has errors)"});
                    return;
                }
                if (slash != std::string::npos) {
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
            pending_.push_back({file, std::move(at), std::move(path), scope, std::move(assign)});
        });
        return ctx;
    }

    std::unique_ptr<GameObject> object(const Json& j, ReadContext& ctx,
                                       std::vector<std::string>& stack);
    /// An object of a list (a scene root or a child): `object`, except that an inactive
    /// include of a level file that cannot be read becomes a stand-in (see ContentFault).
    std::unique_ptr<GameObject> entry(const Json& j, ReadContext& ctx,
                                      std::vector<std::string>& stack);
    /// Errors of level files that stand-ins took the place of: they do not refuse a scene.
    std::size_t tolerated() const { return tolerated_; }

    void resolveAll() { resolve(0, nullptr); }

    /// Resolves the pending references from `first` on (those of files other than
    /// `keepFile`, when given, whose roots are complete).
    void resolve(std::size_t first, const std::string* keepFile) {
        std::vector<PendingRef> kept;
        for (std::size_t i = first; i < pending_.size(); ++i) {
            PendingRef& p = pending_[i];
            if (keepFile && p.file == *keepFile) {
                kept.push_back(std::move(p));
                continue;
            }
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
        pending_.erase(pending_.begin() + std::ptrdiff_t(first), pending_.end());
        for (auto& p : kept)
            pending_.push_back(std::move(p));
    }

private:
    void readTransform(const Json& j, GameObject& o, ReadContext& ctx);
    void readComponents(const Json& j, GameObject& o, ReadContext& ctx);

    Engine& engine_;
    Content& content_;
    std::vector<ContentError>& errors_;
    std::vector<PendingRef> pending_;
    std::vector<std::unique_ptr<ReadContext>> contexts_;
    std::size_t tolerated_ = 0;

public:
    std::vector<std::unique_ptr<ReadContext>>& contexts() { return contexts_; }
};

std::unique_ptr<GameObject> Loader::entry(const Json& j, ReadContext& ctx,
                                          std::vector<std::string>& stack) {
    // a level of a list: inactive, so the scene can start without it
    const bool standsIn = j.is_object() && j.contains("include") && j["include"].is_string() &&
                          j["include"].get<std::string>().starts_with("levels/") &&
                          j.contains("active") && j["active"] == false;
    if (!standsIn) return object(j, ctx, stack);
    const std::size_t before = errors_.size(), pendingBefore = pending_.size();
    auto o = object(j, ctx, stack);
    resolve(pendingBefore, &ctx.file()); // its file sees only its own root: complete now
    if (errors_.size() == before) return o;
    tolerated_ += errors_.size() - before;
    const std::string file = j["include"].get<std::string>();
    auto standIn = engine_.scene().createDetached(j.contains("name") && j["name"].is_string()
                                                      ? j["name"].get<std::string>()
                                                      : fs::path(file).stem().string());
    standIn->setActive(false);
    auto& fault = standIn->addComponent<ContentFault>();
    fault.file = file;
    fault.problem = errors_[before].text();
    return standIn;
}

constexpr std::string_view kObjectKeys[] = {"name",       "tag",      "layer", "active",
                                            "position",   "rotation", "scale", "keepAcrossLoads",
                                            "components", "children"};

std::unique_ptr<GameObject> Loader::object(const Json& j, ReadContext& ctx,
                                           std::vector<std::string>& stack) {
    if (!j.is_object()) {
        expectError(ctx, "an object: {\"name\": ..., \"components\": [...], \"children\": [...]}",
                    j);
        return nullptr;
    }
    if (auto inc = j.find("include"); inc != j.end()) {
        ReadContext::Step step(ctx, "include");
        if (!inc->is_string()) {
            expectError(ctx, "the path of a level or object file", *inc);
            return nullptr;
        }
        std::string path = inc->get<std::string>();
        for (auto& s : stack)
            if (s == path) {
                ctx.error("\"" + path + "\" includes itself (through " + stack.back() + ")");
                return nullptr;
            }
        auto fileJson = content_.readJson(path, errors_);
        if (!fileJson) return nullptr;
        auto scope = std::make_shared<Scope>();
        auto& sub = contexts_.emplace_back(context(path, scope));
        stack.push_back(path);
        auto root = object(*fileJson, *sub, stack);
        stack.pop_back();
        if (!root) return nullptr;
        scope->roots = {root.get()};
        scope->fileNames = {root->name()};
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "include") continue;
            ReadContext::Step s(ctx, it.key());
            if (it.key() == "name") {
                std::string n;
                FieldTraits<std::string>::read(*it, n, ctx);
                root->setName(n);
            } else if (it.key() == "active") {
                bool a = root->activeSelf();
                FieldTraits<bool>::read(*it, a, ctx);
                root->setActive(a);
            } else if (it.key() == "position") {
                Vec3 p = root->localPosition();
                FieldTraits<Vec3>::read(*it, p, ctx);
                root->setLocalPosition(p);
            } else {
                ctx.error("an include may override only \"name\", \"active\" and \"position\"");
            }
        }
        return root;
    }

    std::string name = "GameObject";
    if (auto n = j.find("name"); n != j.end()) {
        ReadContext::Step s(ctx, "name");
        FieldTraits<std::string>::read(*n, name, ctx);
    }
    auto obj = engine_.scene().createDetached(name);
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
    if (auto t = j.find("tag"); t != j.end()) {
        ReadContext::Step s(ctx, "tag");
        std::string tag;
        FieldTraits<std::string>::read(*t, tag, ctx);
        if (t->is_string()) {
            if (!engine_.project().hasTag(tag))
                ctx.error("the tag \"" + tag + "\" is not listed in project.json");
            else
                obj->setTag(tag);
        }
    }
    if (auto l = j.find("layer"); l != j.end()) {
        ReadContext::Step s(ctx, "layer");
        if (l->is_string()) {
            int idx = engine_.project().layerIndex(l->get<std::string>());
            if (idx < 0)
                ctx.error("no layer named \"" + l->get<std::string>() + "\" in project.json");
            else
                obj->setLayer(idx);
        } else if (l->is_number_integer() && l->get<int>() >= 0 && l->get<int>() < 32) {
            obj->setLayer(l->get<int>());
        } else {
            expectError(ctx, "a layer name or a layer number 0..31", *l);
        }
    }
    if (auto a = j.find("active"); a != j.end()) {
        ReadContext::Step s(ctx, "active");
        bool active = true;
        FieldTraits<bool>::read(*a, active, ctx);
        obj->setActive(active);
    }
    if (auto k = j.find("keepAcrossLoads"); k != j.end()) {
        ReadContext::Step s(ctx, "keepAcrossLoads");
        bool keep = false;
        FieldTraits<bool>::read(*k, keep, ctx);
        if (keep) obj->keepAcrossLoads();
    }
    readTransform(j, *obj, ctx);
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
                if (auto child = entry((*ch)[i], ctx, stack)) obj->adoptDetached(std::move(child));
            }
        }
    }
    return obj;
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
        if (r->is_number())
            o.setLocalRotation(Quat::fromZDegrees(r->get<float>()));
        else if (r->is_array() && r->size() == 3) {
            Vec3 e;
            FieldTraits<Vec3>::read(*r, e, ctx);
            o.setLocalEulerAngles(e);
        } else
            expectError(ctx, "a z angle in degrees or [x, y, z] Euler angles in degrees", *r);
    }
    if (auto sc = j.find("scale"); sc != j.end()) {
        ReadContext::Step s(ctx, "scale");
        if (sc->is_number()) {
            float f = sc->get<float>();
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
        if (!type || !type->isComponent || !type->create) {
            ReadContext::Step st(ctx, "type");
            ctx.error("no component type \"" + t->get<std::string>() + "\" is registered");
            continue;
        }
        auto comp = type->create();
        Component& c = o.addComponent(std::move(comp), *type);
        if (auto en = cj.find("enabled"); en != cj.end()) {
            ReadContext::Step st(ctx, "enabled");
            bool e = true;
            FieldTraits<bool>::read(*en, e, ctx);
            c.setEnabled(e);
        }
        type->readFields(type->self(&c), cj, ctx, {"type", "enabled"});
    }
}

} // namespace

// ============================================================================
// [SECTION] Content
// ============================================================================

Content::Content(Engine& engine, fs::path dir)
    : engine_(engine), registry_(engine.registry()), dir_(std::move(dir)) {}
Content::~Content() = default;

bool Content::exists(const std::string& relativePath) const {
    std::error_code ec;
    return fs::is_regular_file(dir_ / relativePath, ec);
}

std::string Content::readText(const std::string& relativePath) const {
    std::ifstream in(dir_ / relativePath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<Json> Content::readJson(const std::string& relativePath,
                                      std::vector<ContentError>& errors) const {
    std::ifstream in(dir_ / relativePath, std::ios::binary);
    if (!in) {
        errors.push_back(
            {relativePath, "/",
             "the file is missing or cannot be read (looked in " + dir_.string() + ")"});
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::size_t byte = e.byte > 0 ? e.byte - 1 : 0;
        int line = 1, col = 1;
        for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        errors.push_back({relativePath, "/",
                          "not valid JSON at line " + std::to_string(line) + ", column " +
                              std::to_string(col) + ": " + what});
        return std::nullopt;
    }
}

std::unique_ptr<ScenePrototype> Content::parseScene(const std::string& name, const Json& j,
                                                    const std::string& file,
                                                    std::vector<ContentError>& errors) {
    std::size_t before = errors.size();
    Loader loader(engine_, *this, errors);
    auto scope = std::make_shared<Scope>();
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
    std::vector<std::string> stack{file};
    const Json& objs = j["objects"];
    for (std::size_t i = 0; i < objs.size(); ++i) {
        ReadContext::Step si(*ctx, i);
        if (auto o = loader.entry(objs[i], *ctx, stack)) {
            scope->roots.push_back(o.get());
            proto->roots.push_back(std::move(o));
        }
    }
    loader.resolveAll();
    // no half-built scene, but for levels that stand-ins took the place of
    if (errors.size() - before != loader.tolerated()) return nullptr;
    return proto;
}

const ScenePrototype* Content::scene(const std::string& name) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second.get();
    if (badScenes_.count(name)) return nullptr;
    std::vector<ContentError> errors;
    std::string file = "scenes/" + name + ".json";
    std::unique_ptr<ScenePrototype> proto;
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
    std::size_t before = errors.size();
    auto j = readJson(relativePath, errors);
    if (!j) return nullptr;
    Loader loader(engine_, *this, errors);
    auto scope = std::make_shared<Scope>();
    auto ctx = loader.context(relativePath, scope);
    std::vector<std::string> stack{relativePath};
    auto root = loader.object(*j, *ctx, stack);
    if (root) scope->roots = {root.get()};
    loader.resolveAll();
    if (errors.size() != before) return nullptr;
    return root;
}

GameObject* Content::templateObject(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
    if (badTemplates_.count(name)) return nullptr;
    std::vector<ContentError> errors;
    std::string file = "templates/" + name + ".json";
    if (loadingTemplates_.count(name)) {
        engine_.log().line(file + ": the template refers to itself through its references");
        return nullptr;
    }
    std::unique_ptr<GameObject> root;
    if (name.empty() || name.find("..") != std::string::npos) {
        errors.push_back({file, "/", "\"" + name + "\" is not a template name"});
    } else {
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
    std::string path = pathIn.ends_with(".json") ? pathIn : pathIn + ".json";
    if (auto it = assets_.find(path); it != assets_.end()) {
        if (it->second.failed) return nullptr;
        if (it->second.type != t) {
            engine_.log().line(path + ": asked for as " + type.name +
                               " but loaded as another type");
            return nullptr;
        }
        return it->second.value.get();
    }
    AssetSlot& slot = assets_[path];
    slot.type = t;
    std::vector<ContentError> errors;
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
            if (errors.size() == before) slot.value = std::move(value);
        } else {
            errors.push_back({path, "/", type.name + " cannot be loaded as an asset"});
        }
    }
    for (auto& e : errors)
        engine_.log().line(e.text());
    if (!slot.value) {
        slot.failed = true;
        return nullptr;
    }
    return slot.value.get();
}

std::vector<ContentError> Content::validateAll() {
    std::vector<ContentError> errors;
    auto jsonFiles = [&](const std::string& folder, bool recursive) {
        std::vector<std::string> out;
        std::error_code ec;
        fs::path base = dir_ / folder;
        if (!fs::is_directory(base, ec)) return out;
        auto add = [&](const fs::directory_entry& e) {
            if (e.is_regular_file() && e.path().extension() == ".json")
                out.push_back(fs::relative(e.path(), dir_).generic_string());
        };
        if (recursive)
            for (auto& e : fs::recursive_directory_iterator(base, ec))
                add(e);
        else
            for (auto& e : fs::directory_iterator(base, ec))
                add(e);
        std::sort(out.begin(), out.end());
        return out;
    };

    if (auto j = readJson("project.json", errors)) parseProject(*j, "project.json", errors);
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
    // authoring rules of the components (Describe::check), once a file has parsed cleanly
    auto checkTree = [&](const GameObject& root, const std::string& file) {
        std::function<void(const GameObject&, const std::string&)> walk =
            [&](const GameObject& o, const std::string& path) {
                for (std::size_t i = 0; i < o.componentCount(); ++i) {
                    Component* c = o.component(i);
                    if (!c->type().check) continue;
                    std::vector<std::string> problems;
                    c->type().check(c->type().self(c), problems);
                    for (auto& p : problems)
                        errors.push_back(
                            {file, "object \"" + path + "\", " + c->type().name, std::move(p)});
                }
                for (std::size_t i = 0; i < o.childCount(); ++i)
                    walk(*o.child(i), path + "/" + o.child(i)->name());
            };
        walk(root, root.name());
    };
    for (auto& f : jsonFiles("scenes", false)) {
        if (auto j = readJson(f, errors))
            if (auto proto = parseScene(fs::path(f).stem().string(), *j, f, errors))
                for (const auto& root : proto->roots)
                    checkTree(*root, f);
    }
    for (auto& f : jsonFiles("levels", true))
        if (auto root = parseObjectFile(f, errors)) checkTree(*root, f);
    for (auto& f : jsonFiles("templates", false))
        if (auto root = parseObjectFile(f, errors)) checkTree(*root, f);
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
            auto value = type->createRecord();
            ReadContext ctx(&engine_, f, errors);
            type->readFields(value.get(), *j, ctx);
        }
    }
    return errors;
}

} // namespace pp
