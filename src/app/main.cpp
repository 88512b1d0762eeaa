// pocketphone: the game. With --headless it runs the real game loop without a window,
// driven by the automation console (--console) or taking one screenshot (--screenshot);
// `validate` checks every content file; `events` prints the analytics outbox.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/console.h"
#include "app/game_setup.h"
#include "app/window_loop.h"
#include "chat/chat_playtest.h"
#include "chat/dialogue_tools.h"
#include "platform/content/content.h"
#include "platform/content/format.h"
#include "platform/engine/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_files.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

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

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"pocketphone: a game of mini-games on a drawn phone"};
    app.set_help_all_flag("--help-all");

    pp::EngineOptions options;
    bool headless = false, console = false;
    std::optional<std::uint64_t> seed;
    std::string dataDir, contentDir, screen = "1080x1920", ads = "on", scene, window = "540x960";
    app.add_flag("--headless", headless, "run without a window");
    app.add_flag("--console", console, "read automation commands on stdin (with --headless)");
    app.add_option("--seed", seed, "seed of the game's chance (default: the clock)");
    app.add_option("--data-dir", dataDir, "folder of the stored settings");
    app.add_option("--content", contentDir, "content folder");
    app.add_option("--screen", screen, "logical phone screen, WxH pixels")->capture_default_str();
    app.add_option("--window", window, "window size, WxH pixels")->capture_default_str();
    app.add_option("--device-lang", options.deviceLanguage, "device language (ISO 639-1)");
    app.add_option("--remote", options.remoteOverrides, "remote-configuration integer KEY=VALUE");
    app.add_option("--ads", ads, "rewarded videos available: on|off")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_option("--scene", scene, "scene to start in (default: the project's start scene)");
    std::optional<int> tracking;
    app.add_option("--tracking", tracking,
                   "tracking-authorisation status the publisher stand-in reports: -1 "
                   "unsupported (default), 0 not determined, 1 restricted, 2 denied, 3 authorised")
        ->check(CLI::Range(-1, 3));
    std::string mouseTouch = "on", screenshot, journalFile, readyFile;
    int frames = 0;
    app.add_option("--mouse-touch", mouseTouch,
                   "in the window, the mouse also drives touch 0: on|off")
        ->check(CLI::IsMember({"on", "off"}))
        ->capture_default_str();
    app.add_option(
        "--screenshot", screenshot,
        "save a PNG: headless after --frames frames (then exit), in the window when it closes");
    app.add_option("--frames", frames,
                   "frames before the headless screenshot (default 1), or before the window closes")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--journal-file", journalFile,
                   "write the journal as JSON to this file when the game ends");
    app.add_option("--ready-file", readyFile,
                   "write this file once the window has shown its first frame (tests)");

    std::string validateDir;
    auto* validate =
        app.add_subcommand("validate", "check every content file and print every error");
    validate->add_option("CONTENT_DIR", validateDir, "content folder (default: the game's)");
    std::string formatDir;
    auto* format = app.add_subcommand("format", "rewrite the content files in canonical form");
    format->add_option("CONTENT_DIR", formatDir, "content folder (default: the game's)");
    std::string chatName, chatLang = "EN", chatNode;
    app.add_option("--chat", chatName, "play one conversation directly (its folder name)");
    app.add_option("--lang", chatLang, "the conversation's language code, with --chat")
        ->capture_default_str();
    app.add_option("--node", chatNode, "start the conversation at this node, with --chat");
    std::string dialoguesDir;
    auto* dialogues = app.add_subcommand("dialogues", "authoring tools of the conversations");
    dialogues->require_subcommand(1);
    auto* dialoguesBuild = dialogues->add_subcommand(
        "build", "make the stored graphs content/dialogues/<LANG>/ from content/dialogues/src/");
    dialoguesBuild->add_option("CONTENT_DIR", dialoguesDir, "content folder (default: the game's)");
    auto* events = app.add_subcommand("events", "print the analytics outbox as JSON lines");
    events->add_option("--data-dir", dataDir, "folder of the stored settings");

    CLI11_PARSE(app, argc, argv);

    if (!contentDir.empty()) options.contentDir = contentDir;
    if (!dataDir.empty()) options.dataDir = dataDir;
    options.seed = seed;
    options.adsAvailable = ads == "on";
    options.startScene = scene;
    if (!parseSize(screen, options.screen)) {
        std::cerr << "pocketphone: --screen wants WxH, such as 1080x1920\n";
        return 2;
    }
    pp::Vec2i windowSize;
    if (!parseSize(window, windowSize)) {
        std::cerr << "pocketphone: --window wants WxH, such as 540x960\n";
        return 2;
    }

    if (*format) {
        if (!formatDir.empty()) options.contentDir = formatDir;
        options.quietLog = true;
        options.dataDir = std::filesystem::temp_directory_path() /
                          ("pocketphone-format-" + std::to_string(getpid()));
        pp::FormatReport report;
        {
            pp::Engine engine(options);
            pp::registerGameTypes(engine.registry());
            report = pp::formatContent(engine, true);
        }
        std::filesystem::remove_all(options.dataDir);
        for (const auto& e : report.errors)
            std::cout << e.text() << '\n';
        std::cout << report.changed.size() << " file(s) rewritten; the covered files hold "
                  << report.linesAfter << " lines (" << report.linesBefore << " before)\n";
        return report.errors.empty() ? 0 : 1;
    }
    if (*validate) {
        if (!validateDir.empty()) options.contentDir = validateDir;
        options.quietLog = true;
        // validation never touches the player's stored settings
        options.dataDir = std::filesystem::temp_directory_path() /
                          ("pocketphone-validate-" + std::to_string(getpid()));
        int errors = 0;
        {
            pp::Engine engine(options);
            pp::registerGameTypes(engine.registry());
            for (const auto& e : engine.content().validateAll()) {
                std::cout << e.text() << '\n';
                ++errors;
            }
            for (const auto& f : pp::formatContent(engine, false).changed)
                std::cout << "warning: " << f
                          << ": not in canonical form (run `pocketphone format`)\n";
            const auto chat = pp::validateDialogues(engine.content().dir());
            for (const auto& e : chat.errors)
                std::cout << e << '\n';
            errors += int(chat.errors.size());
            for (const auto& w : chat.warnings)
                std::cout << "warning: " << w << '\n';
            for (const auto& n : chat.notes)
                std::cout << n << '\n';
            // art that draws but not as authored: warnings, not errors
            std::error_code ec;
            const auto sprites = options.contentDir / "sprites";
            if (std::filesystem::is_directory(sprites, ec))
                for (const auto& f : std::filesystem::recursive_directory_iterator(sprites, ec)) {
                    if (f.path().extension() != ".svg") continue;
                    for (const auto& w : pp::svgWarnings(engine.content().readText(
                             std::filesystem::relative(f.path(), options.contentDir).string())))
                        std::cout
                            << "warning: "
                            << std::filesystem::relative(f.path(), options.contentDir).string()
                            << ": " << w << '\n';
                }
        }
        std::filesystem::remove_all(options.dataDir);
        if (errors)
            std::cout << errors << " error(s)\n";
        else
            std::cout << "content is clean\n";
        return errors ? 1 : 0;
    }
    if (*dialoguesBuild) {
        options.quietLog = true;
        options.dataDir = std::filesystem::temp_directory_path() /
                          ("pocketphone-dialogues-" + std::to_string(getpid()));
        std::filesystem::path dir;
        {
            pp::Engine engine(options); // only for the default content folder
            dir =
                dialoguesDir.empty() ? engine.content().dir() : std::filesystem::path(dialoguesDir);
        }
        std::filesystem::remove_all(options.dataDir);
        const auto report = pp::buildDialogues(dir);
        for (const auto& e : report.errors)
            std::cout << e << '\n';
        for (const auto& n : report.notes)
            std::cout << n << '\n';
        return report.errors.empty() ? 0 : 1;
    }
    std::filesystem::path scratchData;
    if (!chatName.empty() && dataDir.empty()) {
        // a play-test never touches the player's stored progress
        scratchData = std::filesystem::temp_directory_path() /
                      ("pocketphone-chat-" + std::to_string(getpid()));
        options.dataDir = scratchData;
    }
    if (*events) {
        options.quietLog = true;
        pp::Settings settings(options.dataDir.empty() ? pp::defaultDataDir() : options.dataDir,
                              [](const std::string& l) { std::cerr << l << '\n'; });
        for (const auto& e : settings.events()) {
            nlohmann::json payload = nlohmann::json::parse(e.payloadJson, nullptr, false);
            std::cout << nlohmann::json{{"id", e.id},
                                        {"time", e.time},
                                        {"name", e.name},
                                        {"payload", payload}}
                             .dump()
                      << '\n';
        }
        return 0;
    }

    options.headless = headless;
    pp::Engine engine(options);
    pp::registerGameTypes(engine.registry());
    pp::setUpGame(engine);
    if (tracking)
        if (auto* publisher = engine.services().desktopPublisher())
            publisher->setTrackingStatus(*tracking);
    // the one setUpGame added (made here only for a start-up that adds none)
    pp::RenderSystem& render = pp::addRenderSystem(engine);

    int code = 0;
    pp::ChatPlaytest playtest{true, chatName, chatLang, chatNode};
    if (headless) {
        if (!chatName.empty()) {
            if (const std::string error = pp::openChatPlaytest(engine, playtest); !error.empty()) {
                std::cerr << "pocketphone: " << error << '\n';
                return 2;
            }
        } else if (!engine.loadStartScene()) {
            std::cerr << "pocketphone: the start scene could not be loaded\n";
        }
        if (!screenshot.empty()) {
            const int n = frames > 0 ? frames : 1;
            for (int i = 0; i < n; ++i) {
                if (i == n - 1) engine.requestRender();
                engine.runFrame(1.f / 60.f);
            }
            std::string error;
            if (!render.saveScreenshot(screenshot, error, false)) {
                std::cerr << "pocketphone: " << error << '\n';
                code = 1;
            }
        } else if (console) {
            code = pp::runConsole(engine);
        } else {
            // without the console, a headless run plays a few seconds and ends
            for (int i = 0; i < 180; ++i)
                engine.runFrame(1.f / 60.f);
        }
    } else {
        // the window opens before the start scene loads, so that textures go to its renderer
        pp::WindowOptions wo;
        wo.size = windowSize;
        wo.mouseTouch = mouseTouch == "on";
        wo.frames = frames;
        wo.screenshot = screenshot;
        wo.readyFile = readyFile;
        if (!chatName.empty())
            wo.openScene = [playtest](pp::Engine& e) { return pp::openChatPlaytest(e, playtest); };
        code = pp::runWindow(engine, wo);
    }
    if (!journalFile.empty()) {
        std::ofstream out(journalFile);
        out << engine.journal().toJson().dump(1, ' ', false,
                                              nlohmann::json::error_handler_t::replace)
            << '\n';
        if (!out) {
            std::cerr << "pocketphone: cannot write the journal to " << journalFile << '\n';
            if (!code) code = 1;
        }
    }
    if (!scratchData.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratchData, ec);
    }
    return code;
}
