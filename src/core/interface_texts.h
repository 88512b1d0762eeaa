// The interface texts: every message code shows (kCodeMessages, beside the labels content
// marks "translate": true), and validate's check that each has its entry in the sixteen
// catalogues of content/strings/.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pp {

class Strings;

struct CodeMessage {
    std::string_view id;       // msgid, as the code passes it
    std::string_view context;  // msgctxt
    std::string_view idPlural; // msgid_plural; "" = none
    std::string_view shownBy;  // the code that shows it
};

/// Every message the game's code shows through TextLabel::showMessage.
inline constexpr CodeMessage kCodeMessages[] = {
    {"Level %d", "", "", "core/LevelNumberLabel"},
    {"Level %d Completed", "", "", "core/ShowLevel"},
    {"+%d", "followers gained", "+%d", "core/Followers"},
    {"The level list is empty: there is no level to play.", "", "", "core/GameManager"},
    {"This level could not be loaded. Skip it to play on.", "", "", "core/GameManager"},
    {"Clean %d%%", "", "", "minigames/repair/clean/DirtyPhone"},
    {"Repeat Pattern", "", "", "minigames/grid/lock/Lock"},
    {"Phone Unlocked", "", "", "minigames/grid/lock/Lock"},
    {"You Win", "", "", "chat/DialogueParser"},
    {"It is a Match !", "match", "", "minigames/physics/match/MatchManager"},
    {"Tea Time", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Cactoo", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Rainy Day", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Rocketta", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Snail Mail", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Lightkeep", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Kite Day", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Foxtrail", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Sail Away", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Pineapplet", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Sour Lemon", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Shroomy", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Busy Bee", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Anchorly", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Paper Boat", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Pengloo", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Cherry Pick", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Balloonia", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Moon Nap", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Acornet", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Whiskers", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Brollyo", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Two Wheels", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Owlarm", "logo_quiz", "", "minigames/phone/logo_quiz/LogoQuiz"},
    {"Woman", "swipe", "", "minigames/phone/swipe/SwipeManager"},
    {"Man", "swipe", "", "minigames/phone/swipe/SwipeManager"},
    {"Brown", "swipe", "", "minigames/phone/swipe/SwipeManager"},
    {"Black", "swipe", "", "minigames/phone/swipe/SwipeManager"},
    {"Blonde", "swipe", "", "minigames/phone/swipe/SwipeManager"},
    {"White", "swipe", "", "minigames/phone/swipe/SwipeManager"},
    {"Any", "swipe", "", "minigames/phone/swipe/SwipeManager"},
    {"Anywhere", "swipe", "", "minigames/phone/swipe/SwipeManager"},
    {"Put each app back in its place", "sorter", "", "minigames/phone/sorter/Sorter"},
    {"Good Job!", "sorter", "", "minigames/phone/sorter/Sorter"},
};

struct InterfaceTextReport {
    std::vector<std::string> errors, warnings, notes;
};

/// Checks the messages named by content (TextLabels with "translate": true, and texts
/// that overrides give them) and by code against every catalogue: a message in no
/// catalogue is an error at its file and JSON path; a catalogue that is missing or does
/// not read is an error; a translation equal to its English text is a warning unless the
/// entry (here or in messages.pot) is marked untranslatable; notes give each language's
/// completeness.
InterfaceTextReport validateInterfaceTexts(const std::filesystem::path& contentDir,
                                           Strings& strings);

} // namespace pp
