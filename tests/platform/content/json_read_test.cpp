// The bounded JSON reader: what it refuses (with the line, column and JSON path an author
// needs), what it keeps, and messages that quote only a prefix of any value.
#include <gtest/gtest.h>

#include <string>

#include "app/console.h"
#include "platform/content/json_read.h"
#include "support/test_engine.h"

namespace pp {
namespace {

using Json = nlohmann::json;

// Wraps `inner` in `depth` lists, so nested(3) is [[[1]]] and the innermost bracket opens at
// column `depth`. The column sums in the cases below rely on this.
std::string nested(int depth, std::string_view inner = "1") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}
// Builds the JSON path that descends through element 0 of `n` nested lists, such as /0/0/0 for 3.
// It pairs with nested(), whose lists hold one element each.
std::string zeros(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "/0";
    return s;
}

TEST(JsonRead, RefusesWhatIsNotBoundedJsonSayingWhere) {
    struct Case {
        const char* name;
        std::string text;
        // Written as a JSON pointer: list positions count from 0, and inside a key "/" becomes ~1
        // and "~" becomes ~0, so the key a/b~ reads a~1b~0. A fault outside any member is reported
        // as "/".
        std::string jsonPath;
        // Both count from 1. An overflowing number is placed at its last character: in {"a": [0,
        // 1e400]} the number spans columns 11 to 15, so 15 is expected. Excess depth is placed at
        // the first bracket beyond the limit: after the six characters of {"k": the object is
        // level 1, so the 256th list is one too many and sits at column 7 + 255.
        int line, column;
        // Only a fragment that must occur somewhere in the message, so wording around it may
        // change without breaking the case.
        const char* message;
    } cases[] = {
        {"syntax", "{\"a\": [1,\n  {\"b\": }]}", "/a/1/b", 2, 9, "syntax error"},
        {"number_overflow", R"({"a": [0, 1e400]})", "/a/1", 1, 15,
         "the number 1e400 is out of the range of a double"},
        {"negative_overflow", R"({"size": -2e308})", "/size", 1, 15, "out of the range"},
        {"too_deep", R"({"k": )" + nested(kMaxJsonDepth) + "}", "/k" + zeros(kMaxJsonDepth - 1), 1,
         7 + kMaxJsonDepth - 1, "nests deeper than 256 lists and objects"},
        {"far_too_deep", nested(100000), zeros(kMaxJsonDepth), 1, kMaxJsonDepth + 1,
         "nests deeper than 256"},
        {"deep_in_a_string_is_fine_then_deep", R"(["[[[[", )" + nested(300) + "]",
         "/1" + zeros(kMaxJsonDepth - 1), 1, 9 + kMaxJsonDepth, "nests deeper"},
        {"trailing_text", R"({"a": 1} x)", "/", 1, 10, "syntax error"},
        {"empty", "", "/", 1, 1, "syntax error"},
        {"invalid_utf8", "{\"a\": \"\xff\"}", "/a", 1, 8, "syntax error"},
        {"key_with_slash", R"({"a/b~": [1, 2, }])", "/a~1b~0/2", 1, 17, "syntax error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JsonReadError e;
        EXPECT_FALSE(readJsonText(c.text, &e));
        EXPECT_EQ(e.jsonPath, c.jsonPath);
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.column, c.column);
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
        // Matters most for far_too_deep, whose text is 200001 characters long.
        EXPECT_LE(e.message.size(), 300u) << "a message quotes a bounded part of the text";
    }
}

TEST(JsonRead, KeepsEveryValueUpToTheDepthLimitAsTheLibraryParsesIt) {
    // The inputs include nesting of exactly the limit, a surrogate pair, a bare number between
    // spaces and a repeated key. Comparing with the library's own parse means the reader must
    // settle the repeated key just as the library does.
    for (std::string text : {std::string(R"({"a": [1, 2.5, "x", null, true, {"b": {}}], "c": -3})"),
                             nested(kMaxJsonDepth), std::string(R"("\u00e9\ud83d\ude00")"),
                             std::string("  17  "), std::string(R"({"a": 1, "a": 2})")}) {
        SCOPED_TRACE(text.substr(0, 40));
        auto j = readJsonText(text);
        ASSERT_TRUE(j);
        EXPECT_EQ(*j, Json::parse(text));
    }
    // Three lists against a limit of two. The null error pointer shows that a caller may decline
    // the details.
    EXPECT_FALSE(readJsonText(nested(3), nullptr, 2)) << "the limit can be lowered";
}

TEST(JsonRead, MessagesQuoteABoundedPrefixOfAnyValue) {
    EXPECT_EQ(jsonPrefix(Json{{"a", 1}}), R"({"a":1})") << "a short value is whole";
    EXPECT_EQ(jsonPrefix(Json("x")), "\"x\"");
    Json big = Json::array();
    for (int i = 0; i < 200000; ++i)
        big.push_back(i);
    // The limit counts the dots too: 17 characters of the list plus "..." make 20.
    EXPECT_EQ(jsonPrefix(big, 20), "[0,1,2,3,4,5,6,7,...");
    Json deep = 1; // deeper than any reader allows, built by code
    for (int i = 0; i < 100000; ++i) {
        Json outer = Json::array();
        // Moving keeps each pass cheap; copying would recurse through the nesting built so far.
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    EXPECT_EQ(jsonPrefix(deep, 10), "[[[[[[[...");
    EXPECT_EQ(jsonPrefix(Json(std::string(1 << 20, 'a')), 8), "\"aaaa...");
    // Eight bytes less the dots leave five. The quote, the h and one two-byte é take four, and a
    // second é would need six, so the result stops at seven bytes.
    EXPECT_EQ(jsonPrefix(Json("h\u00e9\u00e9\u00e9\u00e9"), 8), "\"h\u00e9...")
        << "never cut inside a character";
    EXPECT_EQ(textPrefix(std::string(1 << 20, 'b'), 6), "bbb...");
    EXPECT_EQ(textPrefix("short"), "short");
}

TEST(JsonRead, TheConsoleAnswersAnUnboundedValueWithAnErrorAndChangesNothing) {
    test::TestEngine t;
    // Both content files have to be written before start() and loadSceneNow() read them.
    t.content.write("project.json", "{}");
    t.content.write("scenes/S.json",
                    R"({"objects": [{"name": "Dot", "components": [{"type": "CircleShape2D"}]}]})");
    Engine& engine = t.start();
    ASSERT_TRUE(engine.loadSceneNow("S"));
    Console console(engine);
    // The first three values fail as JSON text. The last two are valid JSON that the field itself
    // refuses: -1 is below its minimum, and 1e39 fits a double but exceeds the largest float,
    // about 3.4e38.
    struct Case {
        std::string value;
        const char* error;
    } cases[] = {
        {std::string(100000, '[') + std::string(100000, ']'), "nests deeper than 256"},
        {"1e400", "the number 1e400 is out of the range of a double"},
        {"[" + std::string(1 << 20, '1'), "not valid JSON"},
        {"-1", "friction must be a number of at least 0, found -1"},
        {"1e39", "out of the range of a float"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Json answer = console.handle("set /Dot CircleShape2D friction " + c.value);
        // The default is the failing answer, so a reply without "ok" cannot pass as a refusal.
        EXPECT_FALSE(answer.value("ok", true));
        const std::string error = answer.value("error", "");
        EXPECT_NE(error.find(c.error), std::string::npos) << error.substr(0, 300);
        EXPECT_LE(error.size(), 400u) << "the answer quotes a prefix of the line";
    }
    Json fields = console.handle("get /Dot CircleShape2D")["fields"];
    // The scene gives no friction, so 0.4 is the shape's starting value, still there after five
    // refused writes.
    EXPECT_FLOAT_EQ(fields.value("friction", 0.f), 0.4f);
    EXPECT_TRUE(console.handle("step").value("ok", false));
}

} // namespace
} // namespace pp
