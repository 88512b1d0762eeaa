// The Gallery scene, from the game's own content: it loads, each page shows by a tap on
// its tab, every language sample fits its row, and a steady frame lays out no text.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/anim/register_anim.h"
#include "platform/anim/state_animator.h"
#include "platform/content/content.h"
#include "platform/render/render_system.h"
#include "platform/text/pango_shaper.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/looping_list.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

// Runs a whole engine with real rendering, animation, interface and text shaping on the shipped
// content, so a change to the content files alone can fail these tests.
class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineOptions o;
        // The environment variable points the tests at another content folder; without it they use
        // the one in the source tree, whose path is fixed at build time.
        const char* content = std::getenv("POCKETPHONE_CONTENT");
        o.contentDir = content ? content : POCKETPHONE_SOURCE_DIR "/content";
        o.dataDir = data.path();
        o.quietLog = true;
        o.seed = 1;
        engine = std::make_unique<Engine>(o);
        // Types, the render system and the text shaper are all in place before the scene is
        // loaded, since its components are built from them.
        registerRenderTypes(engine->registry());
        registerAnimTypes(engine->registry());
        registerUiTypes(engine->registry());
        render = &addRenderSystem(*engine);
        addInterface(*engine, makeTextShaper());
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded scene. The log is printed because it tells why loading failed.
        ASSERT_TRUE(engine->loadSceneNow("Gallery")) << log();
    }
    // Joins the journal's log lines. The tests compare it with an empty string to prove that
    // nothing was logged, and a failure then prints the lines themselves.
    std::string log() {
        std::string out;
        for (auto& e : engine->journal().entries())
            if (e.kind == "log") out += e.data.value("text", "") + "\n";
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(1.f / 60);
    }
    // Switches page as a player would, by a press and a release on the tab, then gives the page
    // half a second and draws it. With the environment variable set, it also saves a picture named
    // after the tab, such as gallery-World.png.
    void showPage(const std::string& tab) {
        engine->input().queuePointer(PointerAction::Down, tabCentre(tab));
        engine->input().queuePointer(PointerAction::Up, tabCentre(tab));
        frames(30);
        render->drawNow();
        if (const char* dir = std::getenv("POCKETPHONE_GALLERY_SHOTS")) {
            std::string error;
            render->saveScreenshot(std::filesystem::path(dir) / ("gallery-" + tab + ".png"), error,
                                   false);
        }
    }
    Vec2 tabCentre(const std::string& tab) {
        GameObject* o = engine->scene().findByPath("Gallery/Canvas/Tabs/" + tab + "Tab");
        EXPECT_NE(o, nullptr) << tab;
        const auto c = o->getComponent<UiRect>()->screenCorners();
        // Corners 0 and 2 lie opposite each other, so their mean is the centre of the rectangle.
        return (c[0] + c[2]) / 2;
    }
    // An object that is not found counts as inactive, and so does one under an inactive parent.
    bool active(const std::string& path) {
        GameObject* o = engine->scene().findByPath(path);
        return o && o->activeInHierarchy();
    }

    // Declared before the engine so that it is destroyed after it: the engine's data folder
    // outlives the engine.
    TempDir data;
    std::unique_ptr<Engine> engine;
    RenderSystem* render = nullptr;
};

TEST_F(GalleryTest, ShowsEachPageAndLaysOutNoTextOnASteadyFrame) {
    frames(2);
    render->drawNow();
    EXPECT_TRUE(active("Gallery/Canvas/Widgets"));
    EXPECT_FALSE(active("Gallery/World"));

    showPage("World");
    EXPECT_TRUE(active("Gallery/World"));
    EXPECT_TRUE(active("Gallery/Canvas/WorldCaptions"));
    EXPECT_FALSE(active("Gallery/Canvas/Widgets"));

    showPage("Languages");
    EXPECT_TRUE(active("Gallery/Canvas/Languages"));
    int samples = 0;
    for (UiRect* row : engine->scene()
                           .findByPath("Gallery/Canvas/Languages/Column")
                           ->getComponentsInChildren<UiRect>())
        if (row->object().name() == "Sample") {
            auto* label = row->object().getComponent<TextLabel>();
            EXPECT_GE(label->lineCount(), 1) << label->text;
            // The text may be one unit taller than its row, which leaves room for rounding in the
            // measured size.
            EXPECT_LE(label->textSize().y, row->rectSize().y + 1) << label->text;
            ++samples;
        }
    // Without the exact count, the loop would pass even if no row matched. Adding or removing a
    // language sample means changing this number.
    EXPECT_EQ(samples, 16);

    showPage("Widgets");
    // Read only after the page has been shown and drawn, so its first layouts are already counted.
    // From here the counter must stand still over three frames and a draw.
    const auto layouts = engine->system<UiSystem>()->textShaper()->layouts();
    frames(3);
    render->drawNow();
    EXPECT_EQ(engine->system<UiSystem>()->textShaper()->layouts(), layouts);
    EXPECT_EQ(log(), "");
}

TEST_F(GalleryTest, ItsFilesPassTheValidator) {
    // The validator goes through all content, but only errors in the Gallery's files and in the
    // animations folder fail this test.
    for (const ContentError& e : engine->content().validateAll()) {
        const bool ours =
            e.file.find("Gallery") != std::string::npos || e.file.starts_with("animations/");
        EXPECT_FALSE(ours) << e.text();
    }
}

TEST_F(GalleryTest, ItsWidgetsAnswerThePointer) {
    frames(2);
    // Press and release are queued together and handled within one frame, unlike showPage, which
    // waits longer.
    auto tap = [&](Vec2 p) {
        engine->input().queuePointer(PointerAction::Down, p);
        engine->input().queuePointer(PointerAction::Up, p);
        frames(1);
    };
    auto centre = [&](const std::string& path) {
        const auto c = engine->scene().findByPath(path)->getComponent<UiRect>()->screenCorners();
        return (c[0] + c[2]) / 2;
    };
    const std::string w = "Gallery/Canvas/Widgets/";

    tap(centre(w + "TapMe"));
    const auto& entries = engine->journal().entries();
    // Guards the index below, which looks at the entry before the last. The click must come first
    // and its sound directly after it.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].name, "click");
    EXPECT_EQ(entries.back().kind + " " + entries.back().name, "sound tap") << "a click is heard";
    EXPECT_EQ(engine->scene().findByPath(w + "AppIcon")->getComponent<StateAnimator>()->stateName(),
              "Pop");

    auto* dropdown = engine->scene().findByPath(w + "Dropdown")->getComponent<Dropdown>();
    tap(centre(w + "Dropdown"));
    ASSERT_TRUE(dropdown->isOpen());
    frames(1);
    render->drawNow();
    if (const char* dir = std::getenv("POCKETPHONE_GALLERY_SHOTS")) {
        std::string error;
        render->saveScreenshot(std::filesystem::path(dir) / "gallery-dropdown.png", error, false);
    }
    GameObject* rows = dropdown->listObject()->findChild("Content");
    // A path starts with a slash, which the lookup by path does without, so the first character is
    // dropped. Child 3 is the fourth row and gives value 3.
    tap(centre(rows->child(3)->path().substr(1)));
    EXPECT_EQ(dropdown->value(), 3);
    EXPECT_EQ(engine->scene().findByPath(w + "Dropdown/Caption")->getComponent<TextLabel>()->text,
              "日本語");

    auto* list = engine->scene().findByPath(w + "List")->getComponent<LoopingList>();
    const Vec2 at = centre(w + "List");
    engine->input().queuePointer(PointerAction::Down, at);
    frames(1);
    // Drags upward in five steps of 60 pixels, each in its own frame so that the list sees a
    // movement and not a jump. The release is at the last point, 300 above the start.
    for (int i = 1; i <= 5; ++i) {
        engine->input().queuePointer(PointerAction::Move, at + Vec2(0, 60.f * float(i)));
        frames(1);
    }
    engine->input().queuePointer(PointerAction::Up, at + Vec2(0, 300));
    frames(1);
    // A lower bound and not an exact index: the drag only has to carry at least two items past the
    // start of the list.
    EXPECT_GE(list->firstIndex(), 2);
    EXPECT_EQ(log(), "");
}

} // namespace
} // namespace pp::test
