// Layout groups: they place (and, when asked, size) their object's direct children, each
// with a UiRect, inside the group's own rectangle. They run in the layout pass of every
// frame (UiSystem, phase 8) and at once through layOutNow().
//
//   RowLayout / ColumnLayout  children side by side, left to right / top to bottom
//   GridLayout                children in cells of one size, from a start corner
//   LayoutSize                an element's own minimum, preferred and growing sizes
//
// Sizes an element offers a group (canvas units): a LayoutSize's values where set (>= 0),
// else a layout group's content, else a text label's text (height only when it wraps),
// else nothing (0). A group that controls a child's size on an axis sets it from these;
// otherwise the child keeps its size and is only moved. Inactive children and children
// whose LayoutSize says skipLayout are left alone.
#pragma once

#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/ui/ui_types.h"

namespace pp {

class GameObject;
class UiRect;

/// Minimum, preferred and growing sizes (grow: share of the space left; 0 none).
struct LayoutSizes {
    Vec2 min, preferred, grow;
};

class LayoutSize final : public Component {
public:
    float minWidth = -1, minHeight = -1; // -1: not set
    float preferredWidth = -1, preferredHeight = -1;
    float growWidth = -1, growHeight = -1;
    bool skipLayout = false;

    static void describe(Describe<LayoutSize>& d) {
        d.type("LayoutSize")
            .authored("minWidth", &LayoutSize::minWidth)
            .authored("minHeight", &LayoutSize::minHeight)
            .authored("preferredWidth", &LayoutSize::preferredWidth)
            .authored("preferredHeight", &LayoutSize::preferredHeight)
            .authored("growWidth", &LayoutSize::growWidth)
            .authored("growHeight", &LayoutSize::growHeight)
            .authored("skipLayout", &LayoutSize::skipLayout);
    }
};

/// The sizes `element` offers to a layout group.
LayoutSizes layoutSizesOf(GameObject& element);

class LayoutGroup : public Component {
public:
    Padding padding;
    ChildAlign align = ChildAlign::UpperLeft;
    /// Resize the group's own rectangle to its content's preferred size on that axis.
    bool fitWidth = false, fitHeight = false;

    /// Places (and sizes) the children now, from the group's current rectangle.
    virtual void arrange() = 0;
    /// What the group's content asks for, padding included.
    virtual LayoutSizes contentSizes() = 0;
    /// Sizes the group itself if it fits its content, then arranges.
    void run();
    /// Lays this group and everything below it out now (entry for the console too).
    void layOutNow();

protected:
    template <class T> static void describeGroup(Describe<T>& d) {
        d.template authored<Padding>("padding", &T::padding)
            .template authored<ChildAlign>("align", &T::align)
            .template authored<bool>("fitWidth", &T::fitWidth)
            .template authored<bool>("fitHeight", &T::fitHeight)
            .entry("layOutNow", static_cast<void (T::*)()>(&T::layOutNow));
    }
};

/// Children in a row (x) or a column (y).
class LinearLayout : public LayoutGroup {
public:
    float spacing = 0;
    bool controlWidth = false, controlHeight = false; // set children's sizes
    bool expandWidth = false, expandHeight = false;   // let children fill the space left

    void arrange() override;
    LayoutSizes contentSizes() override;

protected:
    explicit LinearLayout(bool vertical) : vertical_(vertical) {}
    template <class T> static void describeLinear(Describe<T>& d) {
        describeGroup(d);
        d.template authored<float>("spacing", &T::spacing)
            .template authored<bool>("controlWidth", &T::controlWidth)
            .template authored<bool>("controlHeight", &T::controlHeight)
            .template authored<bool>("expandWidth", &T::expandWidth)
            .template authored<bool>("expandHeight", &T::expandHeight);
    }

private:
    struct Entry {
        UiRect* rect;
        float min, pref, flex, size;
    };
    bool vertical_;
    std::vector<Entry> entries_; // reused by arrange(): a steady frame does not allocate
};

class RowLayout final : public LinearLayout {
public:
    RowLayout() : LinearLayout(false) {}
    static void describe(Describe<RowLayout>& d) {
        d.type("RowLayout");
        describeLinear(d);
    }
};

class ColumnLayout final : public LinearLayout {
public:
    ColumnLayout() : LinearLayout(true) {}
    static void describe(Describe<ColumnLayout>& d) {
        d.type("ColumnLayout");
        describeLinear(d);
    }
};

/// Children in cells of cellSize, from firstCorner, filling rows (or columns) first.
/// fixedLines fixes the number of columns or of rows at fixedCount; with none, as many
/// columns (or rows, when filling columns first) as the rectangle holds.
class GridLayout final : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing;
    Corner firstCorner = Corner::UpperLeft;
    GridFill fillFirst = GridFill::Rows;
    GridFixed fixedLines = GridFixed::None;
    int fixedCount = 2; // lines of the fixed kind, 1..kMaxFixedCount

    static constexpr int kMaxFixedCount = 10000;

    void arrange() override;
    LayoutSizes contentSizes() override;
    /// Columns and rows for `count` children in the current rectangle.
    Vec2i gridShape(int count);

    static void describe(Describe<GridLayout>& d) {
        d.type("GridLayout");
        describeGroup(d);
        d.authored("cellSize", &GridLayout::cellSize)
            .authored("spacing", &GridLayout::spacing)
            .authored("firstCorner", &GridLayout::firstCorner)
            .authored("fillFirst", &GridLayout::fillFirst)
            .authored("fixedLines", &GridLayout::fixedLines)
            .authored("fixedCount", &GridLayout::fixedCount)
            .check([](const GridLayout& g, std::vector<std::string>& problems) {
                if (g.fixedCount < 1 || g.fixedCount > kMaxFixedCount)
                    problems.push_back("\"fixedCount\" must be 1.." +
                                       std::to_string(kMaxFixedCount) + ", found " +
                                       std::to_string(g.fixedCount));
            });
    }
};

/// The layout pass over `root` and its active descendants, now: canvases, rectangles,
/// layout groups, looping lists and changed text labels (labels rasterize when asked).
void layOutTree(GameObject& root, bool rasterizeText = false);

} // namespace pp
