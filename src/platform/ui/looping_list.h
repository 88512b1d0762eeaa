// LoopingList: a vertical scroll list that shows many items with a few reusable cells.
//
// The list's object is the viewport (its UiRect; it clips its children and catches drags);
// its `content` child holds the visible cells, in item order from the top, as its only
// children. Cells are copies of the template `cellTemplate` (content/templates/<name>.json);
// a cell that scrolls out of view is kept aside and reused for the next item coming in.
// Each time a cell shows an item, the components of the cell's root object that are
// ListCell get showCell(index, item). A cell's height is its preferred height (see
// layout.h) if it has one, else its rectangle's height, so cells may differ in height.
//
// itemCount items (0 .. itemCount - 1) are shown, item i being items[i] when there is one
// (null otherwise). A negative itemCount makes the list endless: it loops over `items`.
// refill() fills from an item at the top; refillFromEnd() fills so that the last item ends
// at the bottom (a chat shows its newest message). Both work at once on a live list.
//
// Scrolling: a drag moves the content; thrown, it glides on, slowing (real time);
// the ends of a bounded list stop it. The vertical ScrollBar, if given, shows where the
// view is (value 1 at the top) and dragging it scrolls the list.
//
// Units: canvas units; drag deltas arrive in screen pixels and are divided by the canvas
// scale.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/ui/ui_types.h"

namespace pp {

/// A cell component that shows the item it is given.
class ListCell {
public:
    virtual ~ListCell() = default;
    /// `index` is the item's position in the list (for an endless list, in `items`);
    /// `item` is items[index], or null when there is no such entry.
    virtual void showCell(int index, const Json& item) = 0;
};

class ScrollBar final : public Component {
public:
    float value = 1;         // 0 = bottom, 1 = top
    float handleSize = 0.2f; // the handle's share of the bar, 0..1
    Ref<GameObject> handle;  // a child with a UiRect; its anchors are set to its span
    bool interactable = true;

    /// Sets the handle's anchors from value and size (the layout pass does it).
    void placeHandle();
    /// The value the player dragged the bar to since the last call, if any.
    std::optional<float> takeDraggedValue();

    void dragStarted(const PointerEvent&) override {}
    void dragged(const PointerEvent& e) override;

    static void describe(Describe<ScrollBar>& d) {
        d.type("ScrollBar")
            .authored("value", &ScrollBar::value)
            .authored("handleSize", &ScrollBar::handleSize)
            .authored("handle", &ScrollBar::handle)
            .authored("interactable", &ScrollBar::interactable);
    }

private:
    bool draggedByPlayer_ = false;
};

class LoopingList final : public Component {
public:
    std::string cellTemplate;
    int itemCount = 0;       // negative: endless over items
    std::vector<Json> items; // what cells show
    float spacing = 0;       // between cells
    Padding padding;         // inside the viewport
    Ref<GameObject> content; // default: the child "Content" (made when missing)
    Ref<ScrollBar> scrollBar;
    bool glides = true;                // keeps moving after a thrown drag, slowing down
    float speedKeptPerSecond = 0.135f; // share of the speed kept after one second

    /// Fills the view again with `startIndex` at the top.
    void refill(int startIndex);
    void refillFromStart() { refill(0); }
    /// Fills the view again so that the last item ends at the bottom.
    void refillFromEnd();
    /// Puts every cell aside (the list shows nothing until refilled).
    void clearCells();
    /// Moves the content up by `canvasUnits` (towards later items); negative moves down.
    void scrollBy(float canvasUnits);

    GameObject* contentObject() const { return content.get(); }
    /// The visible cells: the content's children, from the top.
    int cellCount() const;
    GameObject* cell(int i) const;
    /// Item positions of the first and last visible cells (-1 when empty).
    int firstIndex() const { return cells_.empty() ? -1 : cells_.front().index; }
    int lastIndex() const { return cells_.empty() ? -1 : cells_.back().index; }
    bool dragging() const { return dragging_; }

    /// The layout pass: keeps the view filled and the cells placed.
    void refresh();

    void created() override;
    void late() override;
    void dragStarted(const PointerEvent& e) override;
    void dragged(const PointerEvent& e) override;
    void dragEnded(const PointerEvent& e) override;

    static void describe(Describe<LoopingList>& d) {
        d.type("LoopingList")
            .authored("cellTemplate", &LoopingList::cellTemplate)
            .authored("itemCount", &LoopingList::itemCount)
            .authored("items", &LoopingList::items)
            .authored("spacing", &LoopingList::spacing)
            .authored("padding", &LoopingList::padding)
            .authored("content", &LoopingList::content)
            .authored("scrollBar", &LoopingList::scrollBar)
            .authored("glides", &LoopingList::glides)
            .authored("speedKeptPerSecond", &LoopingList::speedKeptPerSecond)
            .runtime("firstShown", &LoopingList::shownFirst_)
            .runtime("lastShown", &LoopingList::shownLast_)
            .entry("refill", &LoopingList::refill)
            .entry("refillFromStart", &LoopingList::refillFromStart)
            .entry("refillFromEnd", &LoopingList::refillFromEnd)
            .entry("clearCells", &LoopingList::clearCells);
    }

private:
    struct Cell {
        int index;
        Ref<GameObject> object;
        float height;
    };
    enum class Pending { None, Start, End };

    bool endless() const { return itemCount < 0 && !items.empty(); }
    bool hasItem(int index) const;
    float viewHeight() const;
    bool live() const;
    void refillNow(Pending how, int startIndex);
    void addCell(int index, bool atFront);
    void putAside(std::size_t i);
    void fill(float viewH);
    void keepInBounds(float viewH);
    float cellsBottom() const;
    void placeCells();
    void updateScrollBar(float viewH);

    std::vector<Cell> cells_; // visible, in item order
    std::vector<Ref<GameObject>> spare_;
    Ref<GameObject> spareHolder_;
    float topOffset_ = 0; // from the viewport's inner top down to the first cell's top
    float velocity_ = 0;  // canvas units per second; positive moves the content up
    bool dragging_ = false;
    bool draggedThisFrame_ = false;
    Pending pending_ = Pending::Start;
    int pendingStart_ = 0;
    bool warnedTemplate_ = false;
    int shownFirst_ = -1, shownLast_ = -1;
};

} // namespace pp
