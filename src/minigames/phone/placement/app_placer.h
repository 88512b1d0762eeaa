// AppPlacer: the app-placement level. The phone's home screen is divided into folders of
// icon slots (ItemSlot2, slots of one folder share its name); twelve icons (App2) of three
// kinds, told by their tags "App1", "App2", "App3", are scattered over randomly chosen
// slots. The player drags icons from slot to slot; the level is won when, for each kind,
// every icon of that kind lies in slots of one folder (kinds may share a folder). There is
// no loss, no level key and no rewarded-skip key: each entry of the level list is a layout.
//
// The kinds of the twelve copies: the first has the template's own tag, copies 2 to 5 are
// "App1", 6 to 9 "App2" and 10 to 12 "App3". The template itself is an inactive object of
// the level that is never written: each copy gets its kind on its own object, so the
// template is never counted as an icon and reads the same at every load.
//
// The win is counted once per load: a scatter that starts solved, or a later drop that
// finds every kind gathered again, starts nothing more.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class ItemSlot2;

/// Per kind: its icons are gathered in one folder.
struct AppsCompleted {
    bool App1 = false, App2 = false, App3 = false;

    bool& operator[](std::size_t kind) { return kind == 0 ? App1 : kind == 1 ? App2 : App3; }
    bool all() const { return App1 && App2 && App3; }

    static void describe(Describe<AppsCompleted>& d) {
        d.type("AppsCompleted")
            .runtime("App1", &AppsCompleted::App1)
            .runtime("App2", &AppsCompleted::App2)
            .runtime("App3", &AppsCompleted::App3);
    }
};

class AppPlacer final : public Component {
public:
    static constexpr int kIcons = 12;
    static constexpr std::array<std::string_view, 3> kKinds{"App1", "App2", "App3"};

    // ---- authored ----
    std::vector<SpriteRef> icons;       // candidate icon pictures (at least three)
    std::vector<Ref<ItemSlot2>> places; // the slots to scatter over (at least twelve)
    Ref<GameObject> app;                // the icon template: inactive, tagged with a kind
    Ref<GameObject> panel;              // the parent of the icons made
    Ref<GameObject> winScreen;
    SoundRef placeSound{"app_place"}; // an icon dropped on a slot
    // ---- runtime ----
    SpriteRef icon1, icon2, icon3; // the pictures of "App1", "App2", "App3"
    AppsCompleted appsCompleted;   // all false at start
    bool won = false;              // the win has started in this load

    void created() override;
    void started() override;

    // ---- entries ----
    /// Re-judges the kind `tag` against `folder`: true when every icon of that kind is in
    /// it (and the win is judged), false otherwise. Only that kind's flag changes.
    bool check(const std::string& tag, const std::string& folder);
    /// Starts the win when every kind is gathered; answers whether it started it now.
    bool checkWin();
    void win();

    /// The picture for a kind's tag (an empty one for a tag that is no kind).
    SpriteRef pictureFor(std::string_view tag) const;
    /// The index of a kind's tag in kKinds, or -1.
    static int kindIndex(std::string_view tag);

    static void describe(Describe<AppPlacer>& d);

private:
    Sequence winSequence();
};

} // namespace pp
