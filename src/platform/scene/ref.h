// Checked handles. Every GameObject and Component owns a LifeToken; a Ref<T> shares the
// token and reads as empty once its target is destroyed, so game code never holds a
// pointer that can dangle ("a reference to an object that no longer exists is none").
//
// A target is destroyed at the end of the frame in which its destruction was requested;
// until then a Ref still reads it (check GameObject::destroyRequested() when that matters).
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace pp {

/// Shared by a target and every handle to it. The target clears `alive` as it dies.
struct LifeToken {
    bool alive = true;
};
using LifeTokenPtr = std::shared_ptr<LifeToken>;

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// A handle to a live target (or an empty handle for nullptr).
    Ref(T* target) : ptr_(target) {
        if (target) token_ = target->lifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    /// Upcast from a handle of a derived type.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : token_(other.token()), ptr_(other.getUnchecked()) {}

    /// The target, or nullptr when the handle is empty or its target was destroyed.
    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        token_.reset();
        ptr_ = nullptr;
    }

    // for conversions between handle types
    const LifeTokenPtr& token() const { return token_; }
    T* getUnchecked() const { return ptr_; }

private:
    LifeTokenPtr token_;
    T* ptr_ = nullptr;
};

/// Downcast of a handle; empty when the target is not a U.
template <class U, class T> Ref<U> refCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.get()));
}

} // namespace pp
