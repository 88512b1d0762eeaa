// Screenshots keep their look: the real game in a few settled states, drawn headless at
// 1080x1920 and compared with the committed references (tests/platform/render/reference/)
// pixel for pixel, within a small tolerance for resampling. A failure says how much and
// where the image differs and writes the new image beside the reference (NAME.new.png).
// The same states drawn onto outputs of other sizes and densities (a window resized, a
// denser display) show the same at their own resolution.
//
// To take new references after a deliberate change of look, delete the reference: the test
// then writes it and fails once, so that the new image is looked at before it is committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/render/render_system.h"
#include "platform/render/sdl_renderer.h"
#include "platform/ui/ui_system.h"
#include "support/game_session.h"
#include "support/images.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

namespace fs = std::filesystem;

// A channel within this of the reference is the same pixel (linear filtering may round
// differently); at most this fraction of the pixels may differ by more.
constexpr int kChannelTolerance = 16;
constexpr double kDifferingFraction = 0.002;

const fs::path kReferences = fs::path(POCKETPHONE_SOURCE_DIR) / "tests/platform/render/reference";

struct Difference {
    long differing = 0;
    int largest = 0;                              // largest channel difference
    int minX = 0, minY = 0, maxX = -1, maxY = -1; // box of the differing pixels (y down)
    int largestX = 0, largestY = 0;
};

Difference compare(const ImageRGBA& a, const ImageRGBA& b, int channel) {
    Difference d;
    d.minX = a.width, d.minY = a.height;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = (std::size_t(y) * a.width + x) * 4;
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
            if (worst > d.largest) d.largest = worst, d.largestX = x, d.largestY = y;
            if (worst <= channel) continue;
            ++d.differing;
            d.minX = std::min(d.minX, x), d.maxX = std::max(d.maxX, x);
            d.minY = std::min(d.minY, y), d.maxY = std::max(d.maxY, y);
        }
    return d;
}

/// Fails with how much and where `drawn` differs from `expected` (more than `channel` in
/// more than `share` of the pixels), writing `shown` beside the references as NAME.new.png.
void expectLooksLike(const ImageRGBA& drawn, const ImageRGBA& expected, const std::string& name,
                     const ImageRGBA& shown, int channel, double share) {
    const fs::path fresh = kReferences / (name + ".new.png");
    std::string error;
    if (expected.width != drawn.width || expected.height != drawn.height) {
        savePng(shown, fresh, error);
        FAIL() << name << ": the reference is missing or of another size; the drawing is in "
               << fresh;
    }
    const Difference d = compare(drawn, expected, channel);
    const double fraction = double(d.differing) / (double(drawn.width) * drawn.height);
    if (fraction > share) {
        savePng(shown, fresh, error);
        ADD_FAILURE() << name << ": " << d.differing << " pixels (" << fraction * 100
                      << " %) differ by more than " << channel << ", within x " << d.minX << ".."
                      << d.maxX << ", y " << d.minY << ".." << d.maxY
                      << " from the top; the largest difference is " << d.largest << " at ("
                      << d.largestX << ", " << d.largestY << "); the drawing is in " << fresh;
    } else {
        fs::remove(fresh);
    }
}

struct Shot {
    const char* name;
    int listPosition;  // the stored level position
    bool openSettings; // the shell's settings panel over it
};
// The main screen (the shell, its settings panel open) and a settled level of each kind.
constexpr Shot kShots[] = {
    {"main", 0, true},  {"lock", 0, false},  {"clean", 1, false},
    {"chat", 2, false}, {"board", 3, false}, {"basket", 6, false},
};

void PrintTo(const Shot& shot, std::ostream* out) {
    *out << shot.name;
}

/// Plays the game into the settled state of `shot`.
void settle(GameSession& game, const Shot& shot) {
    game.settings().setInt("currentLevel", shot.listPosition);
    game.start();
    game.step(300); // five seconds: panels in, tweens done, bodies asleep
    if (shot.openSettings) {
        const auto ids = game.run("find name SettingsButton")["ids"];
        ASSERT_FALSE(ids.empty());
        game.run("tap " + std::to_string(ids[0].get<int>()));
        game.step(120);
    }
}

/// The console's screenshot, read back.
ImageRGBA screenshot(GameSession& game, const fs::path& file) {
    game.run("screenshot " + file.string());
    return loadImage(file);
}

class Screenshot : public ::testing::TestWithParam<Shot> {};

TEST_P(Screenshot, LooksAsItsReference) {
    const Shot& shot = GetParam();
    GameSession game;
    settle(game, shot);
    TempDir dir;
    const fs::path drawn = dir.path() / "drawn.png";
    const ImageRGBA image = screenshot(game, drawn);
    ASSERT_EQ(image.width, 1080);
    ASSERT_EQ(image.height, 1920);
    expectLooksLike(image, loadImage(kReferences / (std::string(shot.name) + ".png")), shot.name,
                    image, kChannelTolerance, kDifferingFraction);
}

INSTANTIATE_TEST_SUITE_P(States, Screenshot, ::testing::ValuesIn(kShots),
                         [](const auto& info) { return std::string(info.param.name); });

// The window resized, or moved to a display of another density: the next drawing is made
// at the output's new size, its sprites and text rasterized for it (once: a second drawing
// makes none), and it shows what the 1080x1920 reference shows, at that resolution.
TEST(ScreenshotOnAnotherOutput, DrawsAtTheNewSizeWithSpritesAndTextRasterizedForIt) {
    struct Case {
        const char* what;
        Vec2i output;
        Vec2i shown; // the screenshot: the shown screen, without bars
        int channel; // the tolerance against the reference brought to the same size
        double share;
    } cases[] = {
        {"a display of twice the density", {2160, 3840}, {2160, 3840}, 48, 0.02},
        {"a small window", {540, 960}, {540, 960}, 48, 0.03},
        {"a taller window: bars above and below", {1080, 2340}, {1080, 1920}, 16, 0.002},
    };
    GameSession game;
    settle(game, kShots[0]); // the settings panel: text and sprites
    RenderSystem& render = addRenderSystem(game.engine());
    auto* renderer = dynamic_cast<SdlRenderer*>(render.renderer());
    ASSERT_TRUE(renderer);
    // drawn as the console's screenshot draws, without the PNG (large ones are slow to write)
    auto draw = [&] {
        render.drawNow();
        return renderer->readFrame();
    };
    const TextShaper* shaper = game.engine().system<UiSystem>()->textShaper();
    ASSERT_TRUE(shaper);
    const ImageRGBA reference = loadImage(kReferences / "main.png");
    draw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(renderer->setOutputSize(c.output));
        const auto rasterizations = renderer->counters().rasterizations;
        const auto layouts = shaper->layouts();
        const ImageRGBA image = draw();
        ASSERT_EQ(image.width, c.shown.x);
        ASSERT_EQ(image.height, c.shown.y);
        if (c.shown.x != 1080) {
            EXPECT_GT(renderer->counters().rasterizations, rasterizations) << "sprites anew";
            EXPECT_GT(shaper->layouts(), layouts) << "text anew";
        }
        const auto uploads = renderer->counters().textureUploads;
        const auto laidOut = shaper->layouts();
        draw();
        EXPECT_EQ(renderer->counters().textureUploads, uploads) << "a second drawing makes none";
        EXPECT_EQ(shaper->layouts(), laidOut) << "nor lays out";
        const bool larger = image.width > reference.width;
        const ImageRGBA& small = larger ? reference : image;
        const std::string name =
            "main-on-" + std::to_string(c.output.x) + "x" + std::to_string(c.output.y);
        if (larger)
            expectLooksLike(shrunk(image, small.width, small.height), small, name, image, c.channel,
                            c.share);
        else
            expectLooksLike(image, shrunk(reference, small.width, small.height), name, image,
                            c.channel, c.share);
    }
}

} // namespace
} // namespace pp::test
