// The progress path: which points show, which one is current, and its face.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "chat/board_path.h"
#include "platform/anim/state_animator.h"
#include "platform/scene/game_object.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui_image.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

// Boots a board of six path points on a throwaway engine and checks which of them show after one
// frame. The `win` flag goes into BoardPathState and `stored` into the "messengerLevel" setting.
// The expected index is `stored`, raised to 0 if negative, less one after a win: 4 with a win
// gives 3.
struct PathCase {
    bool win;
    int stored;
    int current;
};

class PathTest : public ::testing::TestWithParam<PathCase> {
protected:
    TestEngine t;
    // Files are written before the engine starts, and types, state and setting are in place before
    // the scene loads, so the path's first frame already sees them. It returns void because
    // ASSERT_TRUE may only stand in a void function.
    void boot(bool win, int stored) {
        for (const char* s : {"happy", "sad", "dot"})
            t.content.write(std::string("sprites/") + s + ".svg",
                            R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
        std::string points;
        // A point refers to its own Avatar child by full scene path, so the index must match in
        // the name and in the path.
        for (int i = 0; i < 6; ++i)
            points += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) +
                      R"(", "components": [{"type": "UiRect"},
                 {"type": "UiImage", "sprite": "sprites/dot.svg", "colour": "#808080"},
                 {"type": "StateAnimator"}, {"type": "PathPoint", "avatar": "Canvas/Path/P)" +
                      std::to_string(i) + R"(/Avatar"}],
                 "children": [{"name": "Avatar"}]})";
        t.content.write("scenes/Path.json",
                        R"({"objects": [{"name": "Canvas", "components": [{"type": "UiCanvas"}],
            "children": [{"name": "Path", "components": [{"type": "BoardPath",
              "happy": "sprites/happy.svg", "sad": "sprites/sad.svg"}], "children": [)" +
                            points + "]}]}]}");
        Engine& e = t.start();
        registerGameTypes(e.registry());
        setUpGame(e);
        e.processValue<BoardPathState>().win = win;
        e.settings().setInt("messengerLevel", stored);
        ASSERT_TRUE(e.loadSceneNow("Path"));
        t.frames(1);
    }
    // `i` has to be 0 to 5, the points boot writes, as the looked-up pointer is dereferenced at
    // once.
    GameObject& point(int i) {
        return *t.engine->scene().findByPath("Canvas/Path/P" + std::to_string(i));
    }
};

TEST_P(PathTest, PointsUpToTheCurrentOneShowAndOnlyItAnimates) {
    const PathCase c = GetParam();
    boot(c.win, c.stored);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        auto* image = point(i).getComponent<UiImage>();
        // With `current` at -1 this is false for all six points, so no image shows and every
        // avatar does.
        EXPECT_EQ(image->enabled(), i <= c.current);
        EXPECT_EQ(point(i).findChild("Avatar")->activeSelf(), i > c.current);
        EXPECT_EQ(point(i).getComponent<StateAnimator>()->enabled(), i == c.current);
        if (i == c.current) {
            EXPECT_EQ(image->sprite.path, c.win ? "sprites/happy.svg" : "sprites/sad.svg");
            // White replaces the #808080 the scene gives the image, so the face is drawn untinted.
            EXPECT_EQ(image->colour, (Colour{1, 1, 1, 1}));
        } else {
            EXPECT_EQ(image->sprite.path, "sprites/dot.svg");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PathTest,
                         ::testing::Values(PathCase{false, 3, 3},    // about to play the 4th
                                           PathCase{true, 4, 3},     // just won the 4th
                                           PathCase{true, 0, -1},    // nothing current
                                           PathCase{false, -2, 0})); // a negative key reads 0

} // namespace
} // namespace pp::test
