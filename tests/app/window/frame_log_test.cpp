// The window's frame log (--frame-stats, read by scripts/bench-window): a frame counts as
// drawn only when the render system drew in it, the summary covers drawn frames alone, and
// every frame is one line of the columns the script reads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/frame_log.h"
#include "platform/engine/engine.h"
#include "platform/render/render_system.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

TEST(FrameLog, DrawnFramesAloneMakeTheSummaryEveryFrameALine) {
    TempDir content, data, out;
    content.write("scenes/S.json", R"({"objects": [{"name": "Camera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "size": 5}]}]})");
    EngineOptions o;
    o.contentDir = content.path();
    o.dataDir = data.path();
    o.quietLog = true;
    Engine engine(o);
    registerRenderTypes(engine.registry());
    RenderSystem& render = addRenderSystem(engine);
    ASSERT_TRUE(engine.loadSceneNow("S"));

    FrameLog off, log(true);
    // frames 1 and 3 draw; frame 2 does not: its work (9 ms) stays out of the summary
    const float work[] = {0.004f, 0.009f, 0.002f};
    for (int i = 0; i < 3; ++i) {
        if (i != 1) engine.requestRender();
        engine.runFrame(1.f / 60);
        off.note(render, 1.f / 60, work[i]);
        log.note(render, 1.f / 60, work[i]);
    }
    std::string error;
    ASSERT_TRUE(log.write(out.path() / "frames.txt", error)) << error;
    ASSERT_TRUE(off.write(out.path() / "off.txt", error)) << error;

    std::ifstream in(out.path() / "frames.txt");
    std::string line, comments;
    std::vector<std::vector<double>> frames;
    while (std::getline(in, line)) {
        if (line.starts_with("#")) {
            comments += line + "\n";
            continue;
        }
        std::istringstream fields(line);
        std::vector<double> f;
        for (double v; fields >> v;)
            f.push_back(v);
        frames.push_back(f);
    }
    EXPECT_NE(comments.find("# frames 3 (drawn 2)"), std::string::npos) << comments;
    EXPECT_NE(comments.find("work ms: mean 3.00 p95 4.00 max 4.00"), std::string::npos) << comments;
    ASSERT_EQ(frames.size(), 3u);
    const double drawn[] = {1, 0, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(frames[i].size(), 5u) << "at_s interval_ms work_ms draw_ms drawn";
        EXPECT_NEAR(frames[i][0], (i + 1) / 60.0, 1e-3);
        EXPECT_NEAR(frames[i][1], 1000 / 60.0, 1e-2);
        EXPECT_NEAR(frames[i][2], work[i] * 1000, 1e-2);
        EXPECT_EQ(frames[i][4], drawn[i]) << "frame " << i;
        if (!drawn[i]) {
            EXPECT_EQ(frames[i][3], 0) << "a frame that drew nothing took no drawing";
        }
    }

    std::ifstream offIn(out.path() / "off.txt");
    std::getline(offIn, line);
    EXPECT_EQ(line.rfind("# frames 0 (drawn 0)", 0), 0u) << "an unasked log keeps nothing";
}

} // namespace
} // namespace pp::test
