// The content fuzzer: a table of mutations over every kind of content file (scenes, levels,
// templates, panels, project settings, remote values, animations, the chat panel,
// conversations, sprites), each applied to a copy of the shipped content. For every one the
// validator must name the file and the JSON path of the fault, and the game started on the
// copy -- at the level that uses the file -- must run a few frames without a crash or a
// sanitizer report. Seeded: the mutations that pick a component, a field or a cut point pick
// them with a fixed seed, so a failure replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/broken_sprites.h"
#include "platform/content/content.h"
#include "platform/content/json_read.h"
#include "platform/settings/settings.h"
#include "support/game_engine.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kShipped = fs::path(POCKETPHONE_SOURCE_DIR) / "content";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The copy the game and the validator read: the shipped content, trimmed since each case
// validates everything and starts the game: the conversations of one language (the
// fuzzer's device language), no gallery, and a level list of the first level of each kind.
class ContentCopy {
public:
    ContentCopy() {
        for (const auto& e : fs::recursive_directory_iterator(kShipped)) {
            const fs::path rel = fs::relative(e.path(), kShipped);
            const std::string s = rel.generic_string();
            if (s.starts_with("dialogues/") && !s.starts_with("dialogues/EN") &&
                !s.starts_with("dialogues/src"))
                continue;
            if (s.starts_with("dialogues/src/") && rel.filename() != "graph.json" &&
                rel.filename() != "EN.json" && !e.is_directory())
                continue;
            if (s == "scenes/Gallery.json" || s.starts_with("sprites/gallery")) continue;
            if (e.is_directory())
                fs::create_directories(dir_.path() / rel);
            else
                fs::copy_file(e.path(), dir_.path() / rel);
        }
        trimLevelList();
    }
    const fs::path& path() const { return dir_.path(); }
    /// Writes a file, keeping what it held for restore().
    void write(const std::string& rel, const std::string& bytes) {
        if (!saved_.count(rel))
            saved_[rel] = fs::exists(dir_.path() / rel)
                              ? std::optional<std::string>(readFile(dir_.path() / rel))
                              : std::nullopt;
        dir_.write(rel, bytes);
    }
    void restore(const std::string& rel) {
        auto it = saved_.find(rel);
        if (it == saved_.end()) return;
        if (it->second)
            dir_.write(rel, *it->second);
        else
            fs::remove(dir_.path() / rel);
        saved_.erase(it);
    }

private:
    // Keeps the first placement of each level file under "Levels" and in the GameManager's
    // list; a main scene of another form is kept whole.
    void trimLevelList() {
        const fs::path file = dir_.path() / "scenes/MainScene.json";
        Json scene = Json::parse(readFile(file));
        std::set<std::string> kept;
        for (auto& o : scene["objects"])
            if (o.value("name", "") == "Levels" && o.contains("children")) {
                Json children = Json::array();
                std::set<std::string> includes;
                for (auto& ch : o["children"])
                    if (includes.insert(ch.value("include", ch.value("name", ""))).second) {
                        kept.insert("Levels/" + ch.value("name", ""));
                        children.push_back(ch);
                    }
                o["children"] = children;
            }
        for (auto& o : scene["objects"])
            if (o.contains("components"))
                for (auto& c : o["components"])
                    if (c.value("type", "") == "GameManager" && c.contains("Levels")) {
                        Json list = Json::array();
                        for (auto& l : c["Levels"])
                            if (l.is_string() && kept.count(l.get<std::string>()))
                                list.push_back(l);
                        c["Levels"] = list;
                    }
        dir_.write("scenes/MainScene.json", scene.dump(1));
    }

    TempDir dir_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// What the validator must say.
struct Expect {
    std::string file;
    std::string jsonPath; // exact, or the start of the path when `under`
    bool under = false;   // an error anywhere at or below jsonPath
    std::string message;  // a part of the message
};

struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files; // written over the copy
    Expect expect;
};

// ---- finding places to mutate in the shipped files ----

struct ComponentAt {
    std::string pointer; // JSON pointer of the component's object
    std::string type;
};

void componentsOf(const Json& o, const std::string& at, std::vector<ComponentAt>& out) {
    if (!o.is_object() || o.contains("include")) return;
    if (auto c = o.find("components"); c != o.end() && c->is_array())
        for (std::size_t i = 0; i < c->size(); ++i)
            if ((*c)[i].is_object() && (*c)[i].contains("type"))
                out.push_back(
                    {at + "/components/" + std::to_string(i), (*c)[i]["type"].get<std::string>()});
    if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
        for (std::size_t i = 0; i < ch->size(); ++i)
            componentsOf((*ch)[i], at + "/children/" + std::to_string(i), out);
}

std::vector<ComponentAt> componentsOfFile(const Json& file) {
    std::vector<ComponentAt> out;
    if (file.contains("objects"))
        for (std::size_t i = 0; i < file["objects"].size(); ++i)
            componentsOf(file["objects"][i], "/objects/" + std::to_string(i), out);
    else
        componentsOf(file, "", out);
    return out;
}

// The pointer of an object with children in the file (the root of a level or template).
std::string objectWithChildren(const Json& file) {
    if (!file.contains("objects")) return "";
    const Json& objs = file["objects"];
    for (std::size_t i = 0; i < objs.size(); ++i)
        if (objs[i].contains("children") && !objs[i].contains("include"))
            return "/objects/" + std::to_string(i);
    return "/objects/0";
}

// A field of a component present in the file, of a kind `want` accepts (by its expected
// form), chosen with `rng`; "" when none.
std::string pickField(const Json& file, const std::vector<ComponentAt>& comps, Registry& reg,
                      std::mt19937& rng,
                      const std::function<bool(const FieldInfo&, const Json&)>& want) {
    std::vector<std::string> found;
    for (const auto& c : comps) {
        const TypeInfo* type = reg.find(c.type);
        if (!type) continue;
        const Json& cj = file.at(Json::json_pointer(c.pointer));
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const FieldInfo* f = type->field(it.key());
            if (f && f->authored && f->expected != "any JSON value" && want(*f, *it))
                found.push_back(c.pointer + "/" + it.key());
        }
    }
    if (found.empty()) return "";
    return found[std::uniform_int_distribution<std::size_t>(0, found.size() - 1)(rng)];
}

// `file` with the value at `pointer` replaced by the raw JSON text `raw` (for texts no
// JSON value can hold: 1e400, nesting past the reader's limit).
std::string withRaw(Json file, const std::string& pointer, const std::string& raw) {
    file[Json::json_pointer(pointer)] = "@@RAW@@";
    std::string text = file.dump(1);
    text.replace(text.find("\"@@RAW@@\""), 9, raw);
    return text;
}
std::string with(Json file, const std::string& pointer, Json value) {
    file[Json::json_pointer(pointer)] = std::move(value);
    return file.dump(1);
}
std::string without(Json file, const std::string& pointer) {
    Json::json_pointer p(pointer);
    file[p.parent_pointer()].erase(p.back());
    return file.dump(1);
}
std::string withChild(Json file, const std::string& objectPointer, Json child, std::string& at) {
    Json& o = objectPointer.empty() ? file : file[Json::json_pointer(objectPointer)];
    if (!o.contains("children")) o["children"] = Json::array();
    o["children"].push_back(std::move(child));
    at = objectPointer + "/children/" + std::to_string(o["children"].size() - 1);
    return file.dump(1);
}

// ---- the table ----

class ContentFuzz : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        copy_ = new ContentCopy();
        engine_ = makeGameEngine(copy_->path(), data_.path()).release();
        table_ = new std::vector<Case>(cases());
    }
    static void TearDownTestSuite() {
        delete table_;
        delete engine_;
        delete copy_;
    }

    static Json shipped(const std::string& rel) { return Json::parse(readFile(kShipped / rel)); }

    // One mutation of an object file (scene, level, template, panel), by kind.
    static void objectFileCase(const std::string& kind, const std::string& rel,
                               std::vector<Case>& out, std::mt19937& rng) {
        const std::string text = readFile(copy_->path() / rel);
        const Json file = Json::parse(text);
        const auto comps = componentsOfFile(file);
        Registry& reg = engine_->registry();
        bool fits = true; // false when the file lacks what the kind needs (see need())
        auto add = [&](std::string bytes, Expect e) {
            if (!fits) return;
            e.file = e.file.empty() ? rel : e.file;
            out.push_back({rel + ": " + kind, {{rel, std::move(bytes)}}, std::move(e)});
        };
        auto pick = [&](auto want) { return pickField(file, comps, reg, rng, want); };
        // the kinds that need a component, a field or a child the file may not have
        auto need = [&](const std::string& pointer) {
            fits = fits && !pointer.empty();
            return pointer;
        };
        auto any = [](const FieldInfo&, const Json&) { return true; };
        auto number = [](const FieldInfo&, const Json& v) { return v.is_number(); };
        auto list = [](const FieldInfo& f, const Json& v) {
            return v.is_array() && std::string_view(f.expected).starts_with("a list");
        };
        auto reference = [](const FieldInfo& f, const Json& v) {
            return v.is_string() && std::string_view(f.expected).starts_with("a reference");
        };
        const ComponentAt c =
            comps.empty()
                ? ComponentAt{}
                : comps[std::uniform_int_distribution<std::size_t>(0, comps.size() - 1)(rng)];
        const std::string holder = objectWithChildren(file);
        const bool componentKind =
            kind == "missing_type" || kind == "unknown_type" || kind == "unknown_field";
        if (componentKind && comps.empty()) return;
        if (kind == "slash_in_name") {
            const Json& h = file.at(Json::json_pointer(holder));
            if (!h.contains("children") || h["children"].empty() ||
                h["children"][0].contains("include"))
                return;
        }
        if (kind == "truncated") {
            const std::size_t cut = std::uniform_int_distribution<std::size_t>(
                text.size() / 10, text.size() * 9 / 10)(rng);
            add(text.substr(0, cut), {"", "/", true, "not valid JSON at line"});
        } else if (kind == "empty") {
            add("", {"", "/", false, "not valid JSON at line 1, column 1"});
        } else if (kind == "not_an_object") {
            add("[1, 2, 3]", {"", "/", false, "expected"});
        } else if (kind == "missing_type") {
            add(without(file, c.pointer + "/type"), {"", c.pointer, false, "needs \"type\""});
        } else if (kind == "unknown_type") {
            add(with(file, c.pointer + "/type", "NoSuchKind"),
                {"", c.pointer + "/type", false, "no component type \"NoSuchKind\""});
        } else if (kind == "unknown_field") {
            add(with(file, c.pointer + "/noSuchField", 1),
                {"", c.pointer + "/noSuchField", false, "has no field \"noSuchField\""});
        } else if (kind == "unknown_object_key") {
            add(with(file, holder + "/noSuchKey", 1),
                {"", holder + "/noSuchKey", false, "unknown"});
        } else if (kind == "wrong_type") {
            const std::string f = need(pick(any));
            add(with(file, f, Json{{"wrong", true}}), {"", f, true, ""});
        } else if (kind == "deep_nesting") {
            const std::string f = need(pick(any));
            add(withRaw(file, f, std::string(100000, '[') + std::string(100000, ']')),
                {"", f, true, "nests deeper than 256"});
        } else if (kind == "huge_file") {
            add(with(file, need(pick(any)), std::string(9u << 20, 'x')),
                {"", "/", false, "more than the 8388608 a content file may"});
        } else if (kind == "number_overflow") {
            const std::string f = need(pick(number));
            add(withRaw(file, f, "1e400"),
                {"", f, false, "the number 1e400 is out of the range of a double"});
        } else if (kind == "number_huge") {
            const std::string f = need(pick(number));
            add(with(file, f, -1e300), {"", f, false, ""});
        } else if (kind == "huge_list_of_wrong_items") {
            const std::string f = need(pick(list));
            add(with(file, f, Json(std::vector<Json>(20000, Json::object()))),
                {"", f + "/0", true, ""});
        } else if (kind == "dangling_reference") {
            const std::string f = need(pick(reference));
            add(with(file, f, "Nowhere/Ghost"),
                {"", f, false, "no object at the path \"Nowhere/Ghost\""});
        } else if (kind == "missing_template") {
            const std::string f = need(pick(reference));
            add(with(file, f, "template:Ghost"), {"", f, false, "no usable template \"Ghost\""});
        } else if (kind == "slash_in_name") {
            const std::string child = holder + "/children/0";
            add(with(file, child + "/name", "Left/Right"),
                {"", child + "/name", false, "holds \"/\""});
        } else if (kind == "include_cycle") {
            std::string at;
            std::string bytes = withChild(file, holder, Json{{"include", rel}}, at);
            add(bytes, {"", at + "/include", false, "includes itself"});
        } else if (kind == "include_escape") {
            std::string at;
            std::string bytes =
                withChild(file, holder, Json{{"include", "../../../../etc/passwd"}}, at);
            add(bytes, {"", at + "/include", false, "leaves the content folder"});
        } else {
            FAIL() << "no mutation " << kind;
        }
    }

    // One mutation of a record file (an animation, the chat panel, a conversation).
    static void recordFileCase(const std::string& kind, const std::string& rel,
                               std::vector<Case>& out, std::mt19937& rng) {
        const std::string text = readFile(copy_->path() / rel);
        const Json file = Json::parse(text);
        std::vector<std::string> keys;
        for (auto it = file.begin(); it != file.end(); ++it)
            keys.push_back(it.key());
        const std::string key =
            "/" + keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(rng)];
        auto add = [&](std::string bytes, Expect e) {
            e.file = rel;
            out.push_back({rel + ": " + kind, {{rel, std::move(bytes)}}, std::move(e)});
        };
        if (kind == "truncated") {
            const std::size_t cut = std::uniform_int_distribution<std::size_t>(
                text.size() / 10, text.size() * 9 / 10)(rng);
            add(text.substr(0, cut), {"", "/", true, "not valid JSON at line"});
        } else if (kind == "wrong_type") {
            add(with(file, key, Json{{"wrong", true}}), {"", key, true, ""});
        } else if (kind == "unknown_field") {
            add(with(file, "/noSuchField", 1), {"", "/noSuchField", false, ""});
        } else if (kind == "deep_nesting") {
            add(withRaw(file, key, std::string(5000, '[') + std::string(5000, ']')),
                {"", key, true, "nests deeper than 256"});
        } else {
            add(withRaw(file, key, "-1e400"), {"", key, false, "out of the range"});
        }
    }

    static std::vector<Case> cases() {
        std::mt19937 rng(20261225);
        std::vector<Case> out;
        // every kind of mutation on a seeded choice among the object files, each file
        // getting a few, so that every kind of object file is mutated
        std::vector<std::string> objectFiles = {
            "scenes/MainScene.json",     "levels/lock/lock.json",    "levels/board/board.json",
            "levels/basket/basket.json", "levels/clean/clean.json",  "levels/chat/chat.json",
            "templates/WinScreen.json",  "templates/BoardTile.json", "panels/Rating.json"};
        const char* objectKinds[] = {"truncated",          "empty",
                                     "not_an_object",      "missing_type",
                                     "unknown_type",       "unknown_field",
                                     "unknown_object_key", "wrong_type",
                                     "wrong_type",         "wrong_type",
                                     "deep_nesting",       "huge_file",
                                     "number_overflow",    "number_huge",
                                     "number_huge",        "huge_list_of_wrong_items",
                                     "dangling_reference", "missing_template",
                                     "slash_in_name",      "include_cycle",
                                     "include_escape"};
        std::shuffle(objectFiles.begin(), objectFiles.end(), rng);
        std::size_t next = 0;
        for (const char* kind : objectKinds) {
            // a file the mutation fits (a reference to break, a child to rename, ...)
            for (std::size_t tries = 0; tries < objectFiles.size(); ++tries) {
                const std::string& f = objectFiles[next++ % objectFiles.size()];
                std::vector<Case> one;
                objectFileCase(kind, f, one, rng);
                if (one.empty()) continue;
                out.push_back(std::move(one.front()));
                break;
            }
        }
        std::size_t r = 0;
        for (const char* kind : {"truncated", "wrong_type", "unknown_field", "deep_nesting",
                                 "number_overflow", "wrong_type"})
            recordFileCase(kind,
                           std::vector<std::string>{"animations/lock_dot.json", "chat/panel.json",
                                                    "dialogues/EN/boss.json"}[r++ % 3],
                           out, rng);

        auto one = [&](std::string name, std::string file, std::string bytes, Expect e) {
            out.push_back({std::move(name), {{file, std::move(bytes)}}, std::move(e)});
        };
        Json project = shipped("project.json");
        one("project.json: start_scene_missing", "project.json",
            with(project, "/startScene", "Nowhere"),
            {"project.json", "/startScene", false, "is not a scene of the content"});
        one("project.json: layers_wrong_type", "project.json", with(project, "/layers", "all"),
            {"project.json", "/layers", false, "expected a list"});
        one("project.json: gravity_overflow", "project.json",
            withRaw(project, "/gravity/1", "1e400"),
            {"project.json", "/gravity/1", false, "out of the range of a double"});
        one("remote-config.json: not_an_integer", "remote-config.json",
            R"({"Interstitials": "four"})",
            {"remote-config.json", "/Interstitials", false, "expected an integer"});
        one("remote-config.json: deep_nesting", "remote-config.json",
            R"({"Interstitials": )" + std::string(300, '[') + std::string(300, ']') + "}",
            {"remote-config.json", "/Interstitials", true, "nests deeper"});

        // broken images, in place of a sprite the first lock level draws
        const Json lock = shipped("levels/lock/lock.json");
        std::string sprite;
        for (const auto& c : componentsOfFile(lock))
            if (c.type == "SpriteView" && sprite.empty())
                sprite = lock.at(Json::json_pointer(c.pointer))["sprite"].get<std::string>();
        for (auto& b : brokenSprites()) {
            const bool png = std::string_view(b.file).ends_with(".png");
            const std::string target = png ? sprite.substr(0, sprite.size() - 4) + ".png" : sprite;
            Case c{sprite + ": " + b.name, {{target, b.bytes}}, {target, "/", false, b.message}};
            if (png) { // the level draws the PNG in place of its SVG
                std::string t = readFile(kShipped / "levels/lock/lock.json");
                t.replace(t.find(sprite), sprite.size(), target);
                c.files.push_back({"levels/lock/lock.json", t});
            }
            out.push_back(std::move(c));
        }
        return out;
    }

    // The stored list position of the first level that includes `file`'s kind, 0 for files
    // every level shares.
    static int levelPositionFor(const std::string& file) {
        std::string kind;
        if (file.starts_with("levels/")) kind = file.substr(7, file.find('/', 7) - 7);
        if (file.starts_with("dialogues/") || file.starts_with("chat/")) kind = "chat";
        if (file.starts_with("animations/lock") || file.starts_with("sprites/")) kind = "lock";
        if (kind.empty()) return 0;
        const Json scene = Json::parse(readFile(copy_->path() / "scenes/MainScene.json"));
        std::map<std::string, std::string> includeOf; // "Levels/Lock1" -> its include
        std::vector<std::string> list;
        for (const auto& o : scene["objects"]) {
            if (o.value("name", "") == "Levels")
                for (const auto& ch : o.value("children", Json::array()))
                    includeOf["Levels/" + ch.value("name", "")] = ch.value("include", "");
            for (const auto& c : o.value("components", Json::array()))
                if (c.value("type", "") == "GameManager" && c.contains("Levels"))
                    for (const auto& l : c["Levels"])
                        if (l.is_string()) list.push_back(l.get<std::string>());
        }
        for (std::size_t i = 0; i < list.size(); ++i)
            if (includeOf[list[i]].starts_with("levels/" + kind + "/")) return int(i);
        return 0;
    }

    void run(const std::function<bool(const std::string& name)>& family);

    static ContentCopy* copy_;
    static std::vector<Case>* table_;
    static TempDir data_;
    static Engine* engine_; // for the registry only
};

ContentCopy* ContentFuzz::copy_ = nullptr;
std::vector<Case>* ContentFuzz::table_ = nullptr;
TempDir ContentFuzz::data_;
Engine* ContentFuzz::engine_ = nullptr;

bool matches(const ContentError& e, const Expect& x) {
    if (e.file != x.file) return false;
    if (e.message.find(x.message) == std::string::npos) return false;
    if (e.jsonPath == x.jsonPath) return true;
    const std::string base = x.jsonPath == "/" ? "" : x.jsonPath;
    return x.under && e.jsonPath.starts_with(base + "/");
}

// Runs the cases of one family: each is named by the validator and survived by the game.
void ContentFuzz::run(const std::function<bool(const std::string& name)>& family) {
    std::vector<Case> table;
    for (const auto& c : *table_)
        if (family(c.name)) table.push_back(c);
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        for (auto& [file, bytes] : c.files)
            copy_->write(file, bytes);
        {
            TempDir data;
            auto engine = makeGameEngine(copy_->path(), data.path());
            const auto errors = engine->content().validateAll();
            int found = 0;
            std::string all;
            std::set<std::string> seen;
            for (const auto& e : errors) {
                if (matches(e, c.expect)) ++found;
                EXPECT_TRUE(seen.insert(e.text()).second) << "reported twice: " << e.text();
                if (all.size() < 2000) all += e.text().substr(0, 300) + "\n";
            }
            EXPECT_GE(found, 1) << "wanted " << c.expect.file << ": at " << c.expect.jsonPath
                                << (c.expect.under ? "[/...]" : "") << ": ..." << c.expect.message
                                << "\ngot " << errors.size() << ":\n"
                                << all;
            // and the game on the same content, at the level that uses the file
            engine->settings().setInt("currentLevel", levelPositionFor(c.files.front().first));
            engine->loadStartScene();
            for (int i = 0; i < 4; ++i)
                engine->runFrame(1.f / 60.f);
        }
        for (auto& [file, bytes] : c.files)
            copy_->restore(file);
    }
    EXPECT_GE(table.size(), 5u);
}

bool isObjectFile(const std::string& name) {
    for (const char* folder : {"scenes/", "levels/", "templates/", "panels/"})
        if (name.starts_with(folder)) return true;
    return false;
}

TEST_F(ContentFuzz, ScenesLevelsTemplatesAndPanels) {
    run(isObjectFile);
}
TEST_F(ContentFuzz, ProjectRemoteValuesAnimationsChatAndConversations) {
    run([](const std::string& name) {
        return !isObjectFile(name) && !name.starts_with("sprites/");
    });
}
TEST_F(ContentFuzz, BrokenImages) {
    run([](const std::string& name) { return name.starts_with("sprites/"); });
}

} // namespace
} // namespace pp::test
