// Strings: catalogues read through libgettextpo, plural rules from their headers, the
// fallback from a language to English to the authored text, and broken catalogues
// reported with their line.
#include <gtest/gtest.h>

#include "platform/services/journal.h"
#include "platform/strings/strings.h"
#include "platform/time/clock.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

std::string header(const std::string& plural) {
    return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
           "\"Plural-Forms: " +
           plural + "\\n\"\n\n";
}

// Form 0 is for numbers ending in 1 except 11, form 1 for endings 2 to 4 except 12 to 14, form 2
// for the rest. So 21 gives 0 and 22 gives 1, but 11 and 12 both give 2.
const char* kRussianRule = "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && "
                           "n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

// Only the key half of an entry: the caller must append its msgstr[n] lines directly after it. The
// context is part of the key, so a lookup has to pass "followers" as well.
const char* kFollowers = "msgctxt \"followers\"\nmsgid \"%d follower\"\n"
                         "msgid_plural \"%d followers\"\n";

class StringsTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declaration order matters from here: the journal is built from the clock and the log from
    // the journal.
    Clock clock;
    Journal journal{clock};
    Log log{journal};
    // Quiet lines still reach the journal, which is where logged() looks for them.
    void SetUp() override { log.setQuiet(true); }
    /// Log lines that contain `part`.
    int logged(const std::string& part) {
        int n = 0;
        // Entries of other kinds are skipped, and a log entry without a text counts as an empty
        // one.
        for (const auto& e : journal.entries())
            if (e.kind == "log" && e.data.value("text", "").find(part) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(StringsTest, PluralFormsFollowEachCataloguesHeader) {
    dir.write("RU.po", header(kRussianRule) + kFollowers +
                           "msgstr[0] \"%d подписчик\"\nmsgstr[1] \"%d подписчика\"\n"
                           "msgstr[2] \"%d подписчиков\"\n");
    dir.write("JP.po",
              header("nplurals=1; plural=0;") + kFollowers + "msgstr[0] \"フォロワー%d人\"\n");
    Strings strings(log, dir.path());
    struct Case {
        const char* code;
        long long n;
        const char* shown;
    };
    // The Russian rows sit on the rule's exceptions: 111 % 100 is 11, so 111 takes form 2 although
    // it ends in 1. Japanese has a single form, which must serve 1 as well as 0 and 5.
    const Case cases[] = {
        {"RU", 1, "1 подписчик"},   {"RU", 21, "21 подписчик"},  {"RU", 11, "11 подписчиков"},
        {"RU", 3, "3 подписчика"},  {"RU", 22, "22 подписчика"}, {"RU", 12, "12 подписчиков"},
        {"RU", 5, "5 подписчиков"}, {"RU", 0, "0 подписчиков"},  {"RU", 111, "111 подписчиков"},
        {"JP", 1, "フォロワー1人"}, {"JP", 5, "フォロワー5人"},  {"JP", 0, "フォロワー0人"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.n));
        strings.setLanguage(c.code);
        EXPECT_EQ(strings.text({.id = "%d follower",
                                .context = "followers",
                                .idPlural = "%d followers",
                                .number = c.n}),
                  c.shown);
    }
}

TEST_F(StringsTest, PluralRulesParseAsC) {
    struct Case {
        const char* rule;
        std::uint64_t n;
        int form;
    };
    // Worked by hand: 31 % 10 == 1 holds, so its negation gives form 0. For n = 1, n + 7 is 8,
    // past the two forms, so 0 comes back. In the last row 1 + 6 - 6 is 1, while adding first
    // would give 3, which is also a valid form and so would show up as a wrong answer.
    const Case cases[] = {
        {"nplurals=2; plural=(n > 1);", 0, 0},
        {"nplurals=2; plural=(n > 1);", 2, 1},
        {"nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;", 2, 1}, // right-associative ?:
        {"nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;", 7, 2},
        {"nplurals=2; plural=!(n % 10 == 1);", 31, 0},
        {"nplurals=2; plural=n / 0;", 5, 0},         // no division by zero
        {"nplurals=2; plural=n + 7;", 1, 0},         // past the forms: the first
        {"nplurals=4; plural=1 + 2 * 3 - 6;", 0, 1}, // precedence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " n=" + std::to_string(c.n));
        auto forms = PluralForms::parse(c.rule);
        // Stops the test here, because the next line dereferences the result.
        ASSERT_TRUE(forms);
        EXPECT_EQ(forms->formFor(c.n), c.form);
    }
    // In turn: an unclosed bracket, a count of zero forms, an operator outside the grammar, no
    // nplurals, and a variable other than n. Each must be refused with a reason.
    for (const char* bad : {"nplurals=2; plural=(n > 1;", "nplurals=0; plural=0;",
                            "nplurals=2; plural=n >> 1;", "plural=n;", "nplurals=2; plural=k;"}) {
        SCOPED_TRACE(bad);
        std::string why;
        EXPECT_FALSE(PluralForms::parse(bad, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST_F(StringsTest, ATextFallsBackToEnglishThenToItsId) {
    dir.write("DE.po", header("nplurals=2; plural=(n != 1);") +
                           "msgid \"Settings\"\nmsgstr \"Einstellungen\"\n\n"
                           "msgid \"Play\"\nmsgstr \"\"\n\n"                  // not translated yet
                           "#, fuzzy\nmsgid \"Skip\"\nmsgstr \"Skippen\"\n"); // a draft
    // "Settings" is left out of this catalogue on purpose, so that a lookup missing in German goes
    // on to the authored text.
    dir.write("EN.po", header("nplurals=2; plural=(n != 1);") +
                           "msgid \"Play\"\nmsgstr \"Play!\"\n\n"
                           "msgid \"Skip\"\nmsgstr \"Skip it\"\n\n" +
                           std::string(kFollowers) +
                           "msgstr[0] \"%d fan\"\nmsgstr[1] \"%d fans\"\n");
    Strings strings(log, dir.path());
    strings.setLanguage("DE");
    EXPECT_EQ(strings.text("Settings"), "Einstellungen");
    EXPECT_EQ(strings.text("Play"), "Play!");                 // the English catalogue
    EXPECT_EQ(strings.text("Skip"), "Skip it");               // a draft is not shown
    EXPECT_EQ(strings.text("Quit?"), "Quit?");                // in no catalogue: the text itself
    EXPECT_EQ(strings.text("Settings", "title"), "Settings"); // another context
    // The entry exists only in EN.po, so the English rule picks the form: 4 != 1 is 1, hence
    // msgstr[1].
    EXPECT_EQ(
        strings.text(
            {.id = "%d follower", .context = "followers", .idPlural = "%d followers", .number = 4}),
        "4 fans");
    // Without idPlural the number only fills in %d, and %% comes out as a single percent sign.
    EXPECT_EQ(strings.text({.id = "Level %d", .number = 6}), "Level 6");
    EXPECT_EQ(strings.text({.id = "Clean %d%%", .number = 100}), "Clean 100%");
    // With no entry in either catalogue, the authored pair is chosen the English way: the singular
    // for 1, the plural for 2.
    EXPECT_EQ(strings.text({.id = "%d apple", .idPlural = "%d apples", .number = 1}), "1 apple");
    EXPECT_EQ(strings.text({.id = "%d apple", .idPlural = "%d apples", .number = 2}), "2 apples");

    // a missing entry is logged once per language, however often it is asked for
    for (int i = 0; i < 3; ++i)
        strings.text("Quit?");
    // "Quit?" has been looked up four times by now, once above and three times in the loop, and
    // each catalogue still has one line.
    EXPECT_EQ(logged("DE.po has no translation of \"Quit?\""), 1);
    EXPECT_EQ(logged("EN.po has no translation of \"Quit?\""), 1);

    // a language with no catalogue shows English, logged once
    strings.setLanguage("TR");
    EXPECT_EQ(strings.text("Play"), "Play!");
    EXPECT_EQ(strings.text("Skip"), "Skip it");
    EXPECT_EQ(logged("no catalogue for TR"), 1);

    // a code that is no name reads no file
    strings.setLanguage("../DE");
    EXPECT_EQ(strings.text("Settings"), "Settings");
}

TEST_F(StringsTest, ABrokenCatalogueIsReportedWithItsLineAndEnglishShows) {
    dir.write("EN.po",
              header("nplurals=2; plural=(n != 1);") + "msgid \"Play\"\nmsgstr \"Play\"\n");
    // The entry for "Play" is sound, but one syntax error drops the whole catalogue, so "Jouer"
    // must not appear.
    dir.write("FR.po", header("nplurals=2; plural=(n > 1);") +
                           "msgid \"Play\"\nmsgstr \"Jouer\"\n\n" // lines 6-7
                           "msgid \"Skip\nmsgstr \"Passer\"\n");  // 9: unterminated
    // Here the PO syntax is fine and only the plural rule is cut short. That is enough to refuse
    // the file, even for a message without a plural.
    dir.write("KR.po", header("nplurals=1; plural=n ?;") + "msgid \"Play\"\nmsgstr \"플레이\"\n");
    Strings strings(log, dir.path());
    strings.setLanguage("FR");
    EXPECT_EQ(strings.text("Play"), "Play");
    EXPECT_EQ(strings.catalogue("FR"), nullptr);
    const auto& problems = strings.problemsOf("FR");
    // front() below needs at least one problem, so an empty list ends the test here.
    ASSERT_FALSE(problems.empty());
    // seen at the end of line 9, reported on 10 as msgfmt reports it
    EXPECT_NE(problems.front().find("FR.po:10: end-of-line within string"), std::string::npos)
        << problems.front();
    EXPECT_EQ(logged("FR.po:10: "), 1);

    strings.setLanguage("KR");
    EXPECT_EQ(strings.text("Play"), "Play");
    EXPECT_EQ(logged("KR.po: Plural-Forms"), 1);
}

// The directory holds no catalogues, so the number follows the chosen language and not what was
// loaded. Choosing EN first changes nothing because it is already the language in use.
TEST_F(StringsTest, TheGenerationChangesWithTheLanguage) {
    Strings strings(log, dir.path());
    const auto first = strings.generation();
    strings.setLanguage("EN");
    EXPECT_EQ(strings.generation(), first);
    strings.setLanguage("JP");
    EXPECT_NE(strings.generation(), first);
}

} // namespace
} // namespace pp::test
