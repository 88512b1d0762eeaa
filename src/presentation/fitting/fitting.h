// Screen fitting and small input helpers:
//   MapScaler    scales its object by the screen resolution, once, when created
//   LayoutSetUp  stacks a top bar, a bottom bar and the middle area inside a screen-sized
//                panel when it starts; the middle's size goes to the chat panel's
//                configuration when one is given, else to the middle rectangle
//   SafeArea     moves a top or bottom element clear of the screen's insets (a notch, a
//                home bar: EngineOptions::safeArea, --safe-area) when it starts
//   CheckTouch   hides a hint when its object's collider is pressed
//   ClickButton  the keys "a" and "b" click the buttons of its first and second child
//
// Units: LayoutSetUp works in interface units on anchored positions; it expects `top`
// anchored at the top edge and `bottom` at the bottom edge, both with centred pivots, and
// `middle` anchored at the bottom edge with its pivot on its own bottom edge.
#pragma once

#include "chat/chat_panel.h"
#include "platform/content/content.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_rect.h"

namespace pp {

class MapScaler final : public Component {
public:
    float scaleSet = 0; // runtime: the scale chosen

    void created() override;
    /// The scale for a screen of w x h pixels.
    static float scaleFor(int w, int h, bool* tablet = nullptr);

    static void describe(Describe<MapScaler>& d) {
        d.type("MapScaler").runtime("scaleSet", &MapScaler::scaleSet);
    }
};

/// A component on LayoutSetUp's middle area that wants to know where the area was put
/// (a swiped card keeps its resting place this way).
class MiddleAreaFollower {
public:
    virtual ~MiddleAreaFollower() = default;
    virtual void middlePlaced(Vec3 localPosition, Vec3 worldPosition) = 0;
};

class LayoutSetUp final : public Component {
public:
    Ref<UiRect> canvas, top, bottom, middle;
    AssetRef<ChatPanelConfigFile> config; // when set, gets the middle's size

    void started() override;

    static void describe(Describe<LayoutSetUp>& d) {
        d.type("LayoutSetUp")
            .authored("canvas", &LayoutSetUp::canvas)
            .authored("top", &LayoutSetUp::top)
            .authored("bottom", &LayoutSetUp::bottom)
            .authored("middle", &LayoutSetUp::middle)
            .authored("config", &LayoutSetUp::config);
    }
};

/// The screen edge a SafeArea element keeps clear of.
enum class ScreenEdge { Top, Bottom };

template <> struct EnumNames<ScreenEdge> {
    static constexpr std::string_view what = "a screen edge";
    static constexpr std::array choices{EnumChoice<ScreenEdge>{ScreenEdge::Top, "top"},
                                        EnumChoice<ScreenEdge>{ScreenEdge::Bottom, "bottom"}};
};

/// On an interface element by one screen edge: when it starts, moves the element's UiRect
/// towards the middle just as far as the edge's inset needs (an element already clear of
/// it stays where it was authored, so screens without insets look as authored).
class SafeArea final : public Component {
public:
    ScreenEdge edge = ScreenEdge::Top;
    float moved = 0; // runtime: canvas units the element was moved towards the middle

    void started() override;

    static void describe(Describe<SafeArea>& d) {
        d.type("SafeArea").authored("edge", &SafeArea::edge).runtime("moved", &SafeArea::moved);
    }
};

class CheckTouch final : public Component {
public:
    Ref<GameObject> tutorial;

    void colliderPressed(const PointerEvent&) override;

    static void describe(Describe<CheckTouch>& d) {
        d.type("CheckTouch").authored("tutorial", &CheckTouch::tutorial);
    }
};

class ClickButton final : public Component {
public:
    void frame() override;
    static void describe(Describe<ClickButton>& d) { d.type("ClickButton"); }
};

} // namespace pp
