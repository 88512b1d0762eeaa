// The real program, driven headless through the automation console: a transcript of every
// command, one JSON line answered per command; `validate` and `events` from the shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/test_engine.h"

namespace pp::test {
namespace {

using Json = nlohmann::json;

// Drives the built program as a child process and judges it by what a shell script would see: the
// stdout lines, stderr and the exit code. Most tests go through run(), which feeds a command
// script from a file and collects the answers, while bin() picks the binary from POCKETPHONE_BIN
// or leaves the name to the shell's search path. Tests keep content, saved data and captured
// streams in separate temporary directories. The long transcript uses a single process, so each of
// its steps depends on the state left by the steps before it.
std::string bin() {
    const char* b = std::getenv("POCKETPHONE_BIN");
    return b ? b : "pocketphone";
}

// Runs the program with `args`, feeding `input`; answers stdout lines and the exit code.
std::pair<std::vector<std::string>, int> run(const std::string& args, const std::string& input,
                                             const TempDir& dir) {
    // The script goes through a file, so the program meets end of input right after the last
    // command instead of waiting on a terminal. The captured files stay in `dir` after the call,
    // which lets a test read stderr.txt later; a second run with the same directory overwrites
    // them.
    auto in = dir.write("input.txt", input);
    auto out = dir.path() / "output.txt";
    // `args` is pasted in unquoted so that the shell splits it into separate words. Paths placed
    // in it must therefore hold no spaces or shell metacharacters.
    std::string cmd = bin() + " " + args + " < " + in.string() + " > " + out.string() + " 2>" +
                      (dir.path() / "stderr.txt").string();
    int rc = std::system(cmd.c_str());
    std::vector<std::string> lines;
    std::ifstream f(out);
    // getline drops the line ending but keeps blank lines as empty strings, so stray blank output
    // still counts in the size checks.
    for (std::string l; std::getline(f, l);)
        lines.push_back(l);
    // std::system answers a wait status, not the exit code itself; WEXITSTATUS extracts the code,
    // so a program that exits with 2 gives 2 here.
    return {lines, WEXITSTATUS(rc)};
}

// Play and Other both carry a Button but only Play has the tag, which is where the expected counts
// of 1 for the tag and 2 for the type come from. Play's onClick names Other by path, so the
// transcript also covers a reference between objects.
const char* kScene = R"({"objects": [{"name": "Canvas", "children": [
    {"name": "Play", "tag": "Wall", "components": [{"type": "Button",
        "onClick": [{"object": "Canvas/Other", "component": "Button", "entry": "click"}]}]},
    {"name": "Other", "components": [{"type": "Button"}]}]}]})";

TEST(Console, TranscriptOfEveryCommand) {
    TempDir content, data, work;
    // The tag has to be listed here because the scene uses it; validate reports a tag that is
    // missing from this list.
    content.write("project.json", R"({"tags": ["Wall"], "startScene": "Main"})");
    content.write("remote-config.json", R"({"Interstitials": 2})");
    content.write("scenes/Main.json", kScene);

    struct Step {
        std::string command;
        bool ok;
        // May be null for steps where only the ok flag matters; an empty std::function tests as
        // false in the loop below.
        std::function<void(const Json&)> check;
    };
    // The order is part of the test. Frames add up across the list: 1 after the first step, 3
    // after two more, and 4 after the step that follows the reload, so loading a scene does not
    // restart the count. Inserting a step command shifts every later frame number.
    std::vector<Step> steps = {
        {"step", true, [](const Json& a) { EXPECT_EQ(a["frame"], 1); }},
        {"step 2 0.5", true,
         [](const Json& a) {
             EXPECT_EQ(a["frame"], 3);
             // The first step lasts 1/60 s and the next two last 0.5 s each, so the total is 1 +
             // 1/60, about 1.0167 s. The tolerance absorbs floating-point rounding.
             EXPECT_NEAR(a["time"].get<double>(), 1 + 1 / 60.0, 1e-6);
             EXPECT_NEAR(a["realTime"].get<double>(), 1 + 1 / 60.0, 1e-6);
         }},
        {"tree", true,
         [](const Json& a) { EXPECT_EQ(a["tree"][0]["children"][1]["path"], "/Canvas/Other"); }},
        {"tree /Canvas/Play", true,
         [](const Json& a) { EXPECT_EQ(a["tree"]["components"][0], "Button"); }},
        {"find name Play", true, [](const Json& a) { EXPECT_EQ(a["ids"].size(), 1u); }},
        {"find tag Wall", true, [](const Json& a) { EXPECT_EQ(a["ids"].size(), 1u); }},
        {"find type Button", true, [](const Json& a) { EXPECT_EQ(a["ids"].size(), 2u); }},
        {"get /Canvas/Play Button", true,
         [](const Json& a) {
             // The scene file never sets this field, so the answer shows the component's default.
             EXPECT_EQ(a["fields"]["interactable"], true);
             EXPECT_EQ(a["fields"]["onClick"][0]["entry"], "click");
             EXPECT_TRUE(a["fields"]["onClick"][0]["object"].is_number()) << "references as ids";
         }},
        {"set /Canvas/Other Button interactable 5", false, nullptr},
        {"set /Canvas/Other Button interactable false", true, nullptr},
        {"get /Canvas/Other Button", true,
         [](const Json& a) { EXPECT_EQ(a["fields"]["interactable"], false); }},
        {"click /Canvas/Other", false, nullptr},
        {"set /Canvas/Other Button interactable true", true, nullptr},
        {"call /Canvas/Play Button click", true,
         [](const Json& a) { EXPECT_EQ(a["result"], true); }},
        {"click /Canvas/Play", true, nullptr},
        {"active /Canvas/Other false", true, nullptr},
        {"get /Canvas/Other", true, [](const Json& a) { EXPECT_EQ(a["object"]["active"], false); }},
        {"call /Canvas/Other Button nope", false, nullptr},
        {"pointer down 10 20", true, nullptr},
        {"pointer sideways 10 20", false, nullptr},
        {"touch began 1 5 5", true, nullptr},
        {"touch began x 5 5", false, nullptr},
        {"finger down 1 2", true, nullptr},
        {"key down left", true, nullptr},
        {"key down space", false, nullptr},
        {"settings set greeting string hello world", true, nullptr},
        {"settings get greeting", true,
         [](const Json& a) {
             EXPECT_EQ(a["type"], "string");
             // A string setting takes the rest of the line, so the space survives and both words
             // come back as a single value.
             EXPECT_EQ(a["value"], "hello world");
         }},
        {"settings set n int 4x", false, nullptr},
        {"settings set n float 0.5", true, nullptr},
        {"settings get n", true, [](const Json& a) { EXPECT_EQ(a["type"], "float"); }},
        {"settings delete greeting", true, nullptr},
        {"settings get greeting", true, [](const Json& a) { EXPECT_EQ(a["type"], "missing"); }},
        {"settings clear", true, nullptr},
        {"settings get n", true, [](const Json& a) { EXPECT_EQ(a["type"], "missing"); }},
        {"remote Interstitials 4", true, nullptr},
        {"publisher ready", true, nullptr},
        {"ad available off", true, nullptr},
        {"ad reward RV_SKIP_LEVEL", true, nullptr},
        {"ad close", false, nullptr},
        {"globals", true, [](const Json& a) { EXPECT_TRUE(a["globals"].is_object()); }},
        {"journal", true,
         [](const Json& a) {
             // The flags gather over the whole journal, so the three entries may come in any order
             // and among others.
             bool ready = false, reward = false, scene = false;
             for (auto& e : a["journal"]) {
                 ready |= e["kind"] == "publisher" && e["name"] == "ready";
                 // The && chain reads `placement` only from ad reward entries. The entry is const
                 // here, and reading an absent key of a const Json is undefined, so the kind and
                 // name tests must come first.
                 reward |= e["kind"] == "ad" && e["name"] == "reward" &&
                           e["data"]["placement"] == "RV_SKIP_LEVEL";
                 // The explicit `load Main` comes later in the transcript, so this entry stems
                 // from opening the start scene.
                 scene |= e["kind"] == "scene" && e["data"]["name"] == "Main";
             }
             EXPECT_TRUE(ready && reward && scene) << a.dump();
         }},
        {"journal clear", true, nullptr},
        {"journal", true, [](const Json& a) { EXPECT_TRUE(a["journal"].empty()); }},
        {"screenshot", false, nullptr},
        {"load Nope", false, nullptr},
        {"load Main", true, nullptr},
        {"step", true, [](const Json& a) { EXPECT_EQ(a["frame"], 4); }},
        {"get /Canvas/Other", true,
         [](const Json& a) { EXPECT_EQ(a["object"]["active"], true) << "reloaded"; }},
        {"get 999999", false, nullptr},
        {"bogus command", false, nullptr},
        {"", false, nullptr},
        {"quit", true, nullptr},
    };
    // Each command gets its own newline, so the empty command becomes a blank line, which must
    // still be answered with an error.
    std::string input;
    for (auto& s : steps)
        input += s.command + "\n";
    input += "step\n"; // after quit: never answered

    auto [lines, rc] = run("--headless --console --seed 3 --content " + content.path().string() +
                               " --data-dir " + data.path().string(),
                           input, work);
    EXPECT_EQ(rc, 0);
    // Fatal on purpose: the loop indexes `lines` by step, and a short transcript would read past
    // its end. The exact count also proves that the step after quit got no answer.
    ASSERT_EQ(lines.size(), steps.size()) << "one line per command, nothing else on stdout";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].command);
        // With exceptions turned off, a malformed line gives a discarded value, so the test can
        // show the offending text instead of ending in a parse exception.
        Json a = Json::parse(lines[i], nullptr, false);
        ASSERT_FALSE(a.is_discarded()) << lines[i];
        EXPECT_EQ(a["ok"], steps[i].ok) << lines[i];
        if (!steps[i].ok) {
            // `a` is not const, so a missing error key reads as null and fails is_string(); the &&
            // then keeps get() from throwing on it.
            EXPECT_TRUE(a["error"].is_string() && !a["error"].get<std::string>().empty());
        }
        // Checks read fields that belong to a successful answer, so they are skipped when the
        // command was refused; the ok comparison above has already reported any mismatch.
        if (steps[i].check && a["ok"] == true) steps[i].check(a);
    }
}

TEST(Console, EndOfInputExitsCleanly) {
    TempDir content, data, work;
    content.write("scenes/MainScene.json", R"({"objects": []})");
    // The script has no quit, so the exit code of 0 depends on end of input alone ending the loop,
    // after the single step is answered.
    auto [lines, rc] = run("--headless --console --content " + content.path().string() +
                               " --data-dir " + data.path().string(),
                           "step\n", work);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(lines.size(), 1u);
}

TEST(Validate, ExitsZeroOnlyForCleanContentAndPrintsEveryError) {
    TempDir clean, bad, work;
    clean.write("scenes/MainScene.json", kScene);
    clean.write("project.json", R"({"tags": ["Wall"]})");
    auto [okLines, okRc] = run("validate " + clean.path().string(), "", work);
    EXPECT_EQ(okRc, 0) << (okLines.empty() ? "" : okLines[0]);

    // The two errors sit in different files and of different kinds, so validation has to carry on
    // past the first one for both messages to appear.
    bad.write("scenes/A.json", R"({"objects": [{"tag": "Nope"}]})");
    bad.write("templates/T.json", R"({"name": "T", "components": [{"type": "Missing"}]})");
    auto [lines, rc] = run("validate " + bad.path().string(), "", work);
    EXPECT_EQ(rc, 1);
    // Joining the lines lets the searches below match whatever order the errors are printed in.
    std::string all;
    for (auto& l : lines)
        all += l + "\n";
    EXPECT_NE(all.find("scenes/A.json: at /objects/0/tag: the tag \"Nope\" is not listed"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("templates/T.json: at /components/0/type: no component type \"Missing\""),
              std::string::npos)
        << all;
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream f(file);
    // The empty braces make the end-of-stream iterator. A file that cannot be opened reads as an
    // empty string.
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A normal run shows warnings and errors only; --verbose adds the game's diagnostics.
TEST(QuietRuns, DiagnosticsReachStderrOnlyWhenVerbose) {
    TempDir data, work;
    const std::string args =
        "--headless --console --seed 1 --device-lang de --data-dir " + data.path().string();
    auto [quietLines, quietRc] = run(args, "step 3\njournal\n", work);
    ASSERT_EQ(quietRc, 0);
    ASSERT_EQ(quietLines.size(), 2u);
    // Must be read before the verbose run below, which reuses `work` and overwrites stderr.txt.
    const std::string quiet = readAll(work.path() / "stderr.txt");
    for (const char* line : {"levelje", "AB testing config value is", "\nde\n"})
        EXPECT_EQ(("\n" + quiet).find(line), std::string::npos) << line << " in:\n" << quiet;
    EXPECT_NE(quietLines[1].find("AB testing config value is"), std::string::npos)
        << "the journal keeps the debug lines";

    auto [verboseLines, verboseRc] = run(args + " --verbose", "step 3\n", work);
    ASSERT_EQ(verboseRc, 0);
    EXPECT_NE(readAll(work.path() / "stderr.txt").find("AB testing config value is"),
              std::string::npos);
}

TEST(Flags, HelpListsBothSpellingsOfEveryLanguageAndTheWindowSize) {
    TempDir work;
    auto [lines, rc] = run("--help", "", work);
    EXPECT_EQ(rc, 0);
    std::string all;
    for (auto& l : lines)
        all += l + "\n";
    for (const char* s : {"KR/ko", "JP/ja", "CN/zh", "IN/hi", "PH/fil", "--window", "--verbose"})
        EXPECT_NE(all.find(s), std::string::npos) << s;
    // Exit code 2 marks a refused command line, distinct from the 1 that validate gives for bad
    // content.
    auto [badLines, badRc] = run("--headless --lang xx", "", work);
    EXPECT_EQ(badRc, 2) << "a language that is neither spelling is refused";
}

TEST(Validate, WritesNoSettingsStoreAnywhere) {
    TempDir content, home, tmp, work;
    content.write("project.json", R"({"startScene": "MainScene"})");
    content.write("scenes/MainScene.json", R"({"objects": []})");
    // Built by hand because run() puts the binary first and leaves no room for variables in front
    // of it. Home, data and temporary locations all point at empty directories, so a file written
    // to any of them shows up in the checks below.
    const std::string cmd =
        "HOME=" + home.path().string() + " XDG_DATA_HOME=" + home.path().string() +
        " TMPDIR=" + tmp.path().string() + " " + bin() + " validate " + content.path().string() +
        " > " + (work.path() / "out.txt").string() + " 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0) << readAll(work.path() / "out.txt");
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST(Validate, TheShippedContentHasNoErrorAndNoWarning) {
    TempDir work;
    const std::string shipped = std::string(POCKETPHONE_SOURCE_DIR) + "/content";
    auto [lines, rc] = run("validate " + shipped, "", work);
    EXPECT_EQ(rc, 0);
    // Fatal because back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "content is clean");
    for (const auto& l : lines)
        EXPECT_EQ(l.find("warning"), std::string::npos) << l;
}

TEST(Events, OutboxPrintsAsJsonLines) {
    TempDir content, data, work;
    content.write("scenes/MainScene.json", R"({"objects": []})");
    // nothing sent yet: an empty outbox prints nothing
    auto [lines, rc] = run("events --data-dir " + data.path().string(), "", work);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(lines.empty());
}

} // namespace
} // namespace pp::test
