// The layer rule: the game's folders reach SDL, Box2D, Bullet, SQLite and Pango/Cairo only
// through the platform layer. Every header a game source includes is followed through
// src/ (platform headers included), so a platform header that leaks a library's header
// into the game fails here too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pp::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSrc = fs::path(POCKETPHONE_SOURCE_DIR) / "src";

// The library headers the game must not see, by the start of the included name.
bool forbidden(const std::string& header) {
    static const std::vector<std::string> prefixes = {
        "SDL",
        "box2d/",
        "Box2D/",
        "btBulletDynamicsCommon",
        "btBullet",
        "bullet/",
        "LinearMath/",
        "BulletCollision/",
        "BulletDynamics/",
        "sqlite3",
        "pango/",
        "pango",
        "cairo",
        "glib",
        "fontconfig",
    };
    for (const auto& p : prefixes)
        if (header.starts_with(p)) return true;
    return false;
}

// The names a file includes, with <> or "" (read once per file: headers are shared).
const std::vector<std::string>& includesOf(const fs::path& file,
                                           std::map<fs::path, std::vector<std::string>>& cache) {
    auto [it, fresh] = cache.try_emplace(file);
    if (!fresh) return it->second;
    std::ifstream f(file);
    for (std::string line; std::getline(f, line);) {
        std::string_view l = line;
        l.remove_prefix(std::min(l.find_first_not_of(" \t"), l.size()));
        if (!l.starts_with("#")) continue;
        l.remove_prefix(1);
        l.remove_prefix(std::min(l.find_first_not_of(" \t"), l.size()));
        if (!l.starts_with("include")) continue;
        const auto open = l.find_first_of("<\"");
        const auto close = open == l.npos ? l.npos : l.find_first_of(">\"", open + 1);
        if (close != l.npos) it->second.emplace_back(l.substr(open + 1, close - open - 1));
    }
    return it->second;
}

// The forbidden headers `file` reaches, each with the chain of includes that reaches it.
void follow(const fs::path& file, std::vector<std::string> chain, std::set<fs::path>& seen,
            std::map<fs::path, std::vector<std::string>>& cache, std::vector<std::string>& found) {
    if (!seen.insert(file).second) return;
    chain.push_back(fs::relative(file, kSrc).string());
    for (const std::string& h : includesOf(file, cache)) {
        if (forbidden(h)) {
            std::string text;
            for (const auto& c : chain)
                text += c + " -> ";
            found.push_back(text + h);
        } else if (fs::exists(kSrc / h)) {
            follow(kSrc / h, chain, seen, cache, found);
        } else if (fs::exists(file.parent_path() / h)) {
            follow(file.parent_path() / h, chain, seen, cache, found);
        }
    }
}

TEST(Layers, GameFoldersIncludeNoLibraryThePlatformWraps) {
    std::vector<std::string> found;
    std::map<fs::path, std::vector<std::string>> cache;
    std::size_t files = 0;
    for (const char* folder : {"core", "chat", "minigames", "presentation"}) {
        ASSERT_TRUE(fs::is_directory(kSrc / folder)) << folder;
        for (const auto& e : fs::recursive_directory_iterator(kSrc / folder)) {
            const auto ext = e.path().extension();
            if (ext != ".h" && ext != ".cpp") continue;
            ++files;
            std::set<fs::path> seen;
            follow(e.path(), {}, seen, cache, found);
        }
    }
    EXPECT_GT(files, 20u);
    std::string all;
    for (const auto& f : found)
        all += f + "\n";
    EXPECT_TRUE(found.empty()) << all;
}

TEST(Layers, TheRuleSeesAnInclude) {
    EXPECT_TRUE(forbidden("SDL2/SDL.h"));
    EXPECT_TRUE(forbidden("box2d/box2d.h"));
    EXPECT_TRUE(forbidden("btBulletDynamicsCommon.h"));
    EXPECT_TRUE(forbidden("sqlite3.h"));
    EXPECT_TRUE(forbidden("pango/pangocairo.h"));
    EXPECT_FALSE(forbidden("platform/physics2d/shapes2d.h"));
}

} // namespace
} // namespace pp::test
