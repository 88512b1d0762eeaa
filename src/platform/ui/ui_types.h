// Small value types shared by the interface widgets: alignments and their content codecs.
// Authored as strings ("center", "upperLeft"); a wrong name is an error naming the choices.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/math/vec.h"
#include "platform/scene/field_traits.h"

namespace pp {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
/// Where a layout group puts its children when they do not fill it.
enum class ChildAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridFill { Rows, Columns };        // which lines a grid fills first
enum class GridFixed { None, Columns, Rows }; // which count of a grid is fixed

/// A child alignment as fractions: x 0 = left .. 1 = right, y 0 = bottom .. 1 = top.
Vec2 alignFraction(ChildAlign a);

/// Padding inside a rectangle, canvas units.
struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    static void describe(Describe<Padding>& d) {
        d.type("Padding")
            .authored("left", &Padding::left)
            .authored("right", &Padding::right)
            .authored("top", &Padding::top)
            .authored("bottom", &Padding::bottom);
    }
};

namespace detail {
template <class E, std::size_t N> using EnumNames = std::array<std::pair<E, std::string_view>, N>;

template <class E, std::size_t N>
void readEnum(const Json& j, E& v, ReadContext& ctx, const EnumNames<E, N>& names) {
    if (j.is_string()) {
        for (auto& [value, name] : names)
            if (name == j.get<std::string>()) {
                v = value;
                return;
            }
    }
    std::string choices;
    for (auto& [value, name] : names)
        choices += (choices.empty() ? "" : ", ") + std::string(name);
    expectError(ctx, "one of " + choices, j);
}
template <class E, std::size_t N> Json writeEnum(E v, const EnumNames<E, N>& names) {
    for (auto& [value, name] : names)
        if (value == v) return std::string(name);
    return nullptr;
}

inline constexpr EnumNames<HAlign, 3> kHAlignNames{
    {{HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}}};
inline constexpr EnumNames<VAlign, 3> kVAlignNames{
    {{VAlign::Top, "top"}, {VAlign::Middle, "middle"}, {VAlign::Bottom, "bottom"}}};
inline constexpr EnumNames<ChildAlign, 9> kChildAlignNames{
    {{ChildAlign::UpperLeft, "upperLeft"},
     {ChildAlign::UpperCenter, "upperCenter"},
     {ChildAlign::UpperRight, "upperRight"},
     {ChildAlign::MiddleLeft, "middleLeft"},
     {ChildAlign::MiddleCenter, "middleCenter"},
     {ChildAlign::MiddleRight, "middleRight"},
     {ChildAlign::LowerLeft, "lowerLeft"},
     {ChildAlign::LowerCenter, "lowerCenter"},
     {ChildAlign::LowerRight, "lowerRight"}}};
inline constexpr EnumNames<Corner, 4> kCornerNames{{{Corner::UpperLeft, "upperLeft"},
                                                    {Corner::UpperRight, "upperRight"},
                                                    {Corner::LowerLeft, "lowerLeft"},
                                                    {Corner::LowerRight, "lowerRight"}}};
inline constexpr EnumNames<GridFill, 2> kGridFillNames{
    {{GridFill::Rows, "rows"}, {GridFill::Columns, "columns"}}};
inline constexpr EnumNames<GridFixed, 3> kGridFixedNames{
    {{GridFixed::None, "none"}, {GridFixed::Columns, "columns"}, {GridFixed::Rows, "rows"}}};
} // namespace detail

#define PP_UI_ENUM_TRAITS(E, NAMES, EXPECTED)                                                      \
    template <> struct FieldTraits<E> {                                                            \
        static constexpr const char* expected = EXPECTED;                                          \
        static void read(const Json& j, E& v, ReadContext& ctx) {                                  \
            detail::readEnum(j, v, ctx, NAMES);                                                    \
        }                                                                                          \
        static Json write(const E& v, const Registry&) { return detail::writeEnum(v, NAMES); }     \
        static void copy(const E& s, E& d, CloneContext&) { d = s; }                               \
    };
PP_UI_ENUM_TRAITS(HAlign, detail::kHAlignNames, "left, center or right")
PP_UI_ENUM_TRAITS(VAlign, detail::kVAlignNames, "top, middle or bottom")
PP_UI_ENUM_TRAITS(ChildAlign, detail::kChildAlignNames, "an alignment such as \"upperLeft\"")
PP_UI_ENUM_TRAITS(Corner, detail::kCornerNames, "a corner such as \"lowerLeft\"")
PP_UI_ENUM_TRAITS(GridFill, detail::kGridFillNames, "rows or columns")
PP_UI_ENUM_TRAITS(GridFixed, detail::kGridFixedNames, "none, columns or rows")
#undef PP_UI_ENUM_TRAITS

} // namespace pp
