// Dropdown: a choice among text options. A tap opens a list of the options over the whole
// interface (made of ordinary interface objects under the dropdown's canvas); a tap on an
// option picks it, a tap anywhere else closes the list. A list taller than maxVisibleItems
// rows scrolls by dragging.
//
// Value changes: setValue() with a new value shows the option in `caption` and then runs
// onChange, whose calls that take one int and give no argument of their own receive
// the value; this holds for code and the console as for the player. Setting the value it
// already has runs nothing (setValueWithoutNotify never runs anything). Values are clamped
// to the options once the dropdown is live; authored values are kept as given until then.
#pragma once

#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/actions.h"
#include "platform/scene/component.h"
#include "platform/ui/text_label.h"

namespace pp {

class Dropdown final : public Component {
public:
    std::vector<std::string> options;
    ActionList onChange;
    Ref<TextLabel> caption; // shows the chosen option
    bool interactable = true;
    float itemHeight = 120; // canvas units: a comfortable touch target
    int maxVisibleItems = 8;
    float itemFontSize = 44;
    Colour listColour = Colour::rgba8(0xFF, 0xFF, 0xFF);
    Colour selectedColour = Colour::rgba8(0xDF, 0xE6, 0xE9);
    Colour itemTextColour = Colour::rgba8(0x2D, 0x34, 0x36);

    int value() const { return value_; }
    void setValue(int v);
    void setValueWithoutNotify(int v);

    void open();
    void close();
    void toggle();
    bool isOpen() const { return bool(list_); }
    /// The open list's object (its rows are the children of its child "Content").
    GameObject* listObject() const { return list_.get(); }

    void created() override;
    void destroyed() override { close(); }

    static void describe(Describe<Dropdown>& d) {
        d.type("Dropdown")
            .authored("options", &Dropdown::options)
            .property("value", &Dropdown::value, &Dropdown::setValue)
            .authored("onChange", &Dropdown::onChange)
            .authored("caption", &Dropdown::caption)
            .authored("interactable", &Dropdown::interactable)
            .authored("itemHeight", &Dropdown::itemHeight)
            .authored("maxVisibleItems", &Dropdown::maxVisibleItems)
            .authored("itemFontSize", &Dropdown::itemFontSize)
            .authored("listColour", &Dropdown::listColour)
            .authored("selectedColour", &Dropdown::selectedColour)
            .authored("itemTextColour", &Dropdown::itemTextColour)
            .entry("setValue", &Dropdown::setValue)
            .entry("open", &Dropdown::open)
            .entry("close", &Dropdown::close)
            .entry("toggle", &Dropdown::toggle);
    }

private:
    int clamped(int v) const;
    void showCaption();

    int value_ = 0;
    Ref<GameObject> blocker_, list_;
};

/// The open list of a Dropdown: scrolls its rows by dragging. Made by Dropdown::open.
class DropdownList final : public Component {
public:
    Ref<GameObject> rows;
    void dragStarted(const PointerEvent&) override {}
    void dragged(const PointerEvent& e) override;
    static void describe(Describe<DropdownList>& d) {
        d.type("DropdownList").authored("rows", &DropdownList::rows);
    }
};

} // namespace pp
