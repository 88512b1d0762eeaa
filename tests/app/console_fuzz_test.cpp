// The console fuzzer, kept in CI: 10,000 seeded lines built from the live object tree of
// the real game (valid commands with random arguments, huge numbers, NaN spellings, wrong
// types, truncated and repeated arguments, 1 MiB lines, Unicode and invalid UTF-8, path
// strings, control characters). Every line gets one JSON answer, the sanitizers stay
// silent, and the game still answers `step` afterwards.
//
// Deeply nested JSON values are left out unless POCKETPHONE_FUZZ_DEEP_JSON=1: bounding the
// JSON reader's depth is work of its own.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "app/console.h"
#include "platform/scene/game_object.h"
#include "support/game_session.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

using Json = nlohmann::json;

// A snapshot of one scene object. It holds copies and no pointer, so it may outlive its object; a
// line built from it then names something that is gone.
struct Target {
    std::string path;
    ObjectId id = 0;
    std::vector<std::string> components;
};

// The mangled, repeated, truncated and byte-ridden lines start from a valid() one, so much of a
// real command is often left in them. The scene must hold at least one object, since target()
// picks from the snapshot without testing for an empty one.
class LineMaker {
public:
    LineMaker(std::uint64_t seed, Engine& engine, std::filesystem::path scratch)
        : rnd_(seed), engine_(engine), scratch_(std::move(scratch)) {
        refresh();
    }

    // The live tree changes with every load: paths are read again from time to time.
    void refresh() {
        targets_.clear();
        engine_.scene().forEach([this](GameObject& o) {
            Target t{o.path(), o.id(), {}};
            for (std::size_t i = 0; i < o.componentCount(); ++i)
                t.components.push_back(o.component(i)->type().name);
            targets_.push_back(std::move(t));
        });
    }

    std::string line() {
        // Four draws in ten give a line left as valid() made it, and each other kind has one in
        // ten.
        switch (pick(10)) {
        case 0:
        case 1:
        case 2:
        case 3:
            return valid();
        case 4:
            return mangled(valid());
        case 5:
            return std::string(oneOf(kVerbs)) + " " + junk() + " " + junk();
        case 6:
            return junk() + " " + junk();
        case 7:
            return repeated(valid());
        case 8:
            return truncated(valid());
        default:
            return withBytes(valid());
        }
    }
    // Appends until the line reaches 1,048,576 bytes. One-letter units stop exactly there, while
    // "set " can overshoot by up to 3: after the 10 bytes of "find name " it ends at 1,048,578.
    std::string huge() {
        // 1 MiB of words, or of one word
        const std::string unit = pick(2) ? "set " : "x";
        std::string s = pick(2) ? "find name " : std::string(oneOf(kVerbs)) + " ";
        while (s.size() < (1u << 20))
            s += unit;
        return s;
    }
    // Nests 1000 to 100,999 levels. The object form takes 5 bytes to open a level and 1 to close
    // it, so 1000 levels make 6000 bytes; its innermost object has a key without a value, while
    // the array form is well formed.
    std::string deepJson() {
        const std::size_t depth = 1000 + pick(100000);
        const bool inObjects = pick(2);
        std::string value;
        for (std::size_t i = 0; i < depth; ++i)
            value += inObjects ? "{\"a\":" : "[";
        for (std::size_t i = 0; i < depth; ++i)
            value += inObjects ? "}" : "]";
        return setLine(value);
    }

private:
    static constexpr const char* kVerbs[] = {
        "step",          "pointer",       "finger",   "touch",  "key",       "tree",   "find",
        "get",           "globals",       "set",      "active", "call",      "click",  "settings",
        "remote",        "publisher",     "tracking", "ad",     "journal",   "screen", "tap",
        "worldtoscreen", "screentoworld", "load",     "help",   "screenshot"};
    // Several values sit around the limits of number types: 2147483648 is one past the largest
    // 32-bit int, 1e39 overflows a float but not a double, 1e309 overflows a double too, and 1e-50
    // becomes 0 as a float. Others are spellings that some number readers take and others refuse,
    // such as 0x10, .5 and +3.
    static constexpr const char* kNumbers[] = {"0",
                                               "-1",
                                               "1",
                                               "2147483647",
                                               "2147483648",
                                               "-2147483649",
                                               "1e39",
                                               "-1e39",
                                               "1e400",
                                               "nan",
                                               "NaN",
                                               "-nan",
                                               "inf",
                                               "-inf",
                                               "Infinity",
                                               "1e309",
                                               "0x10",
                                               "1.5",
                                               "-0",
                                               "99999999999999999999999",
                                               "3.4028236e38",
                                               "1e-50",
                                               ".5",
                                               "5.",
                                               "+3",
                                               "1_000",
                                               "١٢"};
    // No entry holds a space, so each stays one word for split(). None holds a zero byte either,
    // at which the conversion from a C string in oneOf() would stop; that case is spelled as a
    // JSON escape.
    static constexpr const char* kWords[] = {"true",
                                             "false",
                                             "null",
                                             "\"\"",
                                             "{}",
                                             "[]",
                                             "\"text\"",
                                             "[1,2,3]",
                                             "{\"a\":1}",
                                             "/",
                                             "//",
                                             "/..",
                                             "../../../../etc/passwd",
                                             "/Levels/../Levels",
                                             "/Levels//Lock1",
                                             "C:\\\\x",
                                             "%s%n",
                                             "ünïcödé",
                                             "日本語",
                                             "🙂",
                                             "\xFF\xFE",
                                             "\xC3(",
                                             "\xED\xA0\x80",
                                             "\x01\x02",
                                             "\t",
                                             "\x7F",
                                             "a\rb",
                                             "template:WinScreen",
                                             "\"\\u0000\"",
                                             "RV_SKIP_LEVEL",
                                             "MainScene",
                                             "Gallery"};

    // Gives 0 to n - 1, both included. n must be at least 1, as 0 - 1 wraps round to the largest
    // size. Used as a condition, pick(4) is true three times in four and !pick(8) once in eight.
    std::size_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rnd_);
    }
    template <class C> std::string oneOf(const C& c) { return std::string(c[pick(std::size(c))]); }
    const Target& target() { return targets_[pick(targets_.size())]; }

    std::string number() {
        switch (pick(3)) {
        case 0:
            return oneOf(kNumbers);
        case 1:
            return std::to_string(int(pick(2000)) - 100);
        default:
            return std::to_string(std::uniform_real_distribution<float>(-2000, 2000)(rnd_));
        }
    }
    std::string junk() {
        switch (pick(4)) {
        case 0:
            return number();
        case 1:
            return oneOf(kWords);
        case 2:
            return target().path;
        default:
            return std::to_string(target().id + pick(3));
        }
    }
    std::string object() { return pick(4) ? target().path : std::to_string(target().id); }
    std::string component(const Target& t) {
        return t.components.empty() || !pick(8) ? oneOf(kWords) : oneOf(t.components);
    }
    // The result need not be JSON: number() can give nan or +3 inside the brackets. The array and
    // object forms hold spaces, so split() later sees them as several words.
    std::string jsonValue() {
        switch (pick(6)) {
        case 0:
            return number();
        case 1:
            return oneOf(kWords);
        case 2:
            return "[" + number() + ", " + number() + ", " + number() + "]";
        case 3:
            return "{\"x\": " + number() + ", \"y\": " + number() + "}";
        case 4:
            return "\"" + target().path + "\"";
        default:
            return std::to_string(target().id);
        }
    }

    // `set` of a field the object's component has, to `value`.
    std::string setLine(const std::string& value) {
        const Target& t = target();
        const std::string c = component(t);
        const TypeInfo* type = engine_.registry().find(c);
        // component() may return a word that is no type; the type is then null and the field
        // becomes an arbitrary word as well.
        const std::string field = type && !type->fields.empty()
                                      ? type->fields[pick(type->fields.size())].name
                                      : oneOf(kWords);
        return "set " + (pick(4) ? t.path : std::to_string(t.id)) + " " + c + " " + field + " " +
               value;
    }

    // A command that names a live object, a component it has and a field or entry of it.
    std::string valid() {
        // The verb and the order of the arguments fit, but the line can still be refused, as
        // values come from jsonValue(), number() and junk(), whatever the field or parameter
        // takes.
        const Target& t = target();
        const std::string o = pick(4) ? t.path : std::to_string(t.id);
        const Registry& reg = engine_.registry();
        switch (pick(22)) {
        case 0:
            return "step " + std::to_string(pick(3)); // frames cost: kept few
        case 1:
            return "pointer " + oneOf(std::array{"down", "move", "up"}) + " " + number() + " " +
                   number();
        case 2:
            return "finger " + oneOf(std::array{"down", "move", "up"}) + " " + number() + " " +
                   number();
        case 3:
            return "touch " +
                   oneOf(std::array{"began", "moved", "stationary", "ended", "canceled"}) + " " +
                   number() + " " + number() + " " + number();
        case 4:
            return "key " + oneOf(std::array{"down", "up"}) + " " +
                   oneOf(std::array{"left", "a", "escape", "x"});
        case 5: // trees and searches answer big: half as often as the others
            return pick(2) ? "tree " + o
                           : "find " + oneOf(std::array{"name", "tag", "type"}) + " " +
                                 (t.components.empty() ? junk() : oneOf(t.components));
        case 6:
            return "get " + o;
        case 7:
            return "get " + o + (pick(2) ? " " + component(t) : "");
        case 8:
        case 9:
        case 10:
            return setLine(jsonValue());
        case 11:
        case 12: {
            const std::string c = component(t);
            const TypeInfo* type = reg.find(c);
            std::string line = "call " + o + " " + c + " ";
            if (!type || type->entries.empty()) return line + oneOf(kWords);
            const EntryInfo& e = type->entries[pick(type->entries.size())];
            line += e.name;
            // One argument per declared parameter, whatever its type: the count fits and the types
            // are left to chance.
            for (std::size_t i = 0; i < e.params.size(); ++i)
                line += " " + junk();
            return line;
        }
        case 13:
            return "active " + o + " " + oneOf(std::array{"true", "false", "maybe"});
        case 14:
            return "click " + o;
        case 15:
            return "settings " + oneOf(std::array{"get", "set", "delete"}) + " " +
                   oneOf(std::array{"currentLevel", "Language", "currentFollowers", "x"}) + " " +
                   oneOf(std::array{"int", "float", "string"}) + " " + number();
        case 16:
            return "remote " + oneOf(std::array{"Interstitials", "x"}) + " " + number();
        case 17:
            return "ad " + oneOf(std::array{"available on", "available off", "reward RV_SKIP_LEVEL",
                                            "reward RV_SPECIAL_LEVEL", "close"});
        case 18:
            return pick(8) ? "screen " + o : "tap " + o;
        case 19:
            return oneOf(std::array{"worldtoscreen ", "screentoworld "}) + number() + " " +
                   number();
        case 20:
            // A load comes once in 20 x 22 = 440 calls. Eight line kinds in ten call valid(), so
            // 10,000 lines make about 18 loads, each of which can leave the snapshot out of date
            // until the next refresh().
            return pick(20) ? "journal"
                            : "load " + oneOf(std::array{"MainScene", "Nope", "Gallery"});
        default:
            // a screenshot now and then, always inside the scratch folder
            return pick(90) ? "globals"
                            : "screenshot " +
                                  (scratch_ / ("shot" + std::to_string(pick(3)) + ".png")).string();
        }
    }

    // Cuts at each single space, so "a  b" gives "a", an empty word and "b". A trailing space adds
    // no word, and an empty line gives an empty list.
    std::vector<std::string> split(const std::string& line) {
        std::vector<std::string> w;
        std::size_t i = 0;
        while (i < line.size()) {
            const auto j = line.find(' ', i);
            w.push_back(line.substr(i, j - i));
            if (j == std::string::npos) break;
            i = j + 1;
        }
        return w;
    }
    std::string join(const std::vector<std::string>& w) {
        std::string s;
        for (const auto& x : w)
            s += (s.empty() ? "" : " ") + x;
        return s;
    }
    std::string mangled(const std::string& line) {
        auto w = split(line);
        // The verb can be replaced as well as an argument. w is not empty, since valid() starts
        // each line with a verb.
        w[pick(w.size())] = junk();
        return join(w);
    }
    std::string repeated(const std::string& line) {
        auto w = split(line);
        // A copy, not a reference: push_back() below may move the vector's strings. It is added
        // one to four times.
        const std::string again = w[pick(w.size())];
        for (std::size_t n = 1 + pick(4); n > 0; --n)
            w.push_back(again);
        return join(w);
    }
    std::string truncated(const std::string& line) {
        auto w = split(line);
        // Keeps at least the first word. In half the cases the text is then cut at a random byte:
        // "active /A true" may shrink to "active /A" and then to "act", or to nothing, and the cut
        // may fall inside a multi-byte character.
        w.resize(1 + pick(w.size()));
        std::string s = join(w);
        return pick(2) ? s : s.substr(0, pick(s.size() + 1));
    }
    std::string withBytes(std::string line) {
        const std::string bytes = oneOf(kWords);
        // Two times in three the bytes of a word go in, else one control character from 0 to 31.
        // Building the string from a count and a character keeps a zero byte, at which a C string
        // would end. The place may be the very end of the line.
        line.insert(pick(line.size() + 1), pick(3) ? bytes : std::string(1, char(pick(32))));
        for (char& c : line)
            if (c == '\n') c = ' '; // one line is one command
        return line;
    }

    // The single source of chance: one draw more or less shifts the lines that follow. The
    // standard leaves the distributions' algorithms open, so the same seed can give other lines
    // with another library.
    std::mt19937_64 rnd_;
    Engine& engine_;
    std::filesystem::path scratch_;
    std::vector<Target> targets_;
};

// Frames and whole-tree dumps are what cost time: a valid frame count past a few becomes
// two frames, and a bare `tree` stays only now and then. Out-of-range counts stay as made.
std::string affordable(const std::string& line, int i) {
    if (line.starts_with("step ")) {
        // Extra spaces before the count are skipped. With no count at all, start is npos, count
        // stays empty and from_chars() reports an error, so the line is kept.
        const auto start = line.find_first_not_of(' ', 5);
        const auto end = line.find(' ', start);
        int n = 0;
        const std::string count = start == std::string::npos ? "" : line.substr(start, end - start);
        auto [p, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
        // The whole word must be a number: "step 500 x" becomes "step 2 x", while "step 1.5" stops
        // at the dot and is kept, as are counts up to 3 and those above 1,000,000.
        if (ec == std::errc() && p == count.data() + count.size() && n > 3 && n <= 1000000)
            return "step 2" + (end == std::string::npos ? "" : line.substr(end));
    }
    // True for "tree" followed by nothing but spaces, and also for a blank line. Such a line
    // becomes globals unless its index ends in 0.
    if (line.find_first_not_of(' ', line.starts_with("tree") ? 4 : 0) == std::string::npos &&
        i % 10)
        return "globals";
    return line;
}

TEST(ConsoleFuzz, EveryLineGetsOneJsonAnswerAndTheGameKeepsRunning) {
    const bool deep = [] {
        const char* v = std::getenv("POCKETPHONE_FUZZ_DEEP_JSON");
        return v && std::string(v) == "1";
    }();
    GameSession game;
    game.start();
    TempDir scratch;
    LineMaker maker(20261225, game.engine(), scratch.path());
    constexpr int kLines = 10000;
    int answeredOk = 0;
    for (int i = 0; i < kLines; ++i) {
        if (i % 200 == 0) maker.refresh();
        std::string line = i % 2000 == 1999         ? maker.huge()
                           : deep && i % 500 == 250 ? maker.deepJson()
                                                    : maker.line();
        for (char& c : line)
            if (c == '\n') c = ' ';
        line = affordable(line, i);
        const Json answer = game.tryRun(line);
        const std::string printed = answerLine(answer);
        ASSERT_EQ(printed.find('\n'), std::string::npos) << line.substr(0, 200);
        // The false turns exceptions off: text that is no JSON gives a discarded value, which
        // fails is_object() below and is reported with its line.
        const Json back = Json::parse(printed, nullptr, false);
        ASSERT_TRUE(back.is_object() && back.contains("ok") && back["ok"].is_boolean())
            << "line " << i << ": " << line.substr(0, 200) << " -> " << printed.substr(0, 200);
        if (back["ok"] == false) {
            ASSERT_TRUE(back["error"].is_string()) << printed.substr(0, 200);
            EXPECT_LT(printed.size(), 4096u)
                << "an error quotes a huge line in full: " << line.substr(0, 80);
        } else {
            ++answeredOk;
        }
    }
    // The bound is 1000. About 4000 lines come straight from valid(), so it leaves room for many
    // refusals.
    EXPECT_GT(answeredOk, kLines / 10)
        << "most lines were refused: the maker no longer builds valid commands";
    EXPECT_EQ(game.run("step")["ok"], true);
}

} // namespace
} // namespace pp::test
