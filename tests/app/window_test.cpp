// The presentation's commands and the real window:
//   - the console's screenshot, screen, tap, worldtoscreen and screentoworld, in-process;
//   - the real program in a window under Xvfb: it shows what a headless screenshot shows
//     (at a window size with bars), and a click on a Gallery button does what a headless
//     tap on it does, as the journal and a screenshot show.
// The Xvfb tests skip when Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/console.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl_renderer.h"
#include "support/images.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

const char* kSprite = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <rect width="100" height="100" rx="20" fill="#FDCB6E"/><circle cx="50" cy="50" r="30" fill="#0984E3"/></svg>)";
// a camera seeing 10 units of height on the 1080x1920 screen: 192 px per unit
const char* kScene = R"({"objects": [
  {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "size": 5}]},
  {"name": "Icon", "position": [1, 2, 0], "components": [{"type": "SpriteView", "sprite": "sprites/icon.svg", "size": [2, 2]}]},
  {"name": "Path", "components": [{"type": "LineStrip", "points": [[-2, -3], [0, -1], [2, -3]], "width": 0.3,
    "colour": "#D63031"}]},
  {"name": "Empty", "position": [-1, -1, 0]}]})";

class ScreenCommands : public ::testing::Test {
protected:
    void SetUp() override {
        content.write("sprites/icon.svg", kSprite);
        content.write("scenes/S.json", kScene);
        EngineOptions o;
        o.contentDir = content.path();
        o.dataDir = data.path();
        o.quietLog = true;
        engine = std::make_unique<Engine>(o);
        registerRenderTypes(engine->registry());
        addRenderSystem(*engine);
        ASSERT_TRUE(engine->loadSceneNow("S"));
        console = std::make_unique<Console>(*engine);
    }
    Json run(const std::string& line) { return console->handle(line); }
    TempDir content, data;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Console> console;
};

TEST_F(ScreenCommands, ConvertPlaceTapAndShoot) {
    Json a = run("worldtoscreen 1 2");
    ASSERT_TRUE(a["ok"]) << a.dump();
    EXPECT_NEAR(a["screen"][0].get<float>(), 540 + 192, 1e-2);
    EXPECT_NEAR(a["screen"][1].get<float>(), 960 + 384, 1e-2);
    EXPECT_NEAR(a["depth"].get<float>(), 10, 1e-3);
    a = run("screentoworld 732 1344");
    EXPECT_NEAR(a["world"][0].get<float>(), 1, 1e-3);
    EXPECT_NEAR(a["world"][1].get<float>(), 2, 1e-3);
    EXPECT_NEAR(a["world"][2].get<float>(), -10, 1e-3)
        << "on the camera's plane unless a depth is given";
    EXPECT_NEAR(run("screentoworld 732 1344 10")["world"][2].get<float>(), 0, 1e-3);

    a = run("screen /Icon");
    ASSERT_TRUE(a["ok"]) << a.dump();
    EXPECT_NEAR(a["position"][0].get<float>(), 732, 1e-2);
    EXPECT_NEAR(a["min"][0].get<float>(), 540, 1e-2);
    EXPECT_NEAR(a["max"][1].get<float>(), 960 + 3 * 192, 1e-2);
    EXPECT_NEAR(run("screen /Empty")["position"][1].get<float>(), 960 - 192, 1e-2);

    std::int64_t frame = engine->clock().frame();
    a = run("tap /Icon");
    ASSERT_TRUE(a["ok"]) << a.dump();
    EXPECT_EQ(a["frame"], frame + 2) << "down for a frame, then up for a frame";
    EXPECT_TRUE(engine->input().pointerReleased());
    EXPECT_NEAR(engine->input().pointerPosition().x, 732, 1e-2);

    auto file = data.path() / "shot.png";
    a = run("screenshot " + file.string());
    ASSERT_TRUE(a["ok"]) << a.dump();
    ImageRGBA img = loadImage(file);
    ASSERT_EQ(img.width, 1080);
    ASSERT_EQ(img.height, 1920);
    // the icon's blue centre at (732, 1344) from the bottom
    const std::uint8_t* p = img.pixels.data() + (std::size_t(1920 - 1 - 1344) * 1080 + 732) * 4;
    EXPECT_GT(p[2], 200);
    EXPECT_LT(p[0], 40);
}

TEST_F(ScreenCommands, BadArgumentsAnswerNotOk) {
    for (const char* bad : {"screen", "screen /Nope", "tap", "worldtoscreen 1", "worldtoscreen a b",
                            "screentoworld 1 2 3 4", "screenshot /no/such/folder/x.png"})
        EXPECT_FALSE(run(bad)["ok"]) << bad;
    run("active /Camera false");
    EXPECT_FALSE(run("worldtoscreen 0 0")["ok"]) << "no active camera";
    EXPECT_FALSE(run("screen /Icon")["ok"]);
}

// ---------------------------------------------------------------------------------------
// The real window under Xvfb
// ---------------------------------------------------------------------------------------

std::string bin() {
    const char* b = std::getenv("POCKETPHONE_BIN");
    return b ? b : "pocketphone";
}
bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

/// Waits for a child to end, killing it if it will not; its exit code, or -1.
int reap(pid_t pid, std::chrono::seconds patience) {
    auto until = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

/// An X server of our own on a free display, for the test's life.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1280x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number once it accepts clients
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            reap(pid_, 10s);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

/// The program in a window on `display`, with `args`.
pid_t startGame(const std::string& display, const std::vector<std::string>& args,
                const std::filesystem::path& log) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        std::string b = bin();
        std::vector<std::string> copy = args;
        std::vector<char*> argv{b.data()};
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(b.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

bool waitForFile(const std::filesystem::path& p, pid_t alive, std::chrono::seconds patience) {
    auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
        if (std::filesystem::exists(p)) return true;
        if (waitpid(alive, nullptr, WNOHANG) == alive) return false;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

std::string sh(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, f))
            out += buf;
        pclose(f);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

/// Runs the program headless with console commands; answers one JSON per line.
std::vector<Json> headless(const std::string& args, const std::vector<std::string>& commands,
                           const TempDir& dir) {
    std::string input;
    for (auto& c : commands)
        input += c + "\n";
    auto in = dir.write("commands.txt", input);
    std::string out =
        sh(bin() + " --headless --console " + args + " < " + in.string() + " 2>/dev/null");
    std::vector<Json> answers;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);)
        answers.push_back(Json::parse(l, nullptr, false));
    return answers;
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have("Xvfb") || !have("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed for the window tests";
        x = std::make_unique<XServer>();
        ASSERT_FALSE(x->display().empty()) << "Xvfb did not start";
    }
    /// Plays in a window until `act` is done, then ends the program as a desktop does.
    void play(const std::vector<std::string>& args,
              const std::function<void(const std::string& window)>& act) {
        auto ready = dir.path() / "ready";
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--ready-file", ready.string(), "--journal-file",
                               journalFile.string(), "--screenshot", shotFile.string(),
                               "--data-dir", (dir.path() / "data").string()});
        pid_t game = startGame(x->display(), all, dir.path() / "game.log");
        ASSERT_TRUE(waitForFile(ready, game, 60s)) << "the window never showed a frame:\n" << log();
        std::string window =
            sh("DISPLAY=" + x->display() +
               " timeout 20 xdotool search --sync --onlyvisible --name '^pocketphone$' | head -1");
        EXPECT_FALSE(window.empty()) << "no window named pocketphone";
        if (!window.empty()) act(window);
        // SDL turns it into a quit: the program closes normally. A program already closing
        // by itself is not sent it: past its window's end SDL no longer catches the signal.
        if (!endsByItself) kill(game, SIGTERM);
        EXPECT_EQ(reap(game, 20s), 0) << log();
    }
    bool endsByItself = false; // set by an `act` that made the program quit
    void click(const std::string& window, Vec2 at) {
        std::string d = "DISPLAY=" + x->display() + " xdotool ";
        std::system((d + "mousemove --window " + window + " " + std::to_string(int(at.x)) + " " +
                     std::to_string(int(at.y)) + " mousedown 1")
                        .c_str());
        std::this_thread::sleep_for(300ms); // a press the game sees for a few frames
        std::system((d + "mouseup 1").c_str());
        std::this_thread::sleep_for(1s); // and frames to act on it
    }
    /// The same content's first frame drawn headless at the phone's size.
    ImageRGBA headlessShotOf(const TempDir& content) {
        auto shot = dir.path() / "headless.png";
        const int rc = std::system((bin() + " --headless --content " + content.path().string() +
                                    " --data-dir " + (dir.path() / "data").string() +
                                    " --screenshot " + shot.string())
                                       .c_str());
        EXPECT_EQ(rc, 0);
        return loadImage(shot);
    }
    std::string log() const {
        std::ifstream f(dir.path() / "game.log");
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    Json journal() const {
        std::ifstream f(journalFile);
        return Json::parse(f, nullptr, false);
    }
    TempDir dir;
    std::filesystem::path journalFile = dir.path() / "journal.json",
                          shotFile = dir.path() / "window.png";
    std::unique_ptr<XServer> x;
};

TEST_F(RealWindow, ShowsWhatAHeadlessScreenshotShows) {
    TempDir content;
    content.write("sprites/icon.svg", kSprite);
    content.write("scenes/S.json", kScene);
    content.write("project.json", R"({"startScene": "S"})");
    // a window wider than the phone: bars at the sides; the window draws at its own size,
    // and its screenshot is the shown screen at that size (the bars left out)
    play({"--content", content.path().string(), "--window", "800x900"}, [](const std::string&) {});
    ImageRGBA window = loadImage(shotFile);
    ASSERT_EQ(window.width, 506); // 1080 x 900 / 1920, rounded
    ASSERT_EQ(window.height, 900);
    EXPECT_LT(differingShare(window, shrunk(headlessShotOf(content), 506, 900), 24), 0.01);
    Json j = journal();
    ASSERT_TRUE(j.is_array()) << "the journal file was not written";
    EXPECT_EQ(j[0]["kind"], "scene");
}

TEST_F(RealWindow, AResizedWindowDrawsAtItsNewSize) {
    TempDir content;
    content.write("sprites/icon.svg", kSprite);
    content.write("scenes/S.json", kScene);
    content.write("project.json", R"({"startScene": "S"})");
    play({"--content", content.path().string(), "--window", "540x960"},
         [&](const std::string& window) {
             std::system(
                 ("DISPLAY=" + x->display() + " xdotool windowsize --sync " + window + " 400 900")
                     .c_str());
             std::this_thread::sleep_for(1s); // frames at the new size
         });
    // 400 x 900 shows the screen at 400 / 1080: 400 x 711, bars above and below
    ImageRGBA window = loadImage(shotFile);
    ASSERT_EQ(window.width, 400);
    ASSERT_EQ(window.height, 711);
    EXPECT_LT(differingShare(window, shrunk(headlessShotOf(content), 400, 711), 24), 0.01);
}

TEST_F(RealWindow, AClickOnAGalleryButtonDoesWhatATapDoes) {
    const char* contentEnv = std::getenv("POCKETPHONE_CONTENT");
    std::filesystem::path content =
        contentEnv ? contentEnv : std::filesystem::path(POCKETPHONE_SOURCE_DIR) / "content";
    if (!std::filesystem::exists(content / "scenes" / "Gallery.json"))
        GTEST_SKIP() << "no Gallery scene yet";
    // find, headless, a button whose tap leaves something in the journal
    std::string args = "--content " + content.string() + " --scene Gallery --data-dir " +
                       (dir.path() / "h").string();
    auto found = headless(args, {"step 3", "find type Button"}, dir);
    ASSERT_EQ(found.size(), 2u);
    ASSERT_TRUE(found[1]["ok"]) << found[1].dump();
    std::string button;
    Vec2 where;
    std::vector<Json> effects;
    for (auto& id : found[1]["ids"]) {
        auto a = headless(args,
                          {"step 3", "screen " + id.dump(), "journal clear", "tap " + id.dump(),
                           "step 10", "journal"},
                          dir);
        if (a.size() != 6 || !a[1]["ok"] || !a[3]["ok"]) continue;
        for (auto& e : a[5]["journal"])
            if (e["kind"] != "log")
                effects.push_back({{"kind", e["kind"]}, {"name", e["name"]}, {"data", e["data"]}});
        if (effects.empty()) continue;
        button = id.dump();
        where = {a[1]["position"][0].get<float>(), a[1]["position"][1].get<float>()};
        break;
    }
    if (button.empty())
        GTEST_SKIP() << "no Gallery button leaves a mark in the journal when tapped";

    // 700x900 shows the 1080x1920 screen at 0.46875 with bars at the sides
    ScreenFit fit = ScreenFit::compute({1080, 1920}, {700, 900});
    play({"--content", content.string(), "--scene", "Gallery", "--window", "700x900"},
         [&](const std::string& window) { click(window, fit.screenToWindow(where)); });
    Json j = journal();
    ASSERT_TRUE(j.is_array());
    for (auto& want : effects) {
        bool seen = false;
        for (auto& e : j)
            seen = seen || (e["kind"] == want["kind"] && e["name"] == want["name"] &&
                            e["data"] == want["data"]);
        EXPECT_TRUE(seen) << "the click on button " << button << " left no " << want.dump();
    }
    // the window's last frame: the phone screen, and the Gallery on it rather than a blank
    ImageRGBA shot = loadImage(shotFile);
    ASSERT_EQ(shot.width, int(std::lround(1080 * fit.scale)));
    ASSERT_EQ(shot.height, 900);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < shot.pixels.size(); i += 4 * 97)
        colours.insert(std::uint32_t(shot.pixels[i]) << 16 | shot.pixels[i + 1] << 8 |
                       shot.pixels[i + 2]);
    EXPECT_GT(colours.size(), 50u);
}

TEST_F(RealWindow, EscapeAsksFirstAndYesEndsTheWindow) {
    // where the quit question's "Yes" stands, found headless
    auto found = headless("--data-dir " + (dir.path() / "h").string(),
                          {"step 3", "key down escape", "step", "key up escape", "step 30",
                           "screen /Overlay/Quit/Card/Yes"},
                          dir);
    ASSERT_EQ(found.size(), 6u);
    ASSERT_TRUE(found[5]["ok"]) << found[5].dump();
    const Vec2 yes{found[5]["position"][0].get<float>(), found[5]["position"][1].get<float>()};
    ScreenFit fit = ScreenFit::compute({1080, 1920}, {540, 960});
    bool closedByItself = false;
    play({"--window", "540x960"}, [&](const std::string& window) {
        const std::string d = "DISPLAY=" + x->display() + " xdotool ";
        const Vec2 at = fit.screenToWindow(yes);
        // the pointer over the window gives it the keys (no window manager to focus it)
        std::system((d + "mousemove --window " + window + " " + std::to_string(int(at.x)) + " " +
                     std::to_string(int(at.y)) + " key Escape")
                        .c_str());
        std::this_thread::sleep_for(1s); // the question opens
        EXPECT_FALSE(sh(d + "search --onlyvisible --name '^pocketphone$'").empty())
            << "Escape alone does not quit";
        // a loaded machine may still be opening the question: click again until it quits
        for (int i = 0; i < 150 && !closedByItself; ++i) {
            if (i % 10 == 0) click(window, at);
            std::this_thread::sleep_for(100ms);
            closedByItself = sh(d + "search --onlyvisible --name '^pocketphone$'").empty();
        }
        endsByItself = closedByItself;
    });
    EXPECT_TRUE(closedByItself) << "Yes ends the window loop:\n" << log();
    bool quitJournaled = false;
    for (auto& e : journal())
        quitJournaled = quitJournaled || (e["kind"] == "app" && e["name"] == "quit");
    EXPECT_TRUE(quitJournaled);
}

} // namespace
} // namespace pp::test
