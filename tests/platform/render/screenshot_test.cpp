// Screenshots keep their look: the real game in a few settled states, drawn headless at
// 1080x1920 and compared with the committed references (tests/platform/render/reference/)
// pixel for pixel, within a small tolerance for resampling. A failure says how much and
// where the image differs and writes the new image beside the reference (NAME.new.png).
//
// To take new references after a deliberate change of look, delete the reference: the test
// then writes it and fails once, so that the new image is looked at before it is committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/sdl_renderer.h"
#include "support/game_session.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

namespace fs = std::filesystem;

// A channel within this of the reference is the same pixel (linear filtering may round
// differently); at most this fraction of the pixels may differ by more.
constexpr int kChannelTolerance = 16;
constexpr double kDifferingFraction = 0.002;

struct Difference {
    long differing = 0;
    int largest = 0;                              // largest channel difference
    int minX = 0, minY = 0, maxX = -1, maxY = -1; // box of the differing pixels (y down)
    int largestX = 0, largestY = 0;
};

Difference compare(const ImageRGBA& a, const ImageRGBA& b) {
    Difference d;
    d.minX = a.width, d.minY = a.height;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = (std::size_t(y) * a.width + x) * 4;
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
            if (worst > d.largest) d.largest = worst, d.largestX = x, d.largestY = y;
            if (worst <= kChannelTolerance) continue;
            ++d.differing;
            d.minX = std::min(d.minX, x), d.maxX = std::max(d.maxX, x);
            d.minY = std::min(d.minY, y), d.maxY = std::max(d.maxY, y);
        }
    return d;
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

class Screenshot : public ::testing::TestWithParam<Shot> {};

TEST_P(Screenshot, LooksAsItsReference) {
    const Shot& shot = GetParam();
    GameSession game;
    game.settings().setInt("currentLevel", shot.listPosition);
    game.start();
    game.step(300); // five seconds: panels in, tweens done, bodies asleep
    if (shot.openSettings) {
        const auto ids = game.run("find name SettingsButton")["ids"];
        ASSERT_FALSE(ids.empty());
        game.run("tap " + std::to_string(ids[0].get<int>()));
        game.step(120);
    }
    TempDir dir;
    const fs::path drawn = dir.path() / "drawn.png";
    game.run("screenshot " + drawn.string());
    const ImageRGBA image = loadImage(drawn);
    ASSERT_EQ(image.width, 1080);
    ASSERT_EQ(image.height, 1920);

    const fs::path folder = fs::path(POCKETPHONE_SOURCE_DIR) / "tests/platform/render/reference";
    const fs::path reference = folder / (std::string(shot.name) + ".png");
    const fs::path fresh = folder / (std::string(shot.name) + ".new.png");
    const ImageRGBA expected = loadImage(reference);
    if (expected.width != image.width || expected.height != image.height) {
        fs::copy_file(drawn, fresh, fs::copy_options::overwrite_existing);
        FAIL() << reference << " is missing or of another size; the drawing is in " << fresh;
    }
    const Difference d = compare(image, expected);
    const double fraction = double(d.differing) / (double(image.width) * image.height);
    if (fraction > kDifferingFraction) {
        fs::copy_file(drawn, fresh, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << shot.name << ": " << d.differing << " pixels (" << fraction * 100
                      << " %) differ by more than " << kChannelTolerance << ", within x " << d.minX
                      << ".." << d.maxX << ", y " << d.minY << ".." << d.maxY
                      << " from the top; the largest difference is " << d.largest << " at ("
                      << d.largestX << ", " << d.largestY << "); the drawing is in " << fresh;
    } else {
        fs::remove(fresh);
    }
}

INSTANTIATE_TEST_SUITE_P(States, Screenshot, ::testing::ValuesIn(kShots),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pp::test
