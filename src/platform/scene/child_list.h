// ChildList: the children of one object read as a list of references, in child order.
// Reading an entry makes that child alone when it waits (see "Children that wait" in
// game_object.h), so a list of hundreds costs nothing until its entries are used. The
// console reads it as the children's object ids (making them all); a list written from
// the console is its own list of references from then on.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/scene/field_traits.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace pp {

class ChildList {
public:
    /// Follows the children of `list` (nullptr: an empty list).
    void follow(GameObject* list) {
        list_ = Ref<GameObject>(list);
        written_.reset();
    }
    std::size_t size() const {
        if (written_) return written_->size();
        return list_ ? list_->childCount() : 0;
    }
    /// The entry at `i`; empty past the end.
    Ref<GameObject> operator[](std::size_t i) const {
        if (written_) return i < written_->size() ? (*written_)[i] : Ref<GameObject>();
        return list_ ? Ref<GameObject>(list_->child(i)) : Ref<GameObject>();
    }

private:
    friend struct FieldTraits<ChildList>;
    Ref<GameObject> list_;
    std::optional<std::vector<Ref<GameObject>>> written_; // set from the console
};

template <> struct FieldTraits<ChildList> {
    using List = std::vector<Ref<GameObject>>;
    static constexpr const char* expected = FieldTraits<List>::expected;
    static void read(const Json& j, ChildList& v, ReadContext& ctx) {
        if (!j.is_array()) return expectError(ctx, expected, j);
        FieldTraits<List>::read(j, v.written_.emplace(), ctx);
    }
    static Json write(const ChildList& v, const Registry& r) {
        Json a = Json::array();
        for (std::size_t i = 0; i < v.size(); ++i)
            a.push_back(FieldTraits<Ref<GameObject>>::write(v[i], r));
        return a;
    }
    static void copy(const ChildList& s, ChildList& d, CloneContext& ctx) {
        FieldTraits<Ref<GameObject>>::copy(s.list_, d.list_, ctx);
        d.written_.reset();
        if (s.written_) FieldTraits<List>::copy(*s.written_, d.written_.emplace(), ctx);
    }
};

} // namespace pp
