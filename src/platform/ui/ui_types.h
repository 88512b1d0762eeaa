// Small value types shared by the interface widgets: alignments and their content codecs.
// Authored as strings ("center", "upperLeft"); a wrong name is an error naming the choices.
#pragma once

#include <array>
#include <string_view>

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

// ---- content names (field_traits.h: the one enum codec) ----

template <> struct EnumNames<HAlign> {
    static constexpr std::string_view what = "a horizontal alignment";
    static constexpr std::array choices{EnumChoice<HAlign>{HAlign::Left, "left"},
                                        EnumChoice<HAlign>{HAlign::Center, "center"},
                                        EnumChoice<HAlign>{HAlign::Right, "right"}};
};
template <> struct EnumNames<VAlign> {
    static constexpr std::string_view what = "a vertical alignment";
    static constexpr std::array choices{EnumChoice<VAlign>{VAlign::Top, "top"},
                                        EnumChoice<VAlign>{VAlign::Middle, "middle"},
                                        EnumChoice<VAlign>{VAlign::Bottom, "bottom"}};
};
template <> struct EnumNames<ChildAlign> {
    static constexpr std::string_view what = "an alignment";
    using C = EnumChoice<ChildAlign>;
    static constexpr std::array choices{
        C{ChildAlign::UpperLeft, "upperLeft"},       C{ChildAlign::UpperCenter, "upperCenter"},
        C{ChildAlign::UpperRight, "upperRight"},     C{ChildAlign::MiddleLeft, "middleLeft"},
        C{ChildAlign::MiddleCenter, "middleCenter"}, C{ChildAlign::MiddleRight, "middleRight"},
        C{ChildAlign::LowerLeft, "lowerLeft"},       C{ChildAlign::LowerCenter, "lowerCenter"},
        C{ChildAlign::LowerRight, "lowerRight"}};
};
template <> struct EnumNames<Corner> {
    static constexpr std::string_view what = "a corner";
    static constexpr std::array choices{EnumChoice<Corner>{Corner::UpperLeft, "upperLeft"},
                                        EnumChoice<Corner>{Corner::UpperRight, "upperRight"},
                                        EnumChoice<Corner>{Corner::LowerLeft, "lowerLeft"},
                                        EnumChoice<Corner>{Corner::LowerRight, "lowerRight"}};
};
template <> struct EnumNames<GridFill> {
    static constexpr std::string_view what = "the lines a grid fills first";
    static constexpr std::array choices{EnumChoice<GridFill>{GridFill::Rows, "rows"},
                                        EnumChoice<GridFill>{GridFill::Columns, "columns"}};
};
template <> struct EnumNames<GridFixed> {
    static constexpr std::string_view what = "the count of a grid that is fixed";
    static constexpr std::array choices{EnumChoice<GridFixed>{GridFixed::None, "none"},
                                        EnumChoice<GridFixed>{GridFixed::Columns, "columns"},
                                        EnumChoice<GridFixed>{GridFixed::Rows, "rows"}};
};

} // namespace pp
