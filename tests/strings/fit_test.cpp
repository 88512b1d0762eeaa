// Every interface text fits its label in each of the sixteen languages: the shipped game's
// labels that show a catalogue message (authored "translate": true, and the labels code
// writes its messages into), each message in each language as the catalogues give it, shaped
// at the label's font and size in the label's box. A text fails when it leaves its box at the
// size the label shows it (after shrinking, for labels that shrink) or when a character has
// no glyph in the fonts. Failures are listed with language, message, box and measured size.
//
// The label's own rule decides the size: TextLabel::layOut shrinks from fontSize down to
// minFontSize until the text fits, so a shrinking label fits when its text fits at its full
// size or at its smallest. Each (text, style) is shaped once; nothing is rasterized.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chat/dialogue_parser.h"
#include "core/followers.h"
#include "core/game_manager.h"
#include "core/language.h"
#include "core/stored_keys.h"
#include "minigames/grid/lock/lock.h"
#include "minigames/phone/logo_quiz/logo_quiz.h"
#include "minigames/phone/sorter/sorter.h"
#include "minigames/phone/swipe/swipe.h"
#include "minigames/physics/match/match_manager.h"
#include "minigames/repair/clean/dirt.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/services.h"
#include "platform/strings/strings.h"
#include "platform/text/pango_shaper.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"
#include "support/game_session.h"

namespace pp::test {
namespace {

/// The shaper of the interface, each layout made once.
class OnceShaper {
public:
    const TextLayoutInfo& measure(const std::string& text, const TextStyle& s) {
        std::ostringstream key;
        key << text << '\x1f' << s.size << '\x1f' << s.bold << '\x1f' << s.wrapWidth << '\x1f'
            << s.language << '\x1f' << s.family;
        auto [it, made] = cache_.try_emplace(key.str());
        if (made) it->second = shaper_.measure(text, s);
        return it->second;
    }

private:
    PangoTextShaper shaper_;
    std::map<std::string, TextLayoutInfo> cache_;
};

/// What of a label decides how its text is laid out.
struct LabelStyle {
    float fontSize = 44, minFontSize = 24; // canvas units
    bool bold = false, wrap = true, autoShrink = false;
    std::string language, family; // "" = the interface's
    Vec2 box;                     // the rectangle, canvas units
    float scale = 1;              // screen pixels per canvas unit
};

LabelStyle styleOf(TextLabel& label) {
    const UiRect* rect = label.object().getComponent<UiRect>();
    return {label.fontSize,
            label.minFontSize,
            label.bold,
            label.wrap,
            label.autoShrink,
            label.language,
            label.family,
            rect ? rect->rectSize() : Vec2{},
            canvasScaleOf(label.object())};
}

/// The label GameManager makes on the main screen for a content fault (it has no file).
LabelStyle contentProblemLabel() {
    LabelStyle s;
    s.fontSize = 48;
    s.box = {900, 300};
    return s;
}

struct Measured {
    bool fits = false;
    float size = 0; // the font size the label shows it at, canvas units
    Vec2 text;      // the laid-out text at that size, canvas units
    int unknownGlyphs = 0;
};

Measured measure(OnceShaper& shaper, const LabelStyle& label, const std::string& text,
                 const std::string& language) {
    Measured m;
    if (text.empty()) return m;
    const float k = label.scale;
    const Vec2 box = label.box * k;
    TextStyle style;
    style.size = label.fontSize * k;
    style.bold = label.bold;
    style.wrapWidth = label.wrap ? box.x : -1;
    style.language = label.language.empty() ? language : label.language;
    if (!label.family.empty()) style.family = label.family;
    auto tooBig = [&](const TextLayoutInfo& info) {
        return info.size.y > box.y + 0.5f || info.size.x > box.x + 0.5f;
    };
    const TextLayoutInfo* info = &shaper.measure(text, style);
    m.unknownGlyphs = info->unknownGlyphs;
    const float smallest = std::max(1.f, std::min(label.minFontSize, label.fontSize) * k);
    if (tooBig(*info) && label.autoShrink && style.size > smallest) {
        style.size = smallest;
        info = &shaper.measure(text, style);
    }
    m.fits = !tooBig(*info);
    m.size = style.size / k;
    m.text = info->size / k;
    return m;
}

/// A message shown in a label: authored on it, or written into it by code.
struct Shown {
    std::string where; // the label's path
    LabelStyle style;
    Message message;
    std::string by; // "" for an authored label, else the code that writes it
};

/// Numbers code fills in, as large as play makes them: the fit is tried at the widest.
constexpr long long kLevelNumber = 999; // "Level %d"
constexpr long long kPercent = 100;     // "Clean %d%%"
constexpr long long kFollowersGained = rules::kFollowersForWin;

/// The labels code writes messages into, found through the components that write them.
std::vector<Shown> codeTexts(Scene& scene) {
    std::vector<Shown> out;
    auto add = [&](TextLabel* label, Message m, const char* by) {
        if (label) out.push_back({label->object().path(), styleOf(*label), std::move(m), by});
    };
    for (auto* c : scene.findComponents<LevelNumberLabel>(true))
        add(c->object().getComponent<TextLabel>(), {"Level %d", "", "", kLevelNumber},
            "LevelNumberLabel");
    for (auto* c : scene.findComponents<ShowLevel>(true))
        add(c->object().getComponent<TextLabel>(), {"Level %d Completed", "", "", kLevelNumber},
            "ShowLevel");
    for (auto* c : scene.findComponents<Followers>(true))
        add(c->addedFollowers.get(), {"+%d", "followers gained", "+%d", kFollowersGained},
            "Followers");
    for (auto* c : scene.findComponents<DirtyPhone>(true))
        add(c->progressText.get(), {"Clean %d%%", "", "", kPercent}, "DirtyPhone");
    for (auto* c : scene.findComponents<Lock>(true))
        for (const char* id : {"Repeat Pattern", "Phone Unlocked"})
            add(c->InfoText.get(), {id, "", "", {}}, "Lock");
    for (auto* c : scene.findComponents<SwipeManager>(true)) {
        for (const char* id : {"Woman", "Man"})
            add(c->Gender.get(), {id, "swipe", "", {}}, "SwipeManager");
        for (const char* id : {"Brown", "Black", "Blonde", "White", "Any"})
            add(c->Hair.get(), {id, "swipe", "", {}}, "SwipeManager");
        add(c->City.get(), {"Anywhere", "swipe", "", {}}, "SwipeManager");
    }
    for (auto* c : scene.findComponents<Sorter>(true))
        for (const char* id : {"Put each app back in its place", "Good Job!"})
            add(c->TaskText.get(), {id, "sorter", "", {}}, "Sorter");
    for (auto* c : scene.findComponents<DialogueParser>(true))
        add(c->winLooseText.get(), {"You Win", "", "", {}}, "DialogueParser");
    for (auto* c : scene.findComponents<MatchManager>(true))
        add(c->MatchText.get(), {"It is a Match !", "match", "", {}}, "MatchManager");
    for (auto* c : scene.findComponents<LogoQuiz>(true))
        for (const auto& button : c->buttons)
            if (button)
                for (const auto& logo : c->AppIcons)
                    add(button->getComponentInChildren<TextLabel>(true),
                        {logo.name, "logo_quiz", "", {}}, "LogoQuiz");
    for (const char* id : {"The level list is empty: there is no level to play.",
                           "This level could not be loaded. Skip it to play on."})
        out.push_back(
            {"Canvas/ContentProblem", contentProblemLabel(), {id, "", "", {}}, "GameManager"});
    return out;
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

TEST(TextFit, EveryInterfaceTextFitsItsLabelInEveryLanguage) {
    GameSession game;
    game.start();
    Scene& scene = game.engine().scene();
    Strings& strings = *game.engine().services().strings;

    std::vector<Shown> shown;
    for (TextLabel* label : scene.findComponents<TextLabel>(true))
        if (label->translate)
            shown.push_back({label->object().path(),
                             styleOf(*label),
                             {label->text, label->context, "", {}},
                             ""});
    const std::size_t authored = shown.size();
    for (Shown& s : codeTexts(scene))
        shown.push_back(std::move(s));
    ASSERT_GT(authored, 20u) << "the shipped content's translated labels were not found";
    ASSERT_GT(shown.size(), authored) << "no label of the code's messages was found";

    OnceShaper shaper;
    // one line per language, message and label style; the level list holds each level
    // file many times over
    std::vector<std::string> failures;
    std::map<std::string, int> sameFailure; // what failed -> times seen
    int tried = 0;
    for (std::string_view code : kLanguageCodes) {
        strings.setLanguage(code);
        const std::string language(code); // as the game gives it to the shaper
        for (const Shown& s : shown) {
            const std::string text = strings.text(s.message);
            const Measured m = measure(shaper, s.style, text, language);
            ++tried;
            if (m.fits && m.unknownGlyphs == 0) continue;
            std::ostringstream what;
            what << code << "  " << quoted(s.message.id) << " -> " << quoted(text) << ": box "
                 << s.style.box.x << "x" << s.style.box.y << ", text " << std::ceil(m.text.x) << "x"
                 << std::ceil(m.text.y) << " at " << m.size;
            if (s.style.autoShrink) what << " (shrinks to " << s.style.minFontSize << ")";
            if (m.unknownGlyphs) what << ", glyphs missing: " << m.unknownGlyphs;
            if (sameFailure[what.str()]++) continue;
            failures.push_back(what.str() + "  in " + s.where +
                               (s.by.empty() ? "" : " (" + s.by + ")"));
        }
    }
    std::ostringstream all;
    for (const std::string& f : failures)
        all << "\n  " << f;
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << tried
                                  << " texts do not fit their labels:" << all.str();
}

} // namespace
} // namespace pp::test
