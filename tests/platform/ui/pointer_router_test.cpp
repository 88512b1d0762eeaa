// Pointer routing on interface elements: which element hears a press, groups that let the
// pointer through, the order of drop and drag end, the drag threshold and clicks.
#include <string>
#include <vector>

#include "platform/scene/field_traits.h"
#include "platform/ui/button.h"
#include "platform/ui/fade_group.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace pp::test {
namespace {

struct EventLog {
    std::vector<std::string> lines;
    std::vector<PointerEvent> events;
    static void describe(Describe<EventLog>& d) {
        d.type("EventLog").runtime("lines", &EventLog::lines);
    }
};

/// Writes "<label>.<event>" for each interface pointer event.
class PointerProbe : public Component {
public:
    std::string label;
    void pointerPressed(const PointerEvent& e) override { note("press", e); }
    void dragStarted(const PointerEvent& e) override { note("dragStart", e); }
    void dragged(const PointerEvent& e) override { note("drag", e); }
    void dragEnded(const PointerEvent& e) override { note("dragEnd", e); }
    void dropped(const PointerEvent& e) override {
        note("drop:" + (e.dragged ? e.dragged->name() : std::string("none")), e);
    }
    void note(const std::string& what, const PointerEvent& e) {
        auto& log = engine().processValue<EventLog>();
        log.lines.push_back(label + "." + what);
        log.events.push_back(e);
    }
    static void describe(Describe<PointerProbe>& d) {
        d.type("PointerProbe").authored("label", &PointerProbe::label);
    }
};

// An element of `size` whose pivot sits at screen pixel `at` (canvas units = pixels here).
std::string element(const std::string& name, Vec2 at, Vec2 size, const std::string& extra = "",
                    const std::string& children = "[]") {
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "UiRect", "anchorFrom": [0, 0], "anchorTo": [0, 0], "anchoredPosition": [)" +
           std::to_string(at.x) + "," + std::to_string(at.y) + R"(], "size": [)" +
           std::to_string(size.x) + "," + std::to_string(size.y) + R"(]},
        {"type": "UiImage"})" +
           extra + R"(], "children": )" + children + "}";
}
std::string probe(const std::string& label) {
    return R"(, {"type": "PointerProbe", "label": ")" + label + "\"}";
}

class PointerRouting : public UiTest {
protected:
    void SetUp() override {
        start();
        engine().registry().add<PointerProbe>();
    }
    std::vector<std::string>& lines() { return engine().processValue<EventLog>().lines; }
    std::vector<PointerEvent>& events() { return engine().processValue<EventLog>().events; }
    std::vector<std::string> tap(Vec2 p) {
        lines().clear();
        down(p);
        up(p);
        return lines();
    }
};

TEST_F(PointerRouting, TheTopMostCatchingElementHearsThePress) {
    load("["
         R"({"name": "Main", "components": [{"type": "UiCanvas"}], "children": [)" +
         element("Back", {540, 960}, {400, 400}, probe("back")) + "," +
         element("Front", {540, 960}, {200, 200}, probe("front"),
                 // the icon catches but hears nothing: its parent hears for it
                 "[" + element("Icon", {100, 100}, {50, 50}) + "]") +
         "]},"
         R"({"name": "Lower", "components": [{"type": "UiCanvas", "order": -1}], "children": [)" +
         element("Floor", {540, 960}, {1080, 1920}, probe("floor")) + "]}]");

    struct Case {
        Vec2 at;
        const char* heard;
    };
    // the lower canvas comes later in the hierarchy but draws below: order decides
    for (const Case& c : {Case{{540, 960}, "front.press"}, Case{{690, 960}, "back.press"},
                          Case{{100, 100}, "floor.press"}}) {
        SCOPED_TRACE(c.heard);
        EXPECT_EQ(tap(c.at), std::vector<std::string>{c.heard});
    }
    // an image that does not catch is passed over
    find("Main/Back").getComponent<UiImage>()->catchesPointer = false;
    EXPECT_EQ(tap({690, 960}), std::vector<std::string>{"floor.press"});
    // nor is an inactive one seen
    find("Main/Front").setActive(false);
    EXPECT_EQ(tap({540, 960}), std::vector<std::string>{"floor.press"});
}

TEST_F(PointerRouting, AnElementShrunkToNothingCatchesNoPress) {
    // a button waiting to grow in (scale 0) must not take presses meant for its neighbours
    load("["
         R"({"name": "Main", "components": [{"type": "UiCanvas"}], "children": [)" +
         element("Restart", {540, 900}, {400, 120}, probe("restart")) + "," +
         element("Later", {540, 700}, {400, 120}, probe("later")) + "]}]");
    find("Main/Later").setLocalScale({0, 0, 1});
    EXPECT_EQ(tap({540, 900}), std::vector<std::string>{"restart.press"});
    EXPECT_EQ(tap({540, 700}), std::vector<std::string>{}) << "nothing is there yet";
    find("Main/Later").setLocalScale({1, 1, 1});
    EXPECT_EQ(tap({540, 700}), std::vector<std::string>{"later.press"});
}

TEST_F(PointerRouting, AGroupThatDoesNotCatchLetsThePointerThrough) {
    load(
        "["
        R"({"name": "Main", "components": [{"type": "UiCanvas"}], "children": [)" +
        element("Below", {540, 960}, {300, 300}, probe("below")) + "," +
        R"({"name": "Glass", "components": [{"type": "FadeGroup", "catchesPointer": false}], "children": [)" +
        element("Pane", {540, 960}, {300, 300}, probe("pane")) + "]}]}]");

    EXPECT_EQ(tap({540, 960}), std::vector<std::string>{"below.press"});
    auto* glass = find("Main/Glass").getComponent<FadeGroup>();
    glass->catchesPointer = true;
    glass->groupAlpha = 0; // invisible, yet it catches
    EXPECT_EQ(tap({540, 960}), std::vector<std::string>{"pane.press"});
}

TEST_F(PointerRouting, DropReachesTheElementUnderThePointerBeforeTheDragEnds) {
    load("["
         R"({"name": "Main", "components": [{"type": "UiCanvas"}], "children": [)" +
         element("Slot", {200, 500}, {200, 200}, probe("slot")) + "," +
         element("Card", {800, 500}, {200, 200}, probe("card")) + "]}]");

    down({800, 500});
    moveTo({600, 500});
    moveTo({210, 510});
    up({210, 510});
    EXPECT_EQ(lines(), (std::vector<std::string>{"card.press", "card.dragStart", "card.drag",
                                                 "card.drag", "slot.drop:Card", "card.dragEnd"}));
    EXPECT_EQ(events()[4].dragged, &find("Main/Card"));
    EXPECT_EQ(events()[4].position, Vec2(210, 510));
    EXPECT_EQ(events()[4].pressPosition, Vec2(800, 500));
}

TEST_F(PointerRouting, ADragStartsPastTheThresholdAndThenNoClickComes) {
    load("["
         R"({"name": "Main", "components": [{"type": "UiCanvas"}], "children": [)" +
         element("Knob", {540, 960}, {300, 300}, probe("knob") + R"(, {"type": "Button"})") +
         "]}]");
    auto* button = find("Main/Knob").getComponent<Button>();
    int clicks = 0;
    button->onClick.add(button->lifeToken(), [&] { ++clicks; });
    const float threshold = engine().system<PointerRouter>()->dragThreshold;

    // a wobble below the threshold is still a tap, and the button looks pressed meanwhile
    down({540, 960});
    moveTo({540 + threshold - 2, 960});
    EXPECT_TRUE(button->pressed());
    up({540 + threshold - 2, 960});
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lines(), std::vector<std::string>{"knob.press"});

    // past it: one drag start, then drags carrying the movement since the last event
    lines().clear();
    events().clear();
    down({540, 960});
    moveTo({540 + threshold - 2, 960});
    moveTo({540 + threshold + 4, 960});
    EXPECT_FALSE(button->pressed());
    moveTo({540 + threshold + 4, 975});
    up({540 + threshold + 4, 975});
    // released over itself, the knob is its own drop target
    EXPECT_EQ(lines(), (std::vector<std::string>{"knob.press", "knob.dragStart", "knob.drag",
                                                 "knob.drag", "knob.drop:Knob", "knob.dragEnd"}));
    EXPECT_EQ(events()[1].delta, Vec2(threshold + 4, 0)); // since the press
    EXPECT_EQ(events()[2].delta, Vec2(threshold + 4, 0)); // the same frame's movement
    EXPECT_EQ(events()[3].delta, Vec2(0, 15));
    EXPECT_EQ(events()[3].position, Vec2(540 + threshold + 4, 975));
    EXPECT_EQ(clicks, 1); // a drag is not a click
}

TEST_F(PointerRouting, AClickNeedsTheReleaseOverTheSameButton) {
    load("["
         R"({"name": "Main", "components": [{"type": "UiCanvas"}], "children": [)" +
         element("Ok", {300, 960}, {200, 200}, R"(, {"type": "Button"})") + "," +
         element("Off", {800, 960}, {200, 200}, R"(, {"type": "Button", "interactable": false})") +
         "]}]");
    int ok = 0, off = 0;
    auto* okButton = find("Main/Ok").getComponent<Button>();
    auto* offButton = find("Main/Off").getComponent<Button>();
    okButton->onClick.add(okButton->lifeToken(), [&] { ++ok; });
    offButton->onClick.add(offButton->lifeToken(), [&] { ++off; });

    tap({300, 960});
    tap({800, 960});
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(off, 0);
    // pressed on one, released on the other (the dragged-off finger of a phone)
    engine().system<PointerRouter>()->dragThreshold = 1000;
    down({300, 960});
    up({800, 960});
    EXPECT_EQ(ok, 1);
}

} // namespace
} // namespace pp::test
