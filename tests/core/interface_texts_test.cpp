// validate's interface-text checks: every message named by content or code against the
// sixteen catalogues, with the file and JSON path of one in no catalogue.
#include <gtest/gtest.h>

#include "core/interface_texts.h"
#include "core/language.h"
#include "platform/services/journal.h"
#include "platform/strings/strings.h"
#include "platform/time/clock.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

// Runs the interface-text check over small content folders and gettext catalogues and looks for
// expected lines in its errors, warnings and notes. Messages come from labels marked for
// translation, from overrides of such labels in included templates, and from the table of code
// messages. The first test gives the languages different catalogues, so each shows a different
// result; the second has no catalogues. Catalogue files are written before the Strings object is
// created over their folder.
bool mentions(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

std::string catalogue(const std::string& entries) {
    return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
           "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n" +
           entries;
}

/// Entries for every code message, with `shown` as each translation ("" = the English).
std::string codeEntries(const std::string& suffix) {
    std::string out;
    for (const auto& m : kCodeMessages) {
        // In a PO entry the context line has to come before the msgid it qualifies.
        if (!m.context.empty()) out += "msgctxt \"" + std::string(m.context) + "\"\n";
        out += "msgid \"" + std::string(m.id) + "\"\n";
        const std::string t = std::string(m.id) + suffix;
        if (m.idPlural.empty())
            out += "msgstr \"" + t + "\"\n\n";
        else
            out += "msgid_plural \"" + std::string(m.idPlural) + "\"\nmsgstr[0] \"" + t +
                   "\"\nmsgstr[1] \"" + t + "\"\n\n";
    }
    return out;
}

TEST(InterfaceTexts, ValidateReportsWhatEachCatalogueLacks) {
    TempDir content;
    // "Name Only" is not marked for translation. "Nowhere" replaces the text of the template's
    // Card label, which is marked, so it counts as a message although the override itself carries
    // no mark.
    content.write("levels/x/x.json", R"({"name": "X", "components": [
        {"type": "TextLabel", "text": "Play", "translate": true},
        {"type": "TextLabel", "text": "Name Only"}],
      "children": [{"include": "templates/T.json",
        "overrides": {"Card": {"TextLabel": {"text": "Nowhere"}}}}]})");
    content.write("templates/T.json", R"({"name": "T", "children": [{"name": "Card",
        "components": [{"type": "TextLabel", "text": "Logo", "translate": true}]}]})");
    content.write("strings/messages.pot",
                  "msgid \"\"\nmsgstr \"\"\n\n#. untranslatable\nmsgid \"Logo\"\nmsgstr \"\"\n");
    for (std::string_view code : kLanguageCodes) {
        const std::string c(code);
        // These two are left out on purpose: FR gets a malformed file below and TR gets none.
        if (c == "FR" || c == "TR") continue;
        const bool english = c == "EN";
        // The catalogues differ by design: EN and DE give "Play" unchanged, the others a text of
        // their own, and JP lacks the code messages.
        content.write("strings/" + c + ".po",
                      catalogue("msgid \"Play\"\nmsgstr \"" +
                                std::string(english || c == "DE" ? "Play" : "P-" + c) +
                                "\"\n\nmsgid \"Logo\"\nmsgstr \"Logo\"\n\n" +
                                (c == "JP" ? "" : codeEntries(english ? "" : " " + c))));
    }
    // The msgid has no closing quote, so the string runs into the end of its line.
    content.write("strings/FR.po", catalogue("msgid \"Play\nmsgstr \"Jouer\"\n"));
    Clock clock;
    Journal journal{clock};
    Log log{journal};
    log.setQuiet(true);
    Strings strings(log, content.path() / "strings");
    const auto r = validateInterfaceTexts(content.path(), strings);

    EXPECT_TRUE(mentions(r.errors, "levels/x/x.json: /children/0/overrides/Card/TextLabel/text: "
                                   "message \"Nowhere\" is in no catalogue"));
    EXPECT_FALSE(mentions(r.errors, "Name Only")); // not translated: no message
    EXPECT_TRUE(mentions(r.errors, "strings/FR.po:7: end-of-line within string"));
    EXPECT_TRUE(mentions(r.errors, "strings/TR.po: no such catalogue"));
    const std::size_t all = 3 + std::size(kCodeMessages); // Play, Logo, Nowhere, code
    auto note = [&](const char* code, std::size_t n) {
        return "strings " + std::string(code) + ": " + std::to_string(n) + " of " +
               std::to_string(all) + " interface texts translated";
    };
    // Everything but "Nowhere" is found. In English a text equal to its msgid still counts as
    // translated.
    EXPECT_TRUE(mentions(r.notes, note("EN", all - 1)));
    EXPECT_TRUE(mentions(r.notes, note("ES", all - 1)));
    // "Play" and "Logo"; the code messages were left out of this catalogue.
    EXPECT_TRUE(mentions(r.notes, note("JP", 2)));
    // A file that fails to parse contributes nothing, not even entries that could be read.
    EXPECT_TRUE(mentions(r.notes, note("FR", 0)));
    EXPECT_TRUE(mentions(r.warnings, "strings/DE.po: \"Play\" is its English text"));
    EXPECT_FALSE(mentions(r.warnings, "\"Logo\"")); // marked untranslatable in the template
    // English is exempt from the warning that DE gets for the same unchanged "Play".
    EXPECT_FALSE(mentions(r.warnings, "strings/EN.po"));
    EXPECT_TRUE(mentions(r.warnings, "message \"Play\" is not in strings/messages.pot"));
    EXPECT_FALSE(mentions(r.warnings, "message \"Logo\" is not in"));
}

TEST(InterfaceTexts, ContentWithoutCataloguesOnlyWantsItsTranslatedLabels) {
    TempDir content;
    content.write("scenes/S.json", R"({"objects": [{"name": "A", "components": [
        {"type": "TextLabel", "text": "Plain"}]}]})");
    Clock clock;
    Journal journal{clock};
    Log log{journal};
    log.setQuiet(true);
    Strings strings(log, content.path() / "strings");
    // With no catalogues and no translated label there is nothing to report: neither the absent
    // files nor the code messages count as errors here.
    EXPECT_TRUE(validateInterfaceTexts(content.path(), strings).errors.empty());
    // Only the mark is new in kind: once a label asks for translation, the same empty Strings
    // object leads to an error with the label's JSON path.
    content.write("scenes/S.json", R"({"objects": [{"name": "A", "components": [
        {"type": "TextLabel", "text": "Play", "translate": true}]}]})");
    const auto r = validateInterfaceTexts(content.path(), strings);
    EXPECT_TRUE(
        mentions(r.errors, "scenes/S.json: /objects/0/components/0/text: message \"Play\""));
}

} // namespace
} // namespace pp::test
