// The render system on a live scene: what the world looks like through the camera (sorting,
// placement, flips, rotations, lines, meshes and their materials), what a steady frame
// costs (no rasterization), picking and screen bounds, and the rewarded-video overlay.
#include <gtest/gtest.h>

#include "platform/render/shape_mesh.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/scene.h"
#include "platform/services/services.h"
#include "render_fixture.h"

namespace pp::test {
namespace {

// 200x400 screen, 40 px per world unit, world origin at the screen's centre (100, 200)
class World : public ::testing::Test {
protected:
    void SetUp() override {
        w.content.write("sprites/red.svg", squareSvg("#FF0000"));
        w.content.write("sprites/blue.svg", squareSvg("#0000FF"));
        // Only the left half is painted and the rest stays transparent, so the side that shows
        // green tells whether a flip took place.
        w.content.write("sprites/half.svg",
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                        R"(<rect width="32" height="64" fill="#00FF00"/></svg>)");
        // four quadrants: red top-left, green top-right, blue bottom-left, white bottom-right
        w.content.write("sprites/quadrants.svg",
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                        R"(<rect width="32" height="32" fill="#FF0000"/>)"
                        R"(<rect x="32" width="32" height="32" fill="#00FF00"/>)"
                        R"(<rect y="32" width="32" height="32" fill="#0000FF"/>)"
                        R"(<rect x="32" y="32" width="32" height="32" fill="#FFFFFF"/>)"
                        R"(</svg>)");
        w.content.write("materials/green.json", R"({"colour": "#00FF00"})");
        w.content.write("materials/red.json", R"({"colour": "#FF0000"})");
        w.start();
    }
    // Holds only for kCamera's place and size: world (0.1, 0) becomes pixel (104, 200). The point
    // must be on the screen, less than 2.5 units sideways and 5 up or down from the origin, as
    // pixelAt() checks no bounds.
    Rgba at(const ImageRGBA& img, Vec2 world) {
        return pixelAt(img, int(100 + world.x * 40), int(200 + world.y * 40));
    }
    // `objects` needs at least one object, because a comma is already placed after the camera.
    std::string scene(const std::string& objects) {
        return std::string(R"({"objects": [)") + kCamera + "," + objects + "]}";
    }
    RenderWorld w;
};

TEST_F(World, SortsByLayerThenOrderThenDepthThenHierarchy) {
    // two overlapping squares, blue first in the hierarchy; which one shows where they meet
    struct Case {
        const char* name;
        const char* blue; // fields of the blue square: position and sorting
        const char* red;
        bool redOnTop;
    } cases[] = {
        {"a higher layer beats a higher order", R"("sortingOrder": 9)",
         R"("sortingLayer": 1, "sortingOrder": -5)", true},
        {"a higher order within the layer", R"("sortingOrder": 3)", R"("sortingOrder": 2)", false},
        {"the nearer one draws later", R"("z": -1)", R"("z": 0)", false},
        {"then hierarchy order", R"("z": 0)", R"("z": 0)", true},
    };
    auto square = [](const char* name, const char* sprite, float x, std::string fields) {
        std::string z = "0";
        // A "z" entry is a note to this helper, which moves it into the object's position.
        // Everything after the five characters of the key is taken as the number, so it must be
        // the only field. The sorting order of 0 put in its place keeps the JSON valid after the
        // comma that follows the size.
        if (auto at = fields.find("\"z\": "); at != std::string::npos) {
            z = fields.substr(at + 5);
            fields = "\"sortingOrder\": 0";
        }
        return std::string("{\"name\": \"") + name + "\", \"position\": [" + std::to_string(x) +
               ", 0, " + z + "], \"components\": [{\"type\": \"SpriteView\", \"sprite\": \"" +
               sprite + "\", \"size\": [1, 1], " + fields + "}]}";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.load(scene(square("Blue", "sprites/blue.svg", 0, c.blue) + "," +
                     square("Red", "sprites/red.svg", 0.25f, c.red)));
        // Blue covers x from -0.5 to 0.5 and red from -0.25 to 0.75, so x = 0.1 lies under both.
        // The camera at z = -10 is 9 units from z = -1 and 10 from z = 0, which makes blue the
        // nearer in the third case.
        Rgba p = at(w.shot(), {0.1f, 0});
        bool redShows = p.r > 200 && p.b<50, blueShows = p.b> 200 && p.r < 50;
        EXPECT_TRUE(c.redOnTop ? redShows : blueShows) << p.r << "," << p.g << "," << p.b;
    }
}

TEST_F(World, SpritesSitAtTheirWorldPlaceWithPivotFlipAndScale) {
    w.load(scene(
        R"({"name": "S", "position": [-1, -1, 0], "scale": [2, 1, 1], "components": [{"type": "SpriteView",
        "sprite": "sprites/half.svg", "size": [1, 1], "pivot": [0, 0], "flipX": true}]})"));
    ImageRGBA img = w.shot();
    // pivot bottom-left at (-1, -1); two units wide; the green half flipped to the right
    EXPECT_GT(at(img, {0.5f, -0.5f}).g, 200);
    EXPECT_LT(at(img, {-0.5f, -0.5f}).g, 50);
    // The flip must stay inside the quad. Mirrored about the pivot instead, the picture would
    // reach from x = -1 to -3 and put green here.
    EXPECT_LT(at(img, {-1.1f, -0.5f}).g, 50);
    EXPECT_LT(at(img, {0.5f, 0.1f}).g, 50);
}

TEST_F(World, ARotatedSpriteTurnsCounterClockwiseAndStaysUnmirrored) {
    // A quarter turn puts the sprite's quad upright on the screen with its texture turned;
    // drawn as an upright copy it would come out mirrored or upside down. The sprite is
    // wider than tall and placed where its turned corners land exactly on the same columns
    // and rows, as they do in levels. Each quadrant is named by the colour found at the
    // middle of the quarter of the drawn box it lands in.
    enum Q { R, G, B, W };
    // The rotation is raw JSON, either a number of degrees about z or an Euler triple, and each
    // row lists what is seen after the turn. At 90 the green top-right quadrant moves to the top
    // left, white to the top right, red to the bottom left and blue to the bottom right. 450 is a
    // full turn more and gives the same row.
    struct Case {
        const char* rotation;
        Q topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"0", R, G, B, W},
        {"90", G, W, R, B},
        {"180", W, B, G, R},
        {"270", B, R, W, G},
        {"-90", B, R, W, G},
        {"[0, 0, 270]", B, R, W, G},
        {"[0, 0, -270]", G, W, R, B},
        {"450", G, W, R, B},
    };
    // A blend or the black background comes out as "other", so a sample that misses its quadrant
    // fails with a readable name.
    auto colourOf = [](Rgba p) {
        if (p.r > 200 && p.g > 200 && p.b > 200) return "white";
        if (p.r > 200 && p.g < 50 && p.b < 50) return "red";
        if (p.g > 200 && p.r < 50 && p.b < 50) return "green";
        if (p.b > 200 && p.r < 50 && p.g < 50) return "blue";
        return "other";
    };
    const char* names[] = {"red", "green", "blue", "white"};
    const Vec2 centre{1.5f, 2};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("rotation ") + c.rotation);
        w.load(scene(std::string(R"({"name": "S", "position": [1.5, 2], "rotation": )") +
                     c.rotation + R"(, "components": [{"type": "SpriteView",
                     "sprite": "sprites/quadrants.svg", "size": [2, 1.2]}]})"));
        const float turn = w.engine->scene().findByName("S")->rotationZ();
        // The remainder lies between -90 and 90: its size is 0 for turns of 0 and 180, and 90 for
        // 90, 270 and 450. At a quarter turn the 2 by 1.2 box stands 1.2 wide and 2 high, so the
        // sampling offsets have to swap too.
        const bool quarter = std::fabs(std::remainder(turn, 180.f)) > 45;
        const Vec2 q = quarter ? Vec2{0.3f, 0.5f} : Vec2{0.5f, 0.3f}; // a quarter of the box
        ImageRGBA img = w.shot();
        EXPECT_STREQ(colourOf(at(img, centre + Vec2{-q.x, q.y})), names[c.topLeft]) << "top-left";
        EXPECT_STREQ(colourOf(at(img, centre + q)), names[c.topRight]) << "top-right";
        EXPECT_STREQ(colourOf(at(img, centre - q)), names[c.bottomLeft]) << "bottom-left";
        EXPECT_STREQ(colourOf(at(img, centre + Vec2{q.x, -q.y})), names[c.bottomRight])
            << "bottom-right";
    }
    // off the quarter turns: 45 degrees puts red straight to the left, green straight up
    w.load(scene(R"({"name": "S", "rotation": 45, "components": [{"type": "SpriteView",
                 "sprite": "sprites/quadrants.svg", "size": [2, 2]}]})"));
    ImageRGBA img = w.shot();
    // A quadrant's middle is about 0.71 from the centre, and the turn brings it onto an axis, so
    // 0.6 along that axis is well inside the quadrant.
    EXPECT_STREQ(colourOf(at(img, {-0.6f, 0})), "red");
    EXPECT_STREQ(colourOf(at(img, {0, 0.6f})), "green");
    EXPECT_STREQ(colourOf(at(img, {0, -0.6f})), "blue");
    EXPECT_STREQ(colourOf(at(img, {0.6f, 0})), "white");
}

TEST_F(World, LinesAndMeshesDrawAndAMaterialSwapShowsNextFrame) {
    w.load(scene(
        R"({"name": "L", "components": [{"type": "LineStrip", "points": [[-2, 3], [2, 3]], "width": 0.5,
        "colour": "#FFFFFF"}]},
        {"name": "M", "position": [0, -2, 0], "components": [{"type": "ShapeMesh", "shape": "box",
        "material": "materials/red.json"}]})"));
    ImageRGBA img = w.shot();
    // The line is 0.5 wide around y = 3, so it ends at 3.25, between the two samples.
    EXPECT_GT(at(img, {0, 3.2f}).r, 200);
    EXPECT_LT(at(img, {0, 3.4f}).r, 50);
    Rgba box = at(img, {0, -2});
    EXPECT_GT(box.r, 100);
    EXPECT_LT(box.g, 30);
    auto* mesh = w.engine->scene().findByName("M")->getComponent<ShapeMesh>();
    mesh->material.path = "materials/green.json";
    // shot() runs no engine frame, so the new path has to be noticed by the drawing itself.
    box = at(w.shot(), {0, -2});
    EXPECT_LT(box.r, 30);
    EXPECT_GT(box.g, 100);
}

TEST_F(World, ASteadyFrameRasterizesNothing) {
    w.load(scene(
        R"({"name": "A", "components": [{"type": "SpriteView", "sprite": "sprites/red.svg", "size": [1, 1]}]},
                    {"name": "B", "position": [1, 1, 0], "components": [{"type": "SpriteView", "sprite": "sprites/blue.svg"}]})"));
    w.frames(1);
    w.shot();
    // Read only after a frame and a shot have done the first rasterizing and uploading. `auto`
    // makes this a copy, so later drawing cannot change it.
    auto before = w.render->renderer()->counters();
    for (int i = 0; i < 5; ++i)
        w.shot();
    auto after = w.render->renderer()->counters();
    EXPECT_EQ(after.rasterizations, before.rasterizations);
    EXPECT_EQ(after.textureUploads, before.textureUploads);
    // Shows that the five shots really drew, without which the equal counters above would mean
    // little.
    EXPECT_GT(after.drawCalls, before.drawCalls);
}

TEST_F(World, PicksTheTopMostSpriteAndAnswersScreenBounds) {
    w.load(scene(
        R"({"name": "Low", "components": [{"type": "SpriteView", "sprite": "sprites/red.svg", "size": [2, 2]}]},
                    {"name": "High", "rotation": [0, 0, 45], "components": [{"type": "SpriteView", "sprite": "sprites/blue.svg",
                     "size": [1, 1], "sortingOrder": 1}]},
                    {"name": "Hidden", "active": false, "components": [{"type": "SpriteView", "sprite": "sprites/red.svg", "size": [5, 5]}]},
                    {"name": "Bare", "position": [1, 2, 0]})"));
    // Hidden covers this point too, but is inactive and must be left out. The topmost sprite comes
    // first.
    auto hits = w.render->objectsAt({100, 200});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->name(), "High");
    EXPECT_EQ(hits[1]->name(), "Low");
    // the rotated square's corner region is outside it, though inside its bounds
    hits = w.render->objectsAt({100 + 18, 200 + 18});
    // The turned unit square is a diamond reaching about 28.3 px along each axis. At 18 px both
    // ways the sum of 36 is over that, while each offset alone is within the bounds.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->name(), "Low");
    auto b = w.render->screenBounds(*w.engine->scene().findByName("Low"));
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->min.x, 60, 0.01);
    EXPECT_NEAR(b->max.y, 240, 0.01);
    // An object with nothing to draw still has bounds, centred on its position: (1, 2) becomes
    // (100 + 40, 200 + 80).
    auto bare = w.render->screenBounds(*w.engine->scene().findByName("Bare"));
    ASSERT_TRUE(bare);
    EXPECT_NEAR(bare->centre().x, 140, 0.01);
    EXPECT_NEAR(bare->centre().y, 280, 0.01);
}

class AdVideo : public ::testing::Test {
protected:
    // `plays` chooses between a video that runs to its end by itself and one that waits for
    // deliverReward(). The listener is created after the scene is loaded, and its life token ties
    // the connection to an object of that scene.
    void start(bool plays) {
        w.start({200, 400}, true);
        w.render->adOverlay().setPlays(plays);
        w.load(R"({"objects": []})");
        ads = w.engine->services().desktopAds();
        ASSERT_NE(ads, nullptr);
        ads->rewarded.connect(w.engine->scene().createObject("Listener").lifeToken(),
                              [this](const std::string& p) { rewards.push_back(p); });
    }
    int journalCount(const std::string& name) {
        int n = 0;
        for (auto& e : w.engine->journal().entries())
            n += e.kind == "ad" && e.name == name;
        return n;
    }
    RenderWorld w;
    // Not owned: it comes from the engine's services and must not be used once that engine is
    // gone. It stays null until start() is called.
    DesktopRewardedAds* ads = nullptr;
    std::vector<std::string> rewards;
};

TEST_F(AdVideo, PlaysThroughInThreeRealSecondsHeldWhilePaused) {
    start(true);
    ads->showRewarded("RV_SKIP_LEVEL");
    w.engine->clock().setTimeScale(0); // real time, not game time
    // 2 s before the pause and 1 s after it make up the three seconds. If the 5 s between them
    // counted, the reward would already have come during the pause.
    w.frames(2, 1.f);
    ads->applicationPaused();
    w.frames(5, 1.f);
    EXPECT_TRUE(rewards.empty()) << "a paused application holds the video";
    ads->applicationResumed();
    EXPECT_TRUE(w.render->adVideoShowing());
    w.frames(1, 1.f);
    ASSERT_EQ(rewards, std::vector<std::string>{"RV_SKIP_LEVEL"});
    EXPECT_FALSE(w.render->adVideoShowing());
    EXPECT_EQ(journalCount("reward"), 1);
}

TEST_F(AdVideo, TheCloseButtonEndsItWithoutAReward) {
    start(true);
    ads->showRewarded("RV_SKIP_MiniGame");
    w.frames(30);
    // Taken half a second in, while the overlay is up, because the press on the close button
    // removes it.
    ImageRGBA img = w.shot();
    ScreenRect close = AdVideoOverlay::closeButton({200, 400});
    EXPECT_TRUE(w.render->adPress({10, 10})) << "a press elsewhere is taken and does nothing";
    EXPECT_TRUE(w.render->adVideoShowing());
    EXPECT_TRUE(w.render->adPress(close.centre()));
    EXPECT_FALSE(w.render->adVideoShowing());
    // Five seconds is longer than the whole video, so a reward that was merely late would show up.
    w.frames(300);
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(journalCount("closed"), 1);
    EXPECT_FALSE(w.render->adPress(close.centre())) << "no video: the press is the game's";
    // the overlay covered the screen while it showed
    Rgba p = pixelAt(img, 5, 5);
    EXPECT_LT(p.r + p.g + p.b, 100) << "the background is about 570 bright";
}

TEST_F(AdVideo, HeadlessByDefaultItWaitsForTheConsole) {
    w.start();
    EXPECT_FALSE(w.render->adOverlay().plays());
    w.load(R"({"objects": []})");
    auto* a = w.engine->services().desktopAds();
    a->showRewarded("RV_SPECIAL_LEVEL");
    // Ten seconds is well over the three that a playing video lasts, so the video is waiting and
    // not just slow to end.
    w.frames(600);
    EXPECT_TRUE(w.render->adVideoShowing());
    a->deliverReward("RV_SPECIAL_LEVEL");
    EXPECT_FALSE(w.render->adVideoShowing());
}

} // namespace
} // namespace pp::test
