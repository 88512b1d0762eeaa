// The program's front door in-process: the console's command table (as the architecture
// guide lists it), arguments checked before any effect, `set` checked in a detached field,
// the two spellings of a language, and outbox rows printed whatever they hold.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/console.h"
#include "app/languages.h"
#include "app/tools.h"
#include "platform/physics2d/shapes2d.h"
#include "platform/physics3d/shapes3d.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "support/game_engine.h"
#include "support/game_session.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

using Json = nlohmann::json;

// The rows of the console's table in docs/ARCHITECTURE.md, as (usage, effect).
std::vector<std::pair<std::string, std::string>> documentedCommands() {
    std::ifstream f(std::filesystem::path(POCKETPHONE_SOURCE_DIR) / "docs/ARCHITECTURE.md");
    std::vector<std::pair<std::string, std::string>> rows;
    bool inSection = false;
    for (std::string line; std::getline(f, line);) {
        // Any second-level heading sets the flag anew, so the next section ends the table, while a
        // deeper "###" heading does not match and leaves the flag alone.
        if (line.starts_with("## ")) inSection = line == "## The automation console";
        // Only rows whose first cell starts with a backtick count, which passes over the table's
        // header and separator rows.
        if (!inSection || !line.starts_with("| `")) continue;
        // | `usage with \| inside` | effect |
        const auto close = line.find("` |", 3);
        if (close == std::string::npos) continue;
        // Three characters precede the usage, and four ("` |" and a space) lie between it and the
        // effect. For "| `step` | Runs |", close is 7, the usage is the 4 characters from 3,
        // "step", and the effect starts at 11 as "Runs |".
        std::string usage = line.substr(3, close - 3), effect = line.substr(close + 4);
        // Markdown needs a pipe inside a cell escaped, while help prints it bare: "on\|off"
        // becomes "on|off". Each pass removes one backslash, so the loop ends.
        for (std::size_t at; (at = usage.find("\\|")) != std::string::npos;)
            usage.replace(at, 2, "|");
        if (effect.ends_with(" |")) effect.resize(effect.size() - 2);
        rows.emplace_back(usage, effect);
    }
    return rows;
}

TEST(ConsoleTable, TheArchitectureGuideListsEveryCommandAsHelpDoes) {
    TempDir content, data;
    auto engine = makeGameEngine(content.path(), data.path());
    Console console(*engine);
    std::vector<std::pair<std::string, std::string>> table;
    const Json help = console.handle("help");
    ASSERT_EQ(help["ok"], true);
    for (const auto& c : help["commands"])
        table.emplace_back(c["usage"], c["effect"]);
    ASSERT_EQ(table.size(), console.commands().size());
    // Comparing whole vectors makes order and exact wording count, so a reordered or reworded row
    // in the guide fails as surely as a missing one.
    EXPECT_EQ(documentedCommands(), table)
        << "docs/ARCHITECTURE.md's console table is out of step with `help`";
    for (const auto& c : console.commands())
        EXPECT_TRUE(c.usage.starts_with(c.name)) << c.usage;
}

TEST(ConsoleTable, ABadLineChangesNothing) {
    TempDir content, data;
    auto engine = makeGameEngine(content.path(), data.path());
    Console console(*engine);
    // Taken after start-up and compared at the end, so entries journalled while the engine was
    // being made do not matter.
    const std::size_t journalled = engine->journal().entries().size();
    for (const char* line : {
             "settings set K int 5 6",     // one value too many, after a good one
             "settings set K float 0.5 x", // idem
             "settings set K bool 1",      // no such type
             "settings set K int",         // no value
             "settings get K extra",       // too many words
             "settings delete",            // too few
             "remote Interstitials 4 5",   // too many
             "ad available maybe",         // not on|off
             "ad reward",                  // no placement
             "step 2 0.1 9",               // too many
             "step 5000000",               // out of range
             "pointer down 1",             // too few
             "touch began 0 1 2 3",        // too many
             "key down left right",        // too many
             "journal clear now",          // too many
             "tracking 7",                 // out of range
             "quit now",                   // too many
             "nonsense",                   // unknown
         }) {
        SCOPED_TRACE(line);
        const Json a = console.handle(line);
        EXPECT_EQ(a["ok"], false) << a.dump();
        // A missing error key reads as the empty default, so it fails here just like an empty
        // message.
        EXPECT_FALSE(a.value("error", "").empty());
    }
    // The first bad line holds a usable 5 before its extra word, so K would exist by now if a
    // value were stored before the words were counted.
    EXPECT_EQ(engine->settings().typeOf("K"), SettingType::Missing);
    // Both refused step lines would have moved this from 0 had they run even one frame.
    EXPECT_EQ(engine->clock().frame(), 0);
    EXPECT_FALSE(console.quitRequested());
    EXPECT_EQ(engine->journal().entries().size(), journalled) << "no service was called";
}

// A material value the shapes refuse: read into a detached field first, refused by the
// live component's setter, answered ok:false, and the game keeps running.
TEST(ConsoleSet, AShapeMaterialThatIsRefusedAnswersAnErrorAndChangesNothing) {
    GameSession game;
    game.start();
    const std::string dot = "/Levels/Lock1/Dots/Dot0";
    // A snapshot of every reported field, so a refused value that disturbs a neighbouring field is
    // caught as well.
    const Json before = game.fields(dot, "CircleShape2D");
    // The values fail in different ways: negative numbers, 1e400 beyond the range of a double, NaN
    // which JSON cannot spell, and a string and an array where a number belongs.
    for (const char* line : {"friction -1", "density -0.5", "bounciness -3", "friction 1e400",
                             "friction NaN", "friction \"x\"", "friction [1]"}) {
        SCOPED_TRACE(line);
        const Json a = game.tryRun("set " + dot + " CircleShape2D " + line);
        EXPECT_EQ(a["ok"], false) << a.dump();
    }
    EXPECT_EQ(game.fields(dot, "CircleShape2D"), before);
    const Json ok = game.run("set " + dot + " CircleShape2D friction 0.25");
    // 0.25 is exact in binary, so it passes through float and JSON unchanged and can be compared
    // for equality.
    EXPECT_EQ(ok["value"], 0.25f);
    EXPECT_EQ(game.fields(dot, "CircleShape2D")["friction"], 0.25f);
    game.step();
}

TEST(ConsoleSet, ShapesOutsideAnyObjectRefuseABadMaterialQuietly) {
    CircleShape2D circle;
    circle.setFriction(-1);
    circle.setDensity(std::numeric_limits<float>::infinity());
    circle.setBounciness(std::numeric_limits<float>::quiet_NaN());
    // Compared with a fresh shape rather than a literal, so the test still holds if the default
    // material changes.
    EXPECT_EQ(circle.friction(), CircleShape2D().friction());
    EXPECT_EQ(circle.density(), CircleShape2D().density());
    EXPECT_EQ(circle.bounciness(), CircleShape2D().bounciness());
    // A refusal must not leave the setter stuck: a valid value is still taken afterwards.
    circle.setFriction(0.75f);
    EXPECT_EQ(circle.friction(), 0.75f);

    SphereShape3D sphere;
    sphere.setFriction(-1);
    sphere.setBounciness(-1);
    EXPECT_EQ(sphere.friction(), SphereShape3D().friction());
    EXPECT_EQ(sphere.bounciness(), SphereShape3D().bounciness());
}

TEST(Languages, EitherSpellingNamesTheSameLanguage) {
    struct Case {
        std::string given;
        // Empty when the game has no such language; the device name has no empty case, because an
        // unknown name passes through unchanged.
        std::optional<std::string> game; // --lang
        std::string device;              // --device-lang
    };
    // The two columns are not simple inverses: "uk" plays the game as RU but stays "uk" on the
    // device. Case matters too, since "kr" is neither spelling of KR and so names no game
    // language.
    const std::vector<Case> cases = {
        {"KR", "KR", "ko"},         {"ko", "KR", "ko"},
        {"JP", "JP", "ja"},         {"ja", "JP", "ja"},
        {"CN", "CN", "zh"},         {"zh", "CN", "zh"},
        {"EN", "EN", "en"},         {"en", "EN", "en"},
        {"IN", "IN", "hi"},         {"hi", "IN", "hi"},
        {"PH", "PH", "fil"},        {"uk", "RU", "uk"},
        {"nl", std::nullopt, "nl"}, {"pt_BR", std::nullopt, "pt_BR"},
        {"kr", std::nullopt, "kr"}, {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(gameLanguageCode(c.given), c.game);
        EXPECT_EQ(deviceLanguageName(c.given), c.device);
    }
    EXPECT_NE(languageSpellings().find("KR/ko"), std::string::npos);
}

TEST(Events, EveryRowPrintsAsOneJsonLineWhateverItHolds) {
    // Well-formed JSON of 200,000 characters nested 100,000 levels deep; its payload is expected
    // back as a string, not as nested arrays.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Rows 2 to 6 each spoil something different: bytes in the name that are not UTF-8, a payload
    // that is not JSON, an encoded surrogate that UTF-8 forbids, extreme nesting, and an infinite
    // time, which JSON numbers cannot hold. The sound rows at both ends show that the others do no
    // harm to their neighbours.
    const std::vector<OutboxEvent> rows = {
        {1, 0.5, "level_start", R"({"level": 3})"},
        {2, 1.0, "bad\xFF\xC3(name", R"({"ok": true})"},
        {3, 1.5, "not_json", "{level: 3"},
        {4, 2.0, "bytes", "\xED\xA0\x80 not utf-8"},
        {5, 2.5, "deep", deep},
        {6, std::numeric_limits<double>::infinity(), "", ""},
        {7, 3.0, "last", R"({"after": "all"})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string line;
        // By default nlohmann::json throws when it dumps a string that is not valid UTF-8, so the
        // bad bytes have to be dealt with before that point.
        ASSERT_NO_THROW(line = eventLine(row));
        EXPECT_EQ(line.find('\n'), std::string::npos);
        const Json j = Json::parse(line, nullptr, false);
        // The message is cut to 200 characters because the deep row alone prints as a line of
        // about 200,000.
        ASSERT_FALSE(j.is_discarded()) << line.substr(0, 200);
        EXPECT_EQ(j["id"], row.id);
    }
    // A payload that parses is embedded as real JSON, so its fields can be reached; the ones that
    // do not parse come out as plain strings below.
    EXPECT_EQ(Json::parse(eventLine(rows[0]))["payload"]["level"], 3);
    // Each bad byte becomes four visible characters, a backslash, an x and two hex digits, while
    // the valid text around it stays as it was.
    EXPECT_EQ(Json::parse(eventLine(rows[1]))["name"], "bad\\xFF\\xC3(name");
    EXPECT_EQ(Json::parse(eventLine(rows[2]))["payload"], "{level: 3");
    EXPECT_EQ(Json::parse(eventLine(rows[3]))["payload"], "\\xED\\xA0\\x80 not utf-8");
    EXPECT_TRUE(Json::parse(eventLine(rows[4]))["payload"].is_string());

    // through the store: every row, the ones after a bad row included
    TempDir data;
    {
        // The inner scope destroys this store before printEvents opens the same directory, so the
        // rows are read back from what was saved and not from a live object.
        Settings store(data.path());
        for (const auto& row : rows)
            store.appendEvent(row.time, row.name, row.payloadJson);
        store.save();
    }
    std::ostringstream out;
    // Bad rows do not count as a failure: the result is still 0.
    EXPECT_EQ(printEvents(data.path(), out), 0);
    std::istringstream lines(out.str());
    std::vector<Json> printed;
    for (std::string l; std::getline(lines, l);)
        printed.push_back(Json::parse(l, nullptr, false));
    // Fatal because the next check takes the last element, and an equal count shows that no row
    // was dropped or split over two lines.
    ASSERT_EQ(printed.size(), rows.size());
    EXPECT_EQ(printed.back()["payload"]["after"], "all");
}

} // namespace
} // namespace pp::test
