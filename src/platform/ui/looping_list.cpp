/*
 * Turns a scroll offset and a list of items into a short run of live cell objects, and keeps a
 * scroll bar in step with it. Drags, the glide in late() and scrollBy() change just topOffset_ and
 * velocity_; the next refresh() turns that into cells. It runs fill(), keepInBounds(),
 * placeCells() and updateScrollBar() in that order, since bounds need measured cells and placing
 * needs the corrected offset. A refill on a list that is not live waits in pending_ until
 * refresh() carries it out. Cells travel between cells_ and spare_ through addCell() and
 * putAside().
 */
#include "platform/ui/looping_list.h"

#include <algorithm>
#include <cmath>

#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"

namespace pp {

namespace {
// A list refills at most this many cells in one pass: a template whose cells have no
// height would otherwise fill for ever.
constexpr int kMaxCells = 200;
// Below this speed (canvas units per second) a glide stops.
constexpr float kRestingSpeed = 1;
} // namespace

// ============================================================================
// [SECTION] ScrollBar
// ============================================================================

void ScrollBar::placeHandle() {
    UiRect* rect = handle ? handle->getComponent<UiRect>() : nullptr;
    if (!rect) return;
    const float size = std::clamp(handleSize, 0.f, 1.f);
    // The handle slides over what its own size leaves free: size 0.2 and value 0.5 give anchors
    // 0.4 to 0.6, value 1 gives 0.8 to 1.
    const float lo = std::clamp(value, 0.f, 1.f) * (1 - size);
    rect->anchorFrom = {0, lo};
    rect->anchorTo = {1, lo + size};
    rect->size = {0, 0};
    rect->setAnchoredPosition({0, 0});
}

// Reading clears the flag, so one drag is acted on once and a value written by the list is not
// mistaken for the player's.
std::optional<float> ScrollBar::takeDraggedValue() {
    if (!draggedByPlayer_) return std::nullopt;
    draggedByPlayer_ = false;
    return value;
}

void ScrollBar::dragged(const PointerEvent& e) {
    UiRect* rect = object().getComponent<UiRect>();
    if (!interactable || !rect) return;
    // Only the part of the bar the handle can travel counts: a bar 200 high with handle size 0.2
    // has a track of 160, so dragging 80 units up adds 0.5. A handle that fills the bar leaves no
    // track, and the return below avoids dividing by zero.
    const float track = rect->rectSize().y * (1 - std::clamp(handleSize, 0.f, 1.f));
    if (track <= 0) return;
    value = std::clamp(value + e.delta.y / canvasScaleOf(object()) / track, 0.f, 1.f);
    draggedByPlayer_ = true;
}

// ============================================================================
// [SECTION] LoopingList
// ============================================================================

bool LoopingList::live() const {
    return wasCreated() && object().activeInHierarchy();
}

// An endless list accepts negative indices too; addCell() wraps them onto items.
bool LoopingList::hasItem(int index) const {
    return endless() || (index >= 0 && index < itemCount);
}

float LoopingList::viewHeight() const {
    const UiRect* view = object().getComponent<UiRect>();
    return view ? view->rectSize().y - padding.top - padding.bottom : 0;
}

int LoopingList::cellCount() const {
    return content ? int(content->childCount()) : 0;
}
GameObject* LoopingList::cell(int i) const {
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    return content && i >= 0 ? content->child(std::size_t(i)) : nullptr;
}

void LoopingList::created() {
    if (!content) {
        if (GameObject* c = object().findChild("Content"))
            content = Ref<GameObject>(c);
        else {
            GameObject& made = engine().scene().createObject("Content", &object());
            made.addComponent<UiRect>();
            content = Ref<GameObject>(&made);
        }
    }
    // placeCells() uses this rectangle without a null check, so a content object supplied without
    // one gets it here.
    if (!content->getComponent<UiRect>()) content->addComponent<UiRect>();
}

void LoopingList::refill(int startIndex) {
    // The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs low <= high.
    if (!endless()) startIndex = std::clamp(startIndex, 0, std::max(0, itemCount - 1));
    if (live())
        refillNow(Pending::Start, startIndex);
    else {
        pending_ = Pending::Start;
        pendingStart_ = startIndex;
    }
}

void LoopingList::refillFromEnd() {
    if (live())
        refillNow(Pending::End, 0);
    else
        pending_ = Pending::End;
}

void LoopingList::clearCells() {
    while (!cells_.empty())
        putAside(cells_.size() - 1);
    pending_ = Pending::None;
    topOffset_ = 0;
    velocity_ = 0;
    shownFirst_ = shownLast_ = -1;
}

void LoopingList::scrollBy(float canvasUnits) {
    // Moves the offset alone; cells are exchanged and bounds applied at the next refresh().
    topOffset_ -= canvasUnits;
}

void LoopingList::putAside(std::size_t i) {
    GameObject* o = cells_[i].object.get();
    // The entry goes before the object is checked, so loops that run until cells_ is empty end
    // even when an object is already gone.
    cells_.erase(cells_.begin() + std::ptrdiff_t(i));
    if (!o) return;
    if (!spareHolder_) {
        // The holder hangs under the list and not under content, so spare cells don't count as
        // visible children; being inactive, it hides what is parented to it.
        GameObject& holder = engine().scene().createObject("SpareCells", &object());
        holder.setActive(false);
        spareHolder_ = Ref<GameObject>(&holder);
    }
    o->setParent(spareHolder_.get(), KeepPlacement::Local);
    spare_.push_back(Ref<GameObject>(o));
}

void LoopingList::addCell(int index, bool atFront) {
    GameObject* o = nullptr;
    while (!o && !spare_.empty()) {
        // Spares that were destroyed while set aside are dropped until a usable one turns up.
        o = spare_.back().get();
        spare_.pop_back();
        if (o && o->destroyRequested()) o = nullptr;
    }
    if (o) {
        o->setParent(content.get(), KeepPlacement::Local);
    } else {
        GameObject* proto =
            cellTemplate.empty() ? nullptr : engine().content().templateObject(cellTemplate);
        if (!proto) {
            if (!warnedTemplate_)
                engine().log().line("LoopingList \"" + object().path() +
                                    "\": no usable cell template \"" + cellTemplate +
                                    "\" (content/templates/" + cellTemplate + ".json)");
            warnedTemplate_ = true;
            // Nothing was added. Callers notice by comparing cells_.size() or testing for empty,
            // and stop.
            return;
        }
        o = &engine().scene().instantiate(*proto, content.get());
    }
    o->setActive(true);
    // Keeps the children of content in the same order as cells_, which cell(i) relies on.
    o->setSiblingIndex(atFront ? 0 : int(content->childCount()) - 1);

    // The remainder of a negative number is negative in C++, hence the second step: with 5 items,
    // index -1 gives -1, then 4; index 7 gives 2.
    const int dataIndex =
        endless() ? ((index % int(items.size())) + int(items.size())) % int(items.size()) : index;
    const Json none;
    const Json& item =
        dataIndex >= 0 && dataIndex < int(items.size()) ? items[std::size_t(dataIndex)] : none;
    // Cells show their item before being measured, because the item's content can decide the
    // height.
    for (std::size_t i = 0; i < o->componentCount(); ++i)
        if (auto* c = dynamic_cast<ListCell*>(o->component(i)); c && o->component(i)->enabled())
            c->showCell(dataIndex, item);

    UiRect* rect = o->getComponent<UiRect>();
    if (!rect) rect = &o->addComponent<UiRect>();
    rect->anchorFrom.y = rect->anchorTo.y = 1;
    rect->pivot.y = 1;
    layOutTree(*o);
    const float preferred = layoutSizesOf(*o).preferred.y;
    if (preferred > 0) rect->setRectSize({rect->rectSize().x, preferred});
    // The cell keeps the unwrapped index, so neighbours are found by adding or subtracting 1 even
    // in an endless list.
    const Cell cell{index, Ref<GameObject>(o), std::max(0.f, rect->rectSize().y)};
    if (atFront)
        cells_.insert(cells_.begin(), cell);
    else
        cells_.push_back(cell);
}

float LoopingList::cellsBottom() const {
    float y = topOffset_;
    // Spacing counts between cells and not after the last: offset -30, two cells of 100 and
    // spacing 10 end at 180.
    for (std::size_t i = 0; i < cells_.size(); ++i)
        y += cells_[i].height + (i ? spacing : 0);
    return y;
}

void LoopingList::fill(float viewH) {
    // cells whose object went (destroyed by someone else) leave the list
    std::erase_if(cells_, [](const Cell& c) { return !c.object || c.object->destroyRequested(); });
    if (cells_.empty()) {
        // An empty list is seeded from pendingStart_, with its top at the current topOffset_.
        if (!hasItem(pendingStart_)) return;
        addCell(pendingStart_, false);
        if (cells_.empty()) return;
    }
    // cells gone out of view are put aside first, so that the ones coming in reuse them; a
    // long jump walks the last cell along instead of making a cell for every item passed
    int guard = 0;
    // With offset -120, height 100 and spacing 10 the first cell ends at -20, out of view;
    // dropping it moves the offset to -10, the top of the next. A sole cell with no successor
    // stays, so keepInBounds() has something to pull back.
    while (!cells_.empty() && topOffset_ + cells_.front().height < 0 && ++guard < kMaxCells) {
        const int next = cells_.front().index + 1;
        if (cells_.size() == 1 && !hasItem(next)) break;
        topOffset_ += cells_.front().height + spacing;
        putAside(0);
        if (cells_.empty()) addCell(next, false);
    }
    while (!cells_.empty() && cellsBottom() - cells_.back().height > viewH && ++guard < kMaxCells) {
        const int previous = cells_.back().index - 1;
        if (cells_.size() == 1 && !hasItem(previous)) break;
        putAside(cells_.size() - 1);
        if (cells_.empty()) {
            addCell(previous, false);
            // The offset still belongs to the cell just put aside; the previous item's top lies
            // one height and one spacing above it.
            if (!cells_.empty()) topOffset_ -= cells_.front().height + spacing;
        }
    }
    if (cells_.empty()) return;
    guard = 0;
    while (topOffset_ > 0 && hasItem(cells_.front().index - 1) && ++guard < kMaxCells) {
        const std::size_t before = cells_.size();
        addCell(cells_.front().index - 1, true);
        // Without a new cell, front() is still the old one, and the offset would be shifted by its
        // height for nothing.
        if (cells_.size() == before) break;
        topOffset_ -= cells_.front().height + spacing;
    }
    float bottom = cellsBottom();
    while (bottom < viewH && hasItem(cells_.back().index + 1) && ++guard < kMaxCells) {
        const std::size_t before = cells_.size();
        addCell(cells_.back().index + 1, false);
        if (cells_.size() == before) break;
        bottom += spacing + cells_.back().height;
    }
}

void LoopingList::keepInBounds(float viewH) {
    if (endless() || cells_.empty()) return;
    // Pulling the cells back can uncover room for more cells, whose heights may break a bound
    // again; the number of corrections is limited to three.
    for (int pass = 0; pass < 3; ++pass) {
        bool moved = false;
        if (cells_.front().index == 0 && topOffset_ > 0) {
            topOffset_ = 0;
            moved = true;
        }
        const float bottom = cellsBottom();
        if (cells_.back().index == itemCount - 1 && bottom < viewH) {
            float shift = viewH - bottom;
            // With item 0 present, the shift stops where its top meets the view's top, so a list
            // shorter than the view rests at the top instead of the bottom.
            if (cells_.front().index == 0) shift = std::min(shift, -topOffset_);
            if (shift > 1e-4f) {
                topOffset_ += shift;
                moved = true;
            }
        }
        if (!moved) return;
        velocity_ = 0;
        fill(viewH);
    }
}

void LoopingList::placeCells() {
    UiRect* contentRect = content->getComponent<UiRect>();
    contentRect->anchorFrom = {0, 1};
    contentRect->anchorTo = {1, 1};
    contentRect->pivot = {0.5f, 1};
    // The anchors span the full width, so size.x is a difference: padding 10 left and 20 right
    // gives -30, and the x position of -5 below restores the uneven margins.
    contentRect->size = {-(padding.left + padding.right),
                         std::max(0.f, cellsBottom() - topOffset_)};
    contentRect->setAnchoredPosition({(padding.left - padding.right) / 2, -padding.top});
    float y = topOffset_;
    for (const Cell& c : cells_) {
        if (UiRect* r = c.object->getComponent<UiRect>()) {
            r->anchorFrom.y = r->anchorTo.y = 1;
            r->pivot.y = 1;
            // Offsets count downwards while y points up, hence the minus sign.
            r->setAnchoredPosition({r->anchoredPosition().x, -y});
        }
        y += c.height + spacing;
    }
    shownFirst_ = firstIndex();
    shownLast_ = lastIndex();
}

void LoopingList::updateScrollBar(float viewH) {
    ScrollBar* bar = scrollBar.get();
    if (!bar || cells_.empty()) return;
    float heights = 0;
    for (const Cell& c : cells_)
        heights += c.height;
    // Items out of view have unknown heights, so the visible average stands for them. With average
    // 90, spacing 10, 10 items and a view of 390: step 100, total 990, range 600.
    const float step = heights / float(cells_.size()) + spacing;
    const int count = endless() ? int(items.size()) : itemCount;
    const float total = step * float(count) - spacing;
    const float range = total - viewH;

    if (auto v = bar->takeDraggedValue(); v && range > 0 && step > 0) {
        // In that example a value of 0.25 means 450 scrolled: item 4 goes first, with offset -50.
        const float scrolled = (1 - *v) * range;
        const int index = std::clamp(int(std::floor(scrolled / step)), 0, std::max(0, count - 1));
        while (!cells_.empty())
            putAside(cells_.size() - 1);
        topOffset_ = -(scrolled - float(index) * step);
        pendingStart_ = index;
        fill(viewH);
        keepInBounds(viewH);
        placeCells();
    }
    float scrolled = float(cells_.empty() ? 0 : cells_.front().index) * step - topOffset_;
    // One loop is total + spacing long; the double fmod brings positions before item 0 into that
    // span as well.
    if (endless())
        scrolled =
            std::fmod(std::fmod(scrolled, total + spacing) + total + spacing, total + spacing);
    bar->value = range > 0 ? 1 - std::clamp(scrolled / range, 0.f, 1.f) : 1;
    bar->handleSize = total > 0 ? std::clamp(viewH / total, 0.05f, 1.f) : 1;
}

void LoopingList::refillNow(Pending how, int startIndex) {
    if (!content) return;
    while (!cells_.empty())
        putAside(cells_.size() - 1);
    velocity_ = 0;
    pending_ = Pending::None;
    const float viewH = viewHeight();
    if (how == Pending::End && !endless()) {
        if (itemCount <= 0) return;
        addCell(itemCount - 1, false);
        if (cells_.empty()) return;
        // Puts the last item's bottom on the view's bottom; fill() then adds earlier items above
        // it.
        topOffset_ = viewH - cells_.front().height;
        pendingStart_ = itemCount - 1;
    } else {
        topOffset_ = 0;
        // An endless list has no bottom end, so a refill from the end starts with the last entry
        // of items at the top.
        pendingStart_ = how == Pending::End ? int(items.size()) - 1 : startIndex;
    }
    fill(viewH);
    keepInBounds(viewH);
    placeCells();
    updateScrollBar(viewH);
}

void LoopingList::refresh() {
    if (!content) return;
    if (pending_ != Pending::None) return refillNow(pending_, pendingStart_);
    // When itemCount has shrunk below the remembered start, an empty list begins again at item 0.
    if (cells_.empty() && !hasItem(pendingStart_)) pendingStart_ = 0;
    const float viewH = viewHeight();
    fill(viewH);
    keepInBounds(viewH);
    placeCells();
    updateScrollBar(viewH);
}

void LoopingList::late() {
    if (dragging_) {
        // a finger that rests before lifting throws nothing
        if (!draggedThisFrame_) velocity_ = 0;
        draggedThisFrame_ = false;
        return;
    }
    if (!glides) return;
    const float dt = engine().clock().realDeltaTime();
    if (std::abs(velocity_) < kRestingSpeed || dt <= 0) {
        velocity_ = 0;
        return;
    }
    topOffset_ -= velocity_ * dt;
    // Raising the share to the power dt makes the slowdown independent of the frame rate: at
    // 0.135, a speed of 1000 drops to 135 after one second.
    velocity_ *= std::pow(std::clamp(speedKeptPerSecond, 0.f, 1.f), dt);
}

void LoopingList::dragStarted(const PointerEvent&) {
    dragging_ = true;
    velocity_ = 0;
}

void LoopingList::dragged(const PointerEvent& e) {
    const float dy = e.delta.y / canvasScaleOf(object());
    scrollBy(dy);
    draggedThisFrame_ = true;
    const float dt = engine().clock().realDeltaTime();
    // Averaging with the previous speed smooths uneven pointer steps: a steady 600 reads 300, 450,
    // then 525.
    if (dt > 0) velocity_ = (velocity_ + dy / dt) / 2;
}

void LoopingList::dragEnded(const PointerEvent&) {
    // velocity_ is left as it is, for late() to glide on with.
    dragging_ = false;
}

} // namespace pp
