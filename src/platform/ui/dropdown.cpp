/*
 * Keeps a chosen index within a list of options and builds a temporary list of rows to pick from.
 * Opening creates a cover and a list under the canvas and keeps references to both; closing
 * destroys them. A tapped row goes through setValue, which clamps and stores the index, updates
 * the caption and runs the change actions; then the list closes. Until the component is created,
 * values are stored unchecked, and created() clamps them.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace pp {

namespace {
// Text inside a row starts this far from its left edge (canvas units).
constexpr float kRowInset = 32;

UiRect& stretched(GameObject& o) {
    UiRect& r = o.addComponent<UiRect>();
    r.anchorFrom = {0, 0};
    r.anchorTo = {1, 1};
    r.size = {0, 0};
    r.setAnchoredPosition({0, 0});
    return r;
}
} // namespace

int Dropdown::clamped(int v) const {
    if (options.empty()) return 0;
    return std::clamp(v, 0, int(options.size()) - 1);
}

void Dropdown::created() {
    value_ = clamped(value_);
    showCaption();
}

void Dropdown::showCaption() {
    if (caption && value_ >= 0 && value_ < int(options.size()))
        caption->text = options[std::size_t(value_)];
}

void Dropdown::setValueWithoutNotify(int v) {
    value_ = wasCreated() ? clamped(v) : v;
    if (wasCreated()) showCaption();
}

void Dropdown::setValue(int v) {
    if (!wasCreated()) {
        value_ = v; // read from content or copied: the options may not be known yet
        return;
    }
    // Clamped before the comparison: with 3 options and value 2, a call with 9 becomes 2 and runs
    // nothing.
    v = clamped(v);
    if (v == value_) return;
    value_ = v;
    showCaption();
    // Runs last, so that actions reading the dropdown find the new value and caption in place.
    onChange.run(engine(), value_);
}

void Dropdown::toggle() {
    if (isOpen())
        close();
    else
        open();
}

void Dropdown::close() {
    if (blocker_) blocker_->destroy();
    if (list_) list_->destroy();
    // Cleared at once, so that isOpen() turns false and a second close, such as the one from
    // destroyed(), finds nothing to do.
    blocker_.reset();
    list_.reset();
}

void Dropdown::open() {
    // Empty options must stop here: the clamp for `shown` below needs an upper bound of at least
    // 1.
    if (isOpen() || !interactable || !isActiveAndEnabled() || options.empty()) return;
    UiCanvas* canvas = canvasOf(object());
    UiRect* self = object().getComponent<UiRect>();
    if (!canvas || !self) {
        engine().log().line("Dropdown \"" + object().path() +
                            "\": needs a UiRect under a UiCanvas to open");
        return;
    }
    Scene& scene = engine().scene();
    GameObject& root = canvas->object();
    const float scale = canvas->scaleFactor();

    // a see-through cover: a tap outside the list closes it
    GameObject& blocker = scene.createObject("DropdownBlocker", &root);
    stretched(blocker);
    blocker.addComponent<UiImage>().colour = {0, 0, 0, 0};
    blocker.addComponent<Button>().onClick.add(lifeToken(), [this] { close(); });
    blocker_ = Ref<GameObject>(&blocker);

    const int shown = std::clamp(maxVisibleItems, 1, int(options.size()));
    const Vec2 size{self->rectSize().x, itemHeight * float(shown)};
    const auto corners = self->screenCorners();
    const Vec2 below = (corners[0] + corners[1]) / 2, above = (corners[2] + corners[3]) / 2;
    // The list size is in canvas units and the corners are in screen units, hence the scale. The
    // list opens downwards if its lower end stays at or above screen y 0, otherwise upwards.
    const bool fitsBelow = below.y - size.y * scale >= 0;

    GameObject& list = scene.createObject("DropdownList", &root);
    UiRect& listRect = list.addComponent<UiRect>();
    listRect.pivot = {0.5f, fitsBelow ? 1.f : 0.f};
    listRect.size = size;
    listRect.clipChildren = true;
    list.setPosition(Vec3(fitsBelow ? below : above));
    list.addComponent<UiImage>().colour = listColour;
    list_ = Ref<GameObject>(&list);

    GameObject& rows = scene.createObject("Content", &list);
    UiRect& rowsRect = rows.addComponent<UiRect>();
    rowsRect.anchorFrom = {0, 1};
    rowsRect.anchorTo = {1, 1};
    rowsRect.pivot = {0.5f, 1};
    rowsRect.size = {0, itemHeight * float(options.size())};
    // the chosen option in view
    const float hidden = itemHeight * float(int(options.size()) - shown);
    // Leaves about half the visible rows above the chosen one. With 20 options, 8 shown and a
    // height of 120, value 10 gives 720; value 2 gives -240, raised to 0; value 19 gives 1800, cut
    // to the 1440 that is hidden.
    rowsRect.setAnchoredPosition(
        {0, std::clamp(itemHeight * float(value_ - shown / 2), 0.f, hidden)});
    list.addComponent<DropdownList>().rows = Ref<GameObject>(&rows);

    for (std::size_t i = 0; i < options.size(); ++i) {
        GameObject& row = scene.createObject("Item " + std::to_string(i), &rows);
        UiRect& r = row.addComponent<UiRect>();
        r.anchorFrom = {0, 1};
        r.anchorTo = {1, 1};
        r.pivot = {0.5f, 1};
        r.size = {0, itemHeight};
        r.setAnchoredPosition({0, -itemHeight * float(i)});
        row.addComponent<UiImage>().colour = int(i) == value_ ? selectedColour : listColour;
        const int index = int(i);
        row.addComponent<Button>().onClick.add(lifeToken(), [this, index] {
            // Picking the option already chosen runs no actions but still closes the list.
            setValue(index);
            close();
        });
        GameObject& labelObject = scene.createObject("Label", &row);
        UiRect& lr = stretched(labelObject);
        lr.size = {-2 * kRowInset, 0};
        TextLabel& label = labelObject.addComponent<TextLabel>();
        label.text = options[i];
        label.fontSize = caption ? caption->fontSize : itemFontSize;
        label.colour = itemTextColour;
        label.verticalAlign = VAlign::Middle;
        label.wrap = false;
        label.autoShrink = true;
        label.minFontSize = std::min(label.fontSize, 28.f);
    }
}

void DropdownList::dragged(const PointerEvent& e) {
    UiRect* view = object().getComponent<UiRect>();
    UiRect* content = rows ? rows->getComponent<UiRect>() : nullptr;
    if (!view || !content) return;
    // Held at 0 or more, so that the clamp range stays valid when the rows are shorter than the
    // list. The drag is converted to canvas units: 30 screen units at scale 2 move the rows by 15.
    const float hidden = std::max(0.f, content->rectSize().y - view->rectSize().y);
    const Vec2 at = content->anchoredPosition();
    content->setAnchoredPosition(
        {at.x, std::clamp(at.y + e.delta.y / canvasScaleOf(object()), 0.f, hidden)});
}

} // namespace pp
