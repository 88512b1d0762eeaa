/*
 * Sizes and places interface elements in one walk from the top of a tree down. An active element
 * is placed first, then its enabled group sets the boxes of its children, and then the walk goes
 * on into those children. Size requests are answered from the bottom up: a group asks
 * layoutSizesOf about a child, which asks a nested group for its content size, and so on. Linear
 * groups share out space by minimum, preferred and grow sizes, while grids use equal cells.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/ui/looping_list.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"

namespace pp {

// Relies on the enum counting in rows of three from the upper left. Value 7 gives 7 % 3 = 1 and 7
// / 3 = 2, so (0.5, 0): centred at the bottom, as y points up.
Vec2 alignFraction(ChildAlign a) {
    const int i = int(a);
    return {float(i % 3) / 2.f, 1.f - float(i / 3) / 2.f};
}

namespace {

float& axis(Vec2& v, int i) {
    return i == 0 ? v.x : v.y;
}
float axis(const Vec2& v, int i) {
    return i == 0 ? v.x : v.y;
}

// The children a group arranges, in child order.
template <class F> void forEachLaidOutChild(GameObject& group, F&& f) {
    for (std::size_t i = 0; i < group.childCount(); ++i) {
        GameObject* c = group.child(i);
        if (!c->activeSelf()) continue;
        UiRect* rect = c->getComponent<UiRect>();
        if (!rect) continue;
        // A disabled LayoutSize does not take its child out of the layout, even with skipLayout
        // set.
        if (auto* ls = c->getComponent<LayoutSize>(); ls && ls->enabled() && ls->skipLayout)
            continue;
        f(*c, *rect);
    }
}

// The size a child takes on one axis of a group that controls it.
float crossSize(const LayoutSizes& s, int ax, float inner, bool expand) {
    const float lo = axis(s.min, ax);
    const float pref = std::max(lo, axis(s.preferred, ax));
    const float flex = std::max(axis(s.grow, ax), expand ? 1.f : 0.f);
    // A growing child fills the inner space; another takes its preferred size, cut to that space.
    // The minimum wins over both: with minimum 50 and preferred 200, an inner size of 120 gives
    // 120, but one of 40 gives 50 and the child sticks out.
    return flex > 0 ? std::max(lo, inner) : std::max(lo, std::min(pref, inner));
}

} // namespace

LayoutSizes layoutSizesOf(GameObject& element) {
    LayoutSizes s;
    // An enabled group takes precedence over a label on the same object. This call recurses
    // through nested groups.
    if (auto* g = element.getComponent<LayoutGroup>(); g && g->enabled()) {
        s = g->contentSizes();
    } else if (auto* t = element.getComponent<TextLabel>(); t && t->enabled()) {
        const Vec2 size = t->textSize();
        // a wrapping label takes the width it is given: asking for its wrapped width could
        // narrow it frame after frame
        s.preferred = {t->wrap ? 0.f : size.x, size.y};
    }
    // Applied last, so that authored sizes override measured ones, field by field. A negative
    // field means "not set"; 0 is a real override.
    if (auto* ls = element.getComponent<LayoutSize>(); ls && ls->enabled()) {
        auto set = [](float& dst, float v) {
            if (v >= 0) dst = v;
        };
        set(s.min.x, ls->minWidth);
        set(s.min.y, ls->minHeight);
        set(s.preferred.x, ls->preferredWidth);
        set(s.preferred.y, ls->preferredHeight);
        set(s.grow.x, ls->growWidth);
        set(s.grow.y, ls->growHeight);
    }
    return s;
}

// ============================================================================
// [SECTION] Groups
// ============================================================================

void LayoutGroup::run() {
    // Fitting comes before arrange(), which reads the rectangle's geometry; place() brings that
    // geometry up to date with the new size. An axis that is not fitted keeps its current size.
    if (fitWidth || fitHeight) {
        if (auto* rect = object().getComponent<UiRect>()) {
            const LayoutSizes s = contentSizes();
            Vec2 size = rect->rectSize();
            if (fitWidth) size.x = std::max(s.min.x, s.preferred.x);
            if (fitHeight) size.y = std::max(s.min.y, s.preferred.y);
            rect->setRectSize(size);
            rect->place();
        }
    }
    arrange();
}

void LayoutGroup::layOutNow() {
    layOutTree(object());
}

// Along the main axis child sizes add up; across it the largest counts. On an axis the group does
// not control, a child's current size serves as both minimum and preferred. A column of children
// 40 and 60 high, with spacing 10 and padding 5 above and below, asks for 40 + 60 + 10 + 10 = 120.
LayoutSizes LinearLayout::contentSizes() {
    const int m = vertical_ ? 1 : 0, c = 1 - m;
    const bool controlMain = vertical_ ? controlHeight : controlWidth;
    const bool controlCross = vertical_ ? controlWidth : controlHeight;
    LayoutSizes out;
    int n = 0;
    forEachLaidOutChild(object(), [&](GameObject& child, UiRect& rect) {
        const LayoutSizes s = layoutSizesOf(child);
        const Vec2 now = rect.rectSize();
        const float minMain = controlMain ? axis(s.min, m) : axis(now, m);
        const float prefMain =
            controlMain ? std::max(axis(s.min, m), axis(s.preferred, m)) : axis(now, m);
        const float minCross = controlCross ? axis(s.min, c) : axis(now, c);
        const float prefCross =
            controlCross ? std::max(axis(s.min, c), axis(s.preferred, c)) : axis(now, c);
        axis(out.min, m) += minMain;
        axis(out.preferred, m) += prefMain;
        axis(out.min, c) = std::max(axis(out.min, c), minCross);
        axis(out.preferred, c) = std::max(axis(out.preferred, c), prefCross);
        ++n;
    });
    const Vec2 pad{padding.left + padding.right, padding.top + padding.bottom};
    // Without the test an empty group would subtract one spacing.
    const float gaps = n > 1 ? spacing * float(n - 1) : 0;
    axis(out.min, m) += gaps;
    axis(out.preferred, m) += gaps;
    out.min += pad;
    out.preferred += pad;
    return out;
}

void LinearLayout::arrange() {
    GameObject& o = object();
    const RectGeometry g = rectGeometryOf(o);
    if (!g.valid) return;
    const int m = vertical_ ? 1 : 0, c = 1 - m;
    const bool controlMain = vertical_ ? controlHeight : controlWidth;
    const bool controlCross = vertical_ ? controlWidth : controlHeight;
    const bool expandMain = vertical_ ? expandHeight : expandWidth;
    const bool expandCross = vertical_ ? expandWidth : expandHeight;
    const Vec2 inner{g.size.x - padding.left - padding.right,
                     g.size.y - padding.top - padding.bottom};
    const Vec2 frac = alignFraction(align);

    // cross sizes first: a wrapping label's height depends on the width it is given
    if (controlCross)
        forEachLaidOutChild(o, [&](GameObject& child, UiRect& rect) {
            Vec2 size = rect.rectSize();
            axis(size, c) = crossSize(layoutSizesOf(child), c, axis(inner, c), expandCross);
            rect.setRectSize(size);
        });

    std::vector<Entry>& entries = entries_;
    entries.clear();
    float sumMin = 0, sumPref = 0, sumFlex = 0;
    forEachLaidOutChild(o, [&](GameObject& child, UiRect& rect) {
        // When the group does not control the main axis, the child's current size stands and the
        // other three numbers stay 0.
        Entry e{&rect, 0, 0, 0, axis(rect.rectSize(), m)};
        if (controlMain) {
            const LayoutSizes s = layoutSizesOf(child);
            e.min = axis(s.min, m);
            e.pref = std::max(e.min, axis(s.preferred, m));
            e.flex = std::max(axis(s.grow, m), expandMain ? 1.f : 0.f);
        }
        sumMin += e.min;
        sumPref += e.pref;
        sumFlex += e.flex;
        entries.push_back(e);
    });
    // Must come before the gap count, where size() - 1 would wrap around for an empty list.
    if (entries.empty()) return;
    const float gaps = spacing * float(entries.size() - 1);
    if (controlMain) {
        const float avail = axis(inner, m) - gaps;
        for (Entry& e : entries) {
            // Take minimums 50 and 50, preferred sizes 100 and 200, and only the second child
            // growing. 400 available leaves 100 spare, giving 100 and 300. 200 available is
            // halfway from the minimum sum 100 to the preferred sum 300, giving 75 and 125. 80
            // available gives both their minimum, and the row overflows.
            if (avail >= sumPref)
                e.size = e.pref + (sumFlex > 0 ? (avail - sumPref) * e.flex / sumFlex : 0);
            else if (avail > sumMin && sumPref > sumMin)
                e.size = e.min + (e.pref - e.min) * (avail - sumMin) / (sumPref - sumMin);
            else
                e.size = e.min;
        }
    }
    float used = gaps;
    for (const Entry& e : entries)
        used += e.size;
    // The share of free space left before the first child. A column runs from the top, so its
    // fraction is turned round: top alignment has frac.y 1 and lead 0. When the children overflow,
    // the free space is negative and centred children stick out at both ends.
    const float lead = (axis(inner, m) - used) * (vertical_ ? 1 - frac.y : frac.x);

    float along = lead;
    for (const Entry& e : entries) {
        Vec2 size = e.rect->rectSize();
        axis(size, m) = e.size;
        Vec2 boxMin;
        if (vertical_) {
            // Boxes are given by their lower left corner and y points up, so a column subtracts
            // both the distance travelled and the child's own height from the top.
            boxMin.y = g.max().y - padding.top - along - size.y;
            boxMin.x = g.min().x + padding.left + (inner.x - size.x) * frac.x;
        } else {
            boxMin.x = g.min().x + padding.left + along;
            boxMin.y = g.min().y + padding.bottom + (inner.y - size.y) * frac.y;
        }
        e.rect->setBoxInParent(boxMin, size);
        along += e.size + spacing;
    }
}

// Gives {columns, rows}. Without a fixed count the result depends on the rectangle's current size,
// so resizing the group can change its content size too.
Vec2i GridLayout::gridShape(int count) {
    if (count <= 0) return {0, 0};
    const RectGeometry g = rectGeometryOf(object());
    const Vec2 inner{g.size.x - padding.left - padding.right,
                     g.size.y - padding.top - padding.bottom};
    // n cells need n * cell + (n - 1) * gap, so n is at most (space + gap) / (cell + gap). With
    // space 320, cell 100 and gap 10 that is 330 / 110 = 3; the small added amount keeps rounding
    // from turning an exact fit into 2.
    auto fit = [](float space, float cell, float gap) {
        const float step = cell + gap;
        if (!(step > 0)) return 1;
        // in double and held below the int limit: a tiny cell in a wide rectangle fits more
        // lines than an int counts
        const double lines = std::floor((double(space) + gap + 1e-3) / step);
        if (!(lines >= 1)) return 1; // NaN included
        if (lines >= double(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        return int(lines);
    };
    // (a + b - 1) / b would overflow for a count near the int limit
    auto ceilDiv = [](int a, int b) { return a / b + (a % b != 0 ? 1 : 0); };
    switch (fixedLines) {
    case GridFixed::Columns: {
        // At least 1, as it is a divisor. It is not cut to the child count: 2 children in 5 fixed
        // columns still make a block 5 wide, which affects alignment.
        const int cols = std::max(1, fixedCount);
        return {cols, ceilDiv(count, cols)};
    }
    case GridFixed::Rows: {
        const int rows = std::max(1, fixedCount);
        return {ceilDiv(count, rows), rows};
    }
    case GridFixed::None:
        break;
    }
    // Filling rows first lets the width decide the number of columns; otherwise the height decides
    // the number of rows.
    if (fillFirst == GridFill::Rows) {
        const int cols = std::min(count, fit(inner.x, cellSize.x, spacing.x));
        return {cols, ceilDiv(count, cols)};
    }
    const int rows = std::min(count, fit(inner.y, cellSize.y, spacing.y));
    return {ceilDiv(count, rows), rows};
}

LayoutSizes GridLayout::contentSizes() {
    int n = 0;
    forEachLaidOutChild(object(), [&](GameObject&, UiRect&) { ++n; });
    const Vec2i shape = gridShape(n);
    LayoutSizes s;
    s.preferred = {
        padding.left + padding.right + shape.x * cellSize.x + std::max(0, shape.x - 1) * spacing.x,
        padding.top + padding.bottom + shape.y * cellSize.y + std::max(0, shape.y - 1) * spacing.y};
    // Cells do not shrink, so the minimum equals the preferred size.
    s.min = s.preferred;
    return s;
}

void GridLayout::arrange() {
    GameObject& o = object();
    const RectGeometry g = rectGeometryOf(o);
    if (!g.valid) return;
    int n = 0;
    forEachLaidOutChild(o, [&](GameObject&, UiRect&) { ++n; });
    const Vec2i shape = gridShape(n);
    if (n == 0) return;
    const Vec2 inner{g.size.x - padding.left - padding.right,
                     g.size.y - padding.top - padding.bottom};
    const Vec2 block{shape.x * cellSize.x + (shape.x - 1) * spacing.x,
                     shape.y * cellSize.y + (shape.y - 1) * spacing.y};
    const Vec2 frac = alignFraction(align);
    // The block is aligned as a whole, with an incomplete last line counted as full; its cells are
    // not centred on their own.
    const Vec2 origin{g.min().x + padding.left + (inner.x - block.x) * frac.x,
                      g.min().y + padding.bottom + (inner.y - block.y) * frac.y};
    const bool fromLeft = firstCorner == Corner::UpperLeft || firstCorner == Corner::LowerLeft;
    const bool fromBottom = firstCorner == Corner::LowerLeft || firstCorner == Corner::LowerRight;
    int i = 0;
    forEachLaidOutChild(o, [&](GameObject&, UiRect& rect) {
        int col, row;
        if (fillFirst == GridFill::Rows) {
            col = i % shape.x;
            row = i / shape.x;
        } else {
            row = i % shape.y;
            col = i / shape.y;
        }
        // Turns the fill position into one counted from the lower left. In a 3 by 2 grid filled by
        // rows from the upper left, child 4 has col 1 and row 1, so x = 1 and y = 2 - 1 - 1 = 0,
        // the bottom line.
        const int x = fromLeft ? col : shape.x - 1 - col;
        const int y = fromBottom ? row : shape.y - 1 - row;
        rect.setBoxInParent(
            {origin.x + x * (cellSize.x + spacing.x), origin.y + y * (cellSize.y + spacing.y)},
            cellSize);
        ++i;
    });
}

// ============================================================================
// [SECTION] The layout pass
// ============================================================================

void layOutTree(GameObject& o, bool rasterizeText) {
    // An inactive object ends the walk here, so its whole subtree keeps its last placement.
    if (!o.activeSelf()) return;
    if (auto* canvas = o.getComponent<UiCanvas>())
        canvas->place();
    else if (auto* rect = o.getComponent<UiRect>())
        rect->place();
    // Runs after the element's own placement, whose geometry it reads, and before the children are
    // visited, so that they are laid out inside the boxes it gives them.
    if (auto* group = o.getComponent<LayoutGroup>(); group && group->enabled()) group->run();
    if (auto* list = o.getComponent<LoopingList>(); list && list->enabled()) list->refresh();
    if (auto* bar = o.getComponent<ScrollBar>(); bar && bar->enabled()) bar->placeHandle();
    if (auto* label = o.getComponent<TextLabel>(); label && label->enabled())
        label->refresh(rasterizeText);
    // by index: a looping list may add cells under its content
    for (std::size_t i = 0; i < o.childCount(); ++i)
        layOutTree(*o.child(i), rasterizeText);
}

} // namespace pp
