/*
 * Does the table-driven work that needs no template code: finding types, reading and writing their
 * fields as JSON, copying fields between instances, and mapping references during a copy. Reading
 * walks the JSON keys and looks each one up in the table, while writing and copying walk the table
 * itself. The read context carries a JSON path that grows and shrinks with the nesting, so an
 * error reported at any depth names its place. Problems in content are collected there and reading
 * goes on with the next key.
 */
#include "platform/scene/registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"

namespace pp {

std::string ContentError::text() const {
    return file + ": at " + jsonPath + ": " + message;
}

Registry& ReadContext::registry() const {
    return engine_->registry();
}

// Escapes in a single pass, so the "~" written for a slash is not escaped again: key "a/b~c"
// appends "/a~1b~0c".
void appendPointerStep(std::string& out, std::string_view key) {
    out += '/';
    for (char ch : key) {
        if (ch == '~')
            out += "~0";
        else if (ch == '/')
            out += "~1";
        else
            out += ch;
    }
}

// The length is saved before the append, and the destructor cuts the path back to it. Steps must
// therefore end in reverse order of their creation, as nested scopes do.
ReadContext::Step::Step(ReadContext& c, std::string_view key) : c_(c), len_(c.path_.size()) {
    appendPointerStep(c_.path_, key);
}
ReadContext::Step::Step(ReadContext& c, std::size_t index) : c_(c), len_(c.path_.size()) {
    c_.path_ += '/';
    c_.path_ += std::to_string(index);
}

void ReadContext::resolveRef(const Json& value, std::function<std::string(GameObject*)> assign) {
    if (!resolver_) {
        error("references cannot be resolved here");
        return;
    }
    // The path goes along as a copy because the resolver may call assign later, when the enclosing
    // steps have already shortened path_.
    resolver_(value, path_.empty() ? "/" : path_, std::move(assign));
}

GameObject* CloneContext::mapObject(GameObject* o) const {
    if (!o) return nullptr;
    // Recorded before the lookup, so references that leave the source tree are noted too, always
    // with the source target and not its copy.
    if (seen) seen->push_back({copying, o, false});
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
}
Component* CloneContext::mapComponent(Component* c) const {
    if (!c) return nullptr;
    if (seen) seen->push_back({copying, &c->object(), true});
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
}

Json refToJson(const GameObject* target) {
    return target ? Json(target->id()) : Json(nullptr);
}

std::string_view argKindName(ArgKind k) {
    switch (k) {
    case ArgKind::Int:
        return "int";
    case ArgKind::Float:
        return "float";
    case ArgKind::Bool:
        return "bool";
    case ArgKind::String:
        return "string";
    case ArgKind::Object:
        return "object";
    }
    return "?";
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const EntryInfo* TypeInfo::entry(std::string_view n) const {
    for (auto& e : entries)
        if (e.name == n) return &e;
    return nullptr;
}

void TypeInfo::readFields(void* self, const Json& j, ReadContext& ctx,
                          std::initializer_list<std::string_view> ignore) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        bool skip = false;
        for (auto ig : ignore)
            if (ig == key) skip = true;
        if (skip) continue;
        ReadContext::Step step(ctx, key);
        const FieldInfo* f = field(key);
        if (!f) {
            std::string known;
            for (auto& fi : fields)
                if (fi.authored) known += (known.empty() ? "" : ", ") + fi.name;
            ctx.error(name + " has no field \"" + key + "\"" +
                      (known.empty() ? std::string(" (it has no authored fields)")
                                     : " (its fields: " + known + ")"));
            continue;
        }
        // Refused here by the flag alone, since a runtime field also has a working read function.
        if (!f->authored) {
            ctx.error("\"" + key + "\" of " + name + " is runtime state, not authored");
            continue;
        }
        f->read(self, it.value(), ctx);
    }
}

Json TypeInfo::writeFields(const void* self, const Registry& registry) const {
    Json out = Json::object();
    for (auto& f : fields)
        out[f.name] = f.write(self, registry);
    return out;
}

void TypeInfo::copyFields(const void* src, void* dst, CloneContext& ctx) const {
    // Runtime fields have an empty copy function, and calling an empty std::function throws.
    for (auto& f : fields)
        if (f.copy) f.copy(src, dst, ctx);
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}
const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
    // The table lives on the heap, so this reference and the map pointers stay valid when the
    // owner moves into types_ and when that vector grows.
    const TypeInfo& ref = *info;
    byName_.emplace(ref.name, &ref); // the first registration of a name wins
    byType_[ref.type] = &ref;
    types_.push_back(std::move(info));
    return ref;
}

std::string demangledName(const std::type_info& t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    // Falls back to the raw name when demangling fails. The demangler's buffer comes from malloc,
    // hence the free below, which accepts null.
    std::string out = status == 0 && d ? d : t.name();
    std::free(d);
    // "pp::Lock" -> "Lock"
    auto pos = out.rfind("::");
    return pos == std::string::npos ? out : out.substr(pos + 2);
}

} // namespace pp
