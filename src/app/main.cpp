// pocketphone: the game. With --headless it runs the real game loop without a window,
// driven by the automation console (--console) or taking one screenshot (--screenshot).
// The subcommands are the tools beside it (app/tools.h): `validate` checks every content
// file, `format` rewrites them in canonical form, `dialogues build` makes the stored
// conversation graphs, `events` prints the analytics outbox. main() only parses: each run is one
// function below.
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/console.h"
#include "app/game_setup.h"
#include "app/languages.h"
#include "app/tools.h"
#include "app/window_loop.h"
#include "chat/chat_playtest.h"
#include "platform/engine/engine.h"
#include "platform/render/render_system.h"
#include "platform/services/services.h"

namespace {

bool parseSize(const std::string& s, pp::Vec2i& out) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        int w = std::stoi(s.substr(0, x), &a), h = std::stoi(s.substr(x + 1), &b);
        if (a != x || b != s.size() - x - 1 || w < 16 || h < 16 || w > 16384 || h > 16384)
            return false;
        out = {w, h};
        return true;
    } catch (...) {
        return false;
    }
}

/// Everything a run of the game itself takes from the command line.
struct PlayOptions {
    pp::EngineOptions engine;
    bool headless = false;       // no window
    bool console = false;        // automation commands on stdin (headless)
    std::optional<int> tracking; // the publisher stand-in's tracking status
    std::string screenshot;      // PNG saved after `frames` frames (or when the window closes)
    int frames = 0;              // 0: one headless frame, or until the window closes
    pp::Vec2i window{540, 960};  // window points
    bool mouseTouch = true;      // the mouse also drives touch 0
    std::string journalFile;     // the journal as JSON when the game ends
    std::string readyFile;       // written once the window shows its first frame
    std::string frameStats;      // the window's frame times, written when it closes
    pp::ChatPlaytest chat{true, "", "EN", ""}; // --chat: one conversation directly
};

// Headless: a screenshot, the console, or a few seconds of play.
int playHeadless(pp::Engine& engine, const PlayOptions& o) {
    pp::RenderSystem& render = pp::addRenderSystem(engine);
    if (!o.chat.name.empty()) {
        if (const std::string error = pp::openChatPlaytest(engine, o.chat); !error.empty()) {
            std::cerr << "pocketphone: " << error << '\n';
            return 2;
        }
    } else if (!engine.loadStartScene()) {
        std::cerr << "pocketphone: the start scene could not be loaded\n";
    }
    if (!o.screenshot.empty()) {
        const int n = o.frames > 0 ? o.frames : 1;
        for (int i = 0; i < n; ++i) {
            if (i == n - 1) engine.requestRender();
            engine.runFrame(1.f / 60.f);
        }
        std::string error;
        if (!render.saveScreenshot(o.screenshot, error, false)) {
            std::cerr << "pocketphone: " << error << '\n';
            return 1;
        }
        return 0;
    }
    if (o.console) return pp::runConsole(engine);
    for (int i = 0; i < 180; ++i)
        engine.runFrame(1.f / 60.f);
    return 0;
}

// The window opens before the start scene loads, so that textures go to its renderer.
int playInWindow(pp::Engine& engine, const PlayOptions& o) {
    pp::WindowOptions wo;
    wo.size = o.window;
    wo.mouseTouch = o.mouseTouch;
    wo.frames = o.frames;
    wo.screenshot = o.screenshot;
    wo.readyFile = o.readyFile;
    wo.frameStats = o.frameStats;
    if (!o.chat.name.empty())
        wo.openScene = [chat = o.chat](pp::Engine& e) { return pp::openChatPlaytest(e, chat); };
    return pp::runWindow(engine, wo);
}

int play(PlayOptions o) {
    std::filesystem::path scratchData;
    if (!o.chat.name.empty() && o.engine.dataDir.empty()) {
        // a play-test never touches the player's stored progress
        scratchData = std::filesystem::temp_directory_path() /
                      ("pocketphone-chat-" + std::to_string(getpid()));
        o.engine.dataDir = scratchData;
    }
    o.engine.headless = o.headless;
    int code = 0;
    {
        pp::Engine engine(o.engine);
        pp::registerGameTypes(engine.registry());
        pp::setUpGame(engine);
        if (o.tracking)
            if (auto* publisher = engine.services().desktopPublisher())
                publisher->setTrackingStatus(*o.tracking);
        pp::addRenderSystem(engine); // the one setUpGame added, or one for a bare start-up
        code = o.headless ? playHeadless(engine, o) : playInWindow(engine, o);
        if (!o.journalFile.empty()) {
            std::ofstream out(o.journalFile);
            out << engine.journal().toJson().dump(1, ' ', false,
                                                  nlohmann::json::error_handler_t::replace)
                << '\n';
            if (!out) {
                std::cerr << "pocketphone: cannot write the journal to " << o.journalFile << '\n';
                if (!code) code = 1;
            }
        }
    }
    if (!scratchData.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratchData, ec);
    }
    return code;
}

// The game's options, on the program itself (a run without a subcommand is the game).
void addPlayOptions(CLI::App& app, PlayOptions& o, std::string& screen, std::string& window,
                    std::string& lang, std::string& deviceLang) {
    const std::string spellings = " (either spelling: " + pp::languageSpellings() + ")";
    app.add_flag("--headless", o.headless, "run without a window");
    app.add_flag("--console", o.console, "read automation commands on stdin (with --headless)");
    app.add_flag("--verbose", o.engine.verboseLog,
                 "also print the game's diagnostic lines (normally only warnings and errors)");
    app.add_option("--seed", o.engine.seed, "seed of the game's chance (default: the clock)");
    app.add_option("--data-dir", o.engine.dataDir, "folder of the stored settings");
    app.add_option("--content", o.engine.contentDir, "content folder");
    app.add_option("--screen", screen, "logical phone screen, WxH pixels")->capture_default_str();
    app.add_option("--window", window,
                   "size of the desktop window in points, WxH; the phone screen is scaled to "
                   "fit it with bars")
        ->capture_default_str();
    app.add_option("--device-lang", deviceLang,
                   "the language the device reports (as the first start sees it)" + spellings);
    app.add_option("--remote", o.engine.remoteOverrides, "remote-configuration integer KEY=VALUE");
    app.add_option("--ads", "rewarded videos available: on|off")
        ->check(CLI::IsMember({"on", "off"}))
        ->each([&o](const std::string& v) { o.engine.adsAvailable = v == "on"; });
    app.add_option("--scene", o.engine.startScene,
                   "scene to start in (default: the project's start scene)");
    app.add_option("--tracking", o.tracking,
                   "tracking-authorisation status the publisher stand-in reports: -1 "
                   "unsupported (default), 0 not determined, 1 restricted, 2 denied, 3 authorised")
        ->check(CLI::Range(-1, 3));
    app.add_option("--mouse-touch", "in the window, the mouse also drives touch 0: on|off")
        ->check(CLI::IsMember({"on", "off"}))
        ->each([&o](const std::string& v) { o.mouseTouch = v == "on"; });
    app.add_option(
        "--screenshot", o.screenshot,
        "save a PNG: headless after --frames frames (then exit), in the window when it closes");
    app.add_option("--frames", o.frames,
                   "frames before the headless screenshot (default 1), or before the window closes")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--journal-file", o.journalFile,
                   "write the journal as JSON to this file when the game ends");
    app.add_option("--ready-file", o.readyFile,
                   "write this file once the window has shown its first frame (tests)");
    app.add_option("--frame-stats", o.frameStats,
                   "in the window, write every frame's times to this file when it closes "
                   "(scripts/bench-window)");
    app.add_option("--chat", o.chat.name, "play one conversation directly (its folder name)");
    app.add_option("--lang", lang, "the conversation's language, with --chat" + spellings)
        ->capture_default_str();
    app.add_option("--node", o.chat.node, "start the conversation at this node, with --chat");
}

// The spellings the options take, turned into what the game reads; false after a message.
bool finishPlayOptions(PlayOptions& o, const std::string& screen, const std::string& window,
                       const std::string& lang, const std::string& deviceLang) {
    if (!parseSize(screen, o.engine.screen)) {
        std::cerr << "pocketphone: --screen wants WxH, such as 1080x1920\n";
        return false;
    }
    if (!parseSize(window, o.window)) {
        std::cerr << "pocketphone: --window wants WxH, such as 540x960\n";
        return false;
    }
    const auto code = pp::gameLanguageCode(lang);
    if (!code) {
        std::cerr << "pocketphone: --lang \"" << lang
                  << "\" is none of the game's languages: " << pp::languageSpellings() << '\n';
        return false;
    }
    o.chat.lang = *code;
    o.engine.deviceLanguage = pp::deviceLanguageName(deviceLang);
    return true;
}

// A tool's folder: its own argument, else the game's option, else the default.
std::filesystem::path folderOr(const std::string& given, const std::filesystem::path& option,
                               const std::filesystem::path& fallback) {
    return !given.empty() ? std::filesystem::path(given) : !option.empty() ? option : fallback;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"pocketphone: a game of mini-games on a drawn phone"};
    app.set_help_all_flag("--help-all");

    PlayOptions playOptions;
    std::string screen = "1080x1920", window = "540x960", lang = "EN", deviceLang;
    addPlayOptions(app, playOptions, screen, window, lang, deviceLang);

    std::string validateDir;
    auto* validate =
        app.add_subcommand("validate", "check every content file and print every error");
    validate->add_option("CONTENT_DIR", validateDir, "content folder (default: the game's)");

    std::string formatDir;
    auto* format = app.add_subcommand("format", "rewrite the content files in canonical form");
    format->add_option("CONTENT_DIR", formatDir, "content folder (default: the game's)");

    std::string dialoguesDir;
    auto* dialogues = app.add_subcommand("dialogues", "authoring tools of the conversations");
    dialogues->require_subcommand(1);
    auto* dialoguesBuild = dialogues->add_subcommand(
        "build", "make the stored graphs content/dialogues/<LANG>/ from content/dialogues/src/");
    dialoguesBuild->add_option("CONTENT_DIR", dialoguesDir, "content folder (default: the game's)");

    std::string eventsDataDir;
    auto* events = app.add_subcommand("events", "print the analytics outbox as JSON lines");
    events->add_option("--data-dir", eventsDataDir, "folder of the stored settings");

    CLI11_PARSE(app, argc, argv);

    const pp::EngineOptions& given = playOptions.engine;
    if (*validate)
        return pp::validateContent(folderOr(validateDir, given.contentDir, pp::defaultContentDir()),
                                   std::cout);
    if (*format)
        return pp::formatContentFiles(
            folderOr(formatDir, given.contentDir, pp::defaultContentDir()), std::cout);
    if (*dialoguesBuild)
        return pp::buildDialogueGraphs(
            folderOr(dialoguesDir, given.contentDir, pp::defaultContentDir()), std::cout);
    if (*events)
        return pp::printEvents(folderOr(eventsDataDir, given.dataDir, pp::defaultDataDir()),
                               std::cout);
    if (!finishPlayOptions(playOptions, screen, window, lang, deviceLang)) return 2;
    return play(std::move(playOptions));
}
