// The registry: one light table per type, written next to each class in a static
// `describe(Describe<T>&)` function. It drives content loading, validation, the console's
// get/set, copies of templates and objects, and button click actions.
//
//   static void describe(Describe<Lock>& d) {
//       d.type("Lock")
//        .authored("pattern", &Lock::pattern)      // read from content, copied with copies
//        .runtime("currentLevel", &Lock::currentLevel) // state: console-readable only
//        .entry("Win", &Lock::Win);                // callable by buttons and the console
//   }
//
// Component types are added explicitly by each subsystem's registration file; record types
// (nested structs with their own describe) and test components are added on first use.
// The registry belongs to the engine: there is no global table.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/component.h"

namespace pp {

class Engine;
class GameObject;
class Registry;
using Json = nlohmann::json;

// ============================================================================
// [SECTION] Contexts handed to field codecs
// ============================================================================

/// One problem in a content file. `jsonPath` is a JSON pointer ("/objects/2/components/0").
struct ContentError {
    std::string file;
    std::string jsonPath;
    std::string message;
    /// "file: at /json/path: message"
    std::string text() const;
};

/// Appends `key` to a JSON pointer as one step: "/" then the key, "~" as "~0", "/" as "~1".
void appendPointerStep(std::string& out, std::string_view key);

/// Reading JSON into fields: where we are, where errors go, how references resolve.
class ReadContext {
public:
    /// Resolves an object reference given in JSON (a path within the file, "template:Name",
    /// or a numeric id from the console) and hands the target to `assign`, now or once the
    /// whole file is built. `assign` returns an error text when the target does not fit
    /// (empty when it does).
    using RefResolver = std::function<void(const Json&, std::string jsonPath,
                                           std::function<std::string(GameObject*)> assign)>;

    ReadContext(Engine* engine, std::string file, std::vector<ContentError>& errors)
        : engine_(engine), file_(std::move(file)), errors_(errors) {}

    Engine* engine() const { return engine_; }
    Registry& registry() const;
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    void error(std::string message) {
        errors_.push_back({file_, path_.empty() ? "/" : path_, std::move(message)});
    }
    void error(const std::string& at, std::string message) {
        errors_.push_back({file_, at, std::move(message)});
    }
    std::size_t errorCount() const { return errors_.size(); }

    /// RAII step into a key or index of the JSON path.
    class Step {
    public:
        Step(ReadContext& c, std::string_view key);
        Step(ReadContext& c, std::size_t index);
        ~Step() { c_.path_.resize(len_); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        ReadContext& c_;
        std::size_t len_;
    };

    void setResolver(RefResolver r) { resolver_ = std::move(r); }
    void resolveRef(const Json& value, std::function<std::string(GameObject*)> assign);

private:
    Engine* engine_;
    std::string file_;
    std::string path_;
    std::vector<ContentError>& errors_;
    RefResolver resolver_;
};

/// Copying fields from a source tree to its copy: references into the source tree are
/// mapped to the copy's counterparts; references outside it are kept.
class CloneContext {
public:
    const Registry* registry = nullptr;
    GameObject* mapObject(GameObject* o) const;
    Component* mapComponent(Component* c) const;
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;

    /// A reference met while copying: from an object of the source tree to a target.
    struct Seen {
        const GameObject* from;
        const GameObject* to;
        bool component; // the target is a component of `to`
    };
    /// When set, every reference mapped is recorded here (the scene's copy plan).
    std::vector<Seen>* seen = nullptr;
    const GameObject* copying = nullptr; // the source object whose fields are being copied
    /// Scene loads: parts of the prototype planned as copies on demand stay placeholders.
    bool deferPlanned = false;
};

/// What a JSON value of a reference field shows for a target: its object id, or null.
Json refToJson(const GameObject* target);

// ============================================================================
// [SECTION] Field codecs: FieldTraits<F> for every authored field type
// ============================================================================
// Each specialisation gives:
//   static constexpr const char* expected;            // for messages: "a number"
//   static void read(const Json&, F&, ReadContext&);  // reports errors to the context
//   static Json write(const F&);
//   static void copy(const F& src, F& dst, CloneContext&);
// See field_traits.h for the specialisations.
template <class F, class Enable = void> struct FieldTraits;

// ============================================================================
// [SECTION] Type tables
// ============================================================================

struct FieldInfo {
    std::string name;
    bool authored = true; // false: runtime state, console-readable and settable only
    std::string expected; // for messages
    std::function<void(void* self, const Json&, ReadContext&)> read;
    std::function<Json(const void* self, const Registry&)> write;
    std::function<void(const void* src, void* dst, CloneContext&)> copy;
    /// Reads `j` into a detached copy of the field's current value and answers that copy
    /// as written: nothing of `self` changes and no setter runs (the console checks a value
    /// with it before applying it). References must resolve before it returns. Empty for
    /// a field type that cannot be copied.
    std::function<Json(const void* self, const Json&, ReadContext&, const Registry&)> readDetached;
};

/// An argument of an entry call.
enum class ArgKind { Int, Float, Bool, String, Object };
using EntryArg = std::variant<int, float, bool, std::string, GameObject*>;
std::string_view argKindName(ArgKind k);

struct EntryInfo {
    std::string name;
    std::vector<ArgKind> params;
    /// Calls the entry; answers its return value (null JSON when it returns nothing).
    std::function<Json(void* self, std::span<const EntryArg>)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = false;
    HookMask hooks = 0;
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::function<void*(Component*)> self;               // components: Component* -> T*
    std::function<std::shared_ptr<void>()> createRecord; // records (assets, nested)
    std::vector<FieldInfo> fields;
    std::vector<EntryInfo> entries;
    /// Authoring rules beyond each field's own form (a list that must not be empty...),
    /// checked by the validator on every object of the content: problems are appended.
    std::function<void(const void* self, std::vector<std::string>& problems)> check;

    const FieldInfo* field(std::string_view n) const;
    const EntryInfo* entry(std::string_view n) const;
    /// Reads every field present in `j` (an object); unknown keys other than those in
    /// `ignore` are errors naming the known fields.
    void readFields(void* self, const Json& j, ReadContext& ctx,
                    std::initializer_list<std::string_view> ignore = {}) const;
    Json writeFields(const void* self, const Registry& registry) const;
    void copyFields(const void* src, void* dst, CloneContext& ctx) const;
};

// ============================================================================
// [SECTION] Describe<T>: the builder a class's describe() fills in
// ============================================================================

template <class T> class Describe {
public:
    Describe(TypeInfo& info, Registry& registry) : info_(info), registry_(registry) {}

    Describe& type(std::string name) {
        info_.name = std::move(name);
        return *this;
    }
    /// A field read from content and copied with copies.
    template <class F> Describe& authored(std::string name, F T::*member) {
        return field(std::move(name), member, true);
    }
    /// Runtime state: shown and settable by the console, not authored, not copied.
    template <class F> Describe& runtime(std::string name, F T::*member) {
        return field(std::move(name), member, false);
    }
    /// An authored value behind a getter and a setter (for values whose change has effects).
    template <class F>
    Describe& property(std::string name, F (T::*getter)() const, void (T::*setter)(F)) {
        FieldInfo f;
        f.name = std::move(name);
        f.expected = FieldTraits<F>::expected;
        f.read = [getter, setter](void* self, const Json& j, ReadContext& ctx) {
            auto* t = static_cast<T*>(self);
            F v = (t->*getter)();
            FieldTraits<F>::read(j, v, ctx);
            (t->*setter)(v);
        };
        f.write = [getter](const void* self, const Registry& r) {
            return FieldTraits<F>::write((static_cast<const T*>(self)->*getter)(), r);
        };
        f.copy = [getter, setter](const void* src, void* dst, CloneContext& ctx) {
            F v = (static_cast<T*>(dst)->*getter)();
            FieldTraits<F>::copy((static_cast<const T*>(src)->*getter)(), v, ctx);
            (static_cast<T*>(dst)->*setter)(v);
        };
        f.readDetached = detachedReader<F>(
            [getter](const void* self) { return (static_cast<const T*>(self)->*getter)(); });
        info_.fields.push_back(std::move(f));
        return *this;
    }
    /// A property whose value must meet `rule` (answering what is wrong with a value, "" when
    /// nothing): a value read from content or the console that breaks it is an error there
    /// and never reaches the setter.
    template <class F>
    Describe& property(std::string name, F (T::*getter)() const, void (T::*setter)(F),
                       std::function<std::string(const F&)> rule) {
        property(std::move(name), getter, setter);
        // the value read, or nothing with an error when it does not read or breaks the rule
        auto checked = [getter, rule = std::move(rule)](const void* self, const Json& j,
                                                        ReadContext& ctx) -> std::optional<F> {
            F v = (static_cast<const T*>(self)->*getter)();
            const std::size_t before = ctx.errorCount();
            FieldTraits<F>::read(j, v, ctx);
            if (ctx.errorCount() != before) return std::nullopt;
            if (std::string problem = rule(v); !problem.empty()) {
                ctx.error(problem);
                return std::nullopt;
            }
            return v;
        };
        FieldInfo& f = info_.fields.back();
        f.read = [checked, setter](void* self, const Json& j, ReadContext& ctx) {
            if (auto v = checked(self, j, ctx)) (static_cast<T*>(self)->*setter)(*v);
        };
        f.readDetached = [checked, getter](const void* self, const Json& j, ReadContext& ctx,
                                           const Registry& r) {
            auto v = checked(self, j, ctx);
            return FieldTraits<F>::write(v ? *v : (static_cast<const T*>(self)->*getter)(), r);
        };
        return *this;
    }
    /// An authoring rule the validator checks on every authored instance (`pocketphone
    /// validate`); the game itself must still cope when the rule is broken.
    Describe& check(std::function<void(const T&, std::vector<std::string>&)> rule) {
        info_.check = [rule = std::move(rule)](const void* self, std::vector<std::string>& out) {
            rule(*static_cast<const T*>(self), out);
        };
        return *this;
    }
    /// Everything registered for a base class, for a derived type (call it first).
    template <class Base> Describe& inherits();
    template <class Base> Describe& inheritsFrom(const TypeInfo& base) {
        for (const FieldInfo& bf : base.fields) {
            FieldInfo f = bf;
            f.read = [r = bf.read](void* self, const Json& j, ReadContext& ctx) {
                r(static_cast<Base*>(static_cast<T*>(self)), j, ctx);
            };
            f.write = [w = bf.write](const void* self, const Registry& r) {
                return w(static_cast<const Base*>(static_cast<const T*>(self)), r);
            };
            // runtime fields are not copied: their copy stays empty here too
            if (bf.copy)
                f.copy = [c = bf.copy](const void* s, void* d, CloneContext& ctx) {
                    c(static_cast<const Base*>(static_cast<const T*>(s)),
                      static_cast<Base*>(static_cast<T*>(d)), ctx);
                };
            if (bf.readDetached)
                f.readDetached = [rd = bf.readDetached](const void* self, const Json& j,
                                                        ReadContext& ctx, const Registry& r) {
                    return rd(static_cast<const Base*>(static_cast<const T*>(self)), j, ctx, r);
                };
            info_.fields.push_back(std::move(f));
        }
        for (const EntryInfo& be : base.entries) {
            EntryInfo e = be;
            e.call = [c = be.call](void* self, std::span<const EntryArg> a) {
                return c(static_cast<Base*>(static_cast<T*>(self)), a);
            };
            info_.entries.push_back(std::move(e));
        }
        return *this;
    }
    /// An entry buttons, dropdowns and the console may call. Parameters may be int,
    /// float, bool, std::string (or string_view / const std::string&) and GameObject*;
    /// the return value, if any, is answered to the console.
    template <class R, class... A> Describe& entry(std::string name, R (T::*fn)(A...)) {
        EntryInfo e;
        e.name = std::move(name);
        e.params = {argKindOf<A>()...};
        e.call = [fn](void* self, std::span<const EntryArg> args) -> Json {
            return invoke(static_cast<T*>(self), fn, args, std::index_sequence_for<A...>{});
        };
        info_.entries.push_back(std::move(e));
        return *this;
    }

private:
    template <class F> Describe& field(std::string name, F T::*member, bool authored) {
        FieldInfo f;
        f.name = std::move(name);
        f.authored = authored;
        f.expected = FieldTraits<F>::expected;
        f.read = [member](void* self, const Json& j, ReadContext& ctx) {
            FieldTraits<F>::read(j, static_cast<T*>(self)->*member, ctx);
        };
        f.write = [member](const void* self, const Registry& r) {
            return FieldTraits<F>::write(static_cast<const T*>(self)->*member, r);
        };
        if (authored)
            f.copy = [member](const void* src, void* dst, CloneContext& ctx) {
                FieldTraits<F>::copy(static_cast<const T*>(src)->*member,
                                     static_cast<T*>(dst)->*member, ctx);
            };
        f.readDetached = detachedReader<F>([member](const void* self) -> const F& {
            return static_cast<const T*>(self)->*member;
        });
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class F, class Current>
    static std::function<Json(const void*, const Json&, ReadContext&, const Registry&)>
    detachedReader(Current current) {
        if constexpr (std::is_copy_constructible_v<F>) {
            return [current](const void* self, const Json& j, ReadContext& ctx, const Registry& r) {
                F v = current(self);
                FieldTraits<F>::read(j, v, ctx);
                return FieldTraits<F>::write(v, r);
            };
        } else {
            return {};
        }
    }

    template <class A> static constexpr ArgKind argKindOf() {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<D, int>)
            return ArgKind::Int;
        else if constexpr (std::is_same_v<D, float>)
            return ArgKind::Float;
        else if constexpr (std::is_same_v<D, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
            return ArgKind::String;
        else if constexpr (std::is_same_v<D, GameObject*>)
            return ArgKind::Object;
        else
            static_assert(sizeof(A) == 0,
                          "entry parameters: int, float, bool, string, GameObject*");
    }
    template <class A> static decltype(auto) argAt(std::span<const EntryArg> args, std::size_t i) {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<D, std::string_view>)
            return std::string_view(std::get<std::string>(args[i]));
        else
            return std::get<D>(args[i]);
    }
    template <class R, class... A, std::size_t... I>
    static Json invoke(T* self, R (T::*fn)(A...), std::span<const EntryArg> args,
                       std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            (self->*fn)(argAt<A>(args, I)...);
            return nullptr;
        } else {
            return Json((self->*fn)(argAt<A>(args, I)...));
        }
    }

    TypeInfo& info_;
    Registry& registry_;
};

template <class T>
concept Describable = requires(Describe<T>& d) {
    T::describe(d);
};

// ============================================================================
// [SECTION] Registry
// ============================================================================

class Registry {
public:
    /// Registers T (its describe() if it has one). Registering twice returns the first.
    template <class T> const TypeInfo& add();
    /// The table of T, registering it on first use.
    template <class T> const TypeInfo& ensure() {
        if (auto* t = find(typeid(T))) return *t;
        return add<T>();
    }
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    /// The table of a record type that must already be registered (it is, once read).
    template <class T> const TypeInfo& tableOf() const {
        if (auto* t = find(typeid(T))) return *t;
        return const_cast<Registry*>(this)->add<T>();
    }
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

    /// Content folder whose JSON files are assets of a registered record type
    /// ("dialogues" -> "DialogueContainer"), so the validator can check them.
    void addAssetFolder(std::string folder, std::string typeName) {
        assetFolders_[std::move(folder)] = std::move(typeName);
    }
    const std::map<std::string, std::string>& assetFolders() const { return assetFolders_; }

private:
    const TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, const TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, const TypeInfo*> byType_;
    std::map<std::string, std::string> assetFolders_;
};

std::string demangledName(const std::type_info& t);

template <class T> const TypeInfo& Registry::add() {
    if (auto* t = find(typeid(T))) return *t;
    auto info = std::make_unique<TypeInfo>();
    info->type = typeid(T);
    if constexpr (std::is_base_of_v<Component, T>) {
        info->isComponent = true;
        info->hooks = hookMaskOf<T>();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
    } else if constexpr (std::is_default_constructible_v<T>) {
        info->createRecord = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
    }
    if constexpr (Describable<T>) {
        Describe<T> d(*info, *this);
        T::describe(d);
    }
    if (info->name.empty()) info->name = demangledName(typeid(T));
    return insert(std::move(info));
}

} // namespace pp

namespace pp {
template <class T> template <class Base> Describe<T>& Describe<T>::inherits() {
    return inheritsFrom<Base>(registry_.ensure<Base>());
}
} // namespace pp
