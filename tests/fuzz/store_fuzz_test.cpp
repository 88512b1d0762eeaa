// The tampered-store fuzzer: every key the game reads (the keys table) stored with wrong
// types, the int limits, negatives and path-like strings, then the real game started on
// it, a level won, a rewarded skip and a retry. The sanitized build aborts on any memory
// fault or signed overflow; on top of that every "Level N" the player can read shows
// N >= 1, the follower counter shows a whole number, and the console still answers.
//
// Seeded: POCKETPHONE_FUZZ_SEED replays another seed (a failing run prints its store);
// POCKETPHONE_FUZZ_RUNS sets the number of seeded stores (8) for a longer hunt.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "core/followers.h"
#include "core/stored_keys.h"
#include "platform/ui/text_label.h"
#include "support/game_session.h"

namespace pp::test {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

using Stored = std::variant<int, float, std::string>;

std::vector<Stored> intValues() {
    return {kMax, kMax - 1, kMin, kMin + 1, -1, -58, 0, 1, 57, 58, 1000000};
}
std::vector<Stored> stringValues() {
    return {std::string("../../../../etc/passwd"),
            std::string("/"),
            std::string(".."),
            std::string("EN/../../scenes"),
            std::string("C:\\Windows\\system32"),
            std::string(""),
            std::string("\xff\xfe\x80"),
            std::string("%s%n%x"),
            std::string(4096, 'K'),
            std::string("KR"),
            std::string("2147483647")};
}
std::vector<Stored> floatValues() {
    return {3.5f, -1e30f, 1e38f, -0.0f};
}

std::string describe(const Stored& s) {
    if (auto* i = std::get_if<int>(&s)) return "int " + std::to_string(*i);
    if (auto* f = std::get_if<float>(&s)) return "float " + std::to_string(*f);
    const std::string& t = std::get<std::string>(s);
    return "string \"" + (t.size() > 40 ? t.substr(0, 40) + "..." : t) + "\"";
}

struct Store {
    std::vector<std::pair<std::string_view, Stored>> values;
    std::string text() const {
        std::string out;
        for (const auto& [key, v] : values)
            out += std::string(key) + " = " + describe(v) + "\n";
        return out;
    }
};

/// A value of the key's own type (mostly the limits) or of a wrong one.
Stored pick(const StoredKey& key, std::mt19937& rng) {
    auto from = [&](const std::vector<Stored>& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(rng)];
    };
    const int roll = std::uniform_int_distribution<int>(0, 9)(rng);
    if (roll < 2) return from(floatValues());
    if (key.type == SettingType::Int) return roll < 8 ? from(intValues()) : from(stringValues());
    return roll < 8 ? from(stringValues()) : from(intValues());
}

/// The fixed stores first (every key at one extreme), then seeded random ones.
std::vector<Store> stores(unsigned seed, int randomRuns) {
    std::vector<Store> out;
    for (const Stored& everywhere : {Stored{kMax}, Stored{kMin}, Stored{std::string("../../x")}}) {
        Store s;
        for (const StoredKey& k : kStoredKeys)
            s.values.emplace_back(k.name, everywhere);
        out.push_back(std::move(s));
    }
    std::mt19937 rng(seed);
    for (int r = 0; r < randomRuns; ++r) {
        Store s;
        for (const StoredKey& k : kStoredKeys)
            s.values.emplace_back(k.name, pick(k, rng));
        out.push_back(std::move(s));
    }
    return out;
}

void write(Settings& settings, const Store& store) {
    for (const auto& [key, v] : store.values) {
        if (auto* i = std::get_if<int>(&v))
            settings.setInt(key, *i);
        else if (auto* f = std::get_if<float>(&v))
            settings.setFloat(key, *f);
        else
            settings.setString(key, std::get<std::string>(v));
    }
}

/// What the player can read: every "Level N" shows N >= 1, the counter a whole number.
void expectSaneNumbers(GameSession& game, const std::string& when) {
    SCOPED_TRACE(when);
    const std::regex level("Level (-?[0-9]+)");
    game.engine().scene().forEach([&](GameObject& o) {
        const auto* label = o.getComponent<TextLabel>();
        if (!label || !o.activeInHierarchy()) return;
        std::smatch m;
        if (std::regex_search(label->text, m, level)) {
            long long n = 0;
            std::from_chars(m[1].str().data(), m[1].str().data() + m[1].length(), n);
            EXPECT_GE(n, 1) << o.path() << ": \"" << label->text << "\"";
            EXPECT_LE(n, kMax) << o.path();
        }
    });
    if (auto* followers = game.engine().scene().findComponent<Followers>())
        if (followers->currentFollowersText) {
            const std::string& shown = followers->currentFollowersText->text;
            int n = 0;
            const auto r = std::from_chars(shown.data(), shown.data() + shown.size(), n);
            EXPECT_TRUE(r.ec == std::errc() && r.ptr == shown.data() + shown.size())
                << "the follower counter shows \"" << shown << "\"";
        }
}

/// The active level's own win where its kind has one, else the spine's count.
void winTheLevel(GameSession& game) {
    for (const char* kind : {"Lock", "CleanMobile", "Basket", "DialogueParser"}) {
        const auto ids = game.run(std::string("find type ") + kind)["ids"];
        for (const auto& id : ids) {
            const auto o = game.run("get " + id.dump())["object"];
            if (o["activeInHierarchy"].get<bool>()) {
                game.run("call " + id.dump() + " " + kind + " Win");
                return;
            }
        }
    }
    game.run("call /Managers GameManager Win");
}

unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* s = std::getenv(name);
    return s ? unsigned(std::strtoul(s, nullptr, 10)) : fallback;
}

/// A start on the store already written, a win, a rewarded skip and a retry.
void play(GameSession& game) {
    game.step(3);
    expectSaneNumbers(game, "at the start");

    winTheLevel(game);
    game.step(12, 0.4f); // the win's sequences: screens, follower change, counting
    expectSaneNumbers(game, "after a win");

    game.run("ad reward RV_SKIP_LEVEL"); // the rewarded skip, as a finished video
    game.step(3);
    expectSaneNumbers(game, "after a skip");

    game.run("call /Managers GameManager TryAgain");
    game.step(3);
    expectSaneNumbers(game, "after a retry");
    EXPECT_GE(game.storedInt(std::string(keys::currentLevelText)), -1);
    EXPECT_TRUE(game.run("step")["ok"].get<bool>()) << "the console still answers";
}

// The extremes on a fresh process each (first-start rules included); the seeded stores
// after them in one process, each written over a cleared store and taken up by a reload,
// as a restored backup would be.
TEST(StoreFuzz, ATamperedStoreNeverCrashesAndShowsSaneNumbers) {
    const unsigned seed = fromEnvironment("POCKETPHONE_FUZZ_SEED", 20261225u);
    const std::vector<Store> all = stores(seed, int(fromEnvironment("POCKETPHONE_FUZZ_RUNS", 8)));
    constexpr std::size_t kFixed = 3;
    for (std::size_t i = 0; i < kFixed; ++i) {
        SCOPED_TRACE("store:\n" + all[i].text());
        GameSession game;
        write(game.settings(), all[i]);
        game.start();
        play(game);
    }
    GameSession game;
    game.start();
    for (std::size_t i = kFixed; i < all.size(); ++i) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", store:\n" + all[i].text());
        game.settings().clear();
        write(game.settings(), all[i]);
        game.run("load MainScene");
        play(game);
    }
}

} // namespace
} // namespace pp::test
