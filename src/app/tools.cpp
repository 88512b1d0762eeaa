#include "app/tools.h"

#include <ostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "chat/dialogue_tools.h"
#include "core/interface_texts.h"
#include "minigames/phone/swipe/requirements.h"
#include "platform/content/content.h"
#include "platform/content/format.h"
#include "platform/content/json_read.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite_files.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

namespace pp {

namespace {

// Art that draws, but not as authored: warnings, not errors.
int printSpriteWarnings(const Content& content, std::ostream& out) {
    int count = 0;
    std::error_code ec;
    const auto sprites = content.dir() / "sprites";
    if (!std::filesystem::is_directory(sprites, ec)) return 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(sprites, ec)) {
        if (f.path().extension() != ".svg") continue;
        const std::string file = std::filesystem::relative(f.path(), content.dir()).string();
        for (const auto& w : svgWarnings(content.readText(file))) {
            out << "warning: " << file << ": " << w << '\n';
            ++count;
        }
    }
    return count;
}

// Bytes that are not UTF-8 become the text \xNN, so nothing of a tampered row is lost and
// the line stays valid JSON.
std::string escapedUtf8(std::string_view s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        const int follow = (c & 0xE0) == 0xC0   ? 1
                           : (c & 0xF0) == 0xE0 ? 2
                           : (c & 0xF8) == 0xF0 ? 3
                                                : 0;
        bool valid = follow > 0 && i + std::size_t(follow) < s.size();
        std::uint32_t cp = c & (0x7Fu >> (follow + 1));
        for (int k = 1; valid && k <= follow; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + std::size_t(k)]);
            valid = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // overlong forms, surrogates and values past U+10FFFF are not UTF-8 either
        constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        valid = valid && cp >= least[follow] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!valid) {
            out += fmt::format("\\x{:02X}", c);
            ++i;
            continue;
        }
        out.append(s.substr(i, std::size_t(follow) + 1));
        i += std::size_t(follow) + 1;
    }
    return out;
}

// The content tools' engine: the game's types, no systems, a settings store in memory.
std::unique_ptr<Engine> toolEngine(const std::filesystem::path& contentDir) {
    EngineOptions options;
    options.contentDir = contentDir;
    options.quietLog = true;
    options.memoryStore = true; // the tools never touch stored settings
    auto engine = std::make_unique<Engine>(options);
    registerGameTypes(engine->registry());
    return engine;
}

} // namespace

int validateContent(const std::filesystem::path& contentDir, std::ostream& out) {
    const auto tool = toolEngine(contentDir);
    Engine& engine = *tool;
    int errors = 0;
    for (const auto& e : engine.content().validateAll()) {
        out << e.text() << '\n';
        ++errors;
    }
    for (const auto& f : formatContent(engine, false).changed)
        out << "warning: " << f << ": not in canonical form (run `pocketphone format`)\n";
    // the dialogues' and the interface texts' reports: errors, warnings, then notes
    auto print = [&](const auto& report) {
        for (const auto& e : report.errors)
            out << e << '\n';
        errors += int(report.errors.size());
        for (const auto& w : report.warnings)
            out << "warning: " << w << '\n';
        for (const auto& n : report.notes)
            out << n << '\n';
    };
    print(validateDialogues(engine.content().dir()));
    print(validateInterfaceTexts(engine.content().dir(), *engine.services().strings));
    print(requirementReport(engine)); // the profile swipe's odds
    printSpriteWarnings(engine.content(), out);
    if (errors)
        out << errors << " error(s)\n";
    else
        out << "content is clean\n";
    return errors ? 1 : 0;
}

int formatContentFiles(const std::filesystem::path& contentDir, std::ostream& out) {
    const auto tool = toolEngine(contentDir);
    const FormatReport report = formatContent(*tool, true);
    for (const auto& e : report.errors)
        out << e.text() << '\n';
    out << report.changed.size() << " file(s) rewritten; the covered files hold "
        << report.linesAfter << " lines (" << report.linesBefore << " before)\n";
    return report.errors.empty() ? 0 : 1;
}

int buildDialogueGraphs(const std::filesystem::path& contentDir, std::ostream& out) {
    const auto report = buildDialogues(contentDir);
    for (const auto& e : report.errors)
        out << e << '\n';
    for (const auto& n : report.notes)
        out << n << '\n';
    return report.errors.empty() ? 0 : 1;
}

std::string eventLine(const OutboxEvent& e) {
    using Json = nlohmann::json;
    // well above any payload the game writes; past it a reader's recursion is the risk
    constexpr int kDeepest = 64;
    std::optional<Json> payload = readJsonText(e.payloadJson, nullptr, kDeepest);
    if (!payload) payload = escapedUtf8(e.payloadJson);
    const Json line{
        {"id", e.id}, {"time", e.time}, {"name", escapedUtf8(e.name)}, {"payload", *payload}};
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

int printEvents(const std::filesystem::path& dataDir, std::ostream& out) {
    // stdout carries only the JSON lines; what the store reports goes to stderr
    Settings settings(dataDir,
                      [](const std::string& l) { std::fputs((l + "\n").c_str(), stderr); });
    for (const auto& e : settings.events())
        out << eventLine(e) << '\n' << std::flush;
    return 0;
}

} // namespace pp
