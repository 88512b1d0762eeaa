// The game's stored keys and rule numbers, written once: every key of the settings store
// the game reads or writes (its type and the module that owns it), and the numbers of the
// level flow's rules (the chat series, the special-level positions, the follower steps).
// Code names a key or a rule number only through this table.
//
// Stored counters may hold anything a tampered or old store holds; every step of one goes
// through `saturatingAdd`, so a counter at the int limits stays there instead of wrapping.
#pragma once

#include <array>
#include <limits>
#include <string_view>

#include "platform/settings/settings.h"

namespace pp {

/// One key of the settings store.
struct StoredKey {
    std::string_view name;
    SettingType type;
    std::string_view owner;   // the module that writes it
    std::string_view meaning; // what it holds, and how a value outside its range reads
};

namespace keys {
inline constexpr std::string_view currentLevel = "currentLevel";
inline constexpr std::string_view currentLevelText = "currentLevelText";
inline constexpr std::string_view currentFollowers = "currentFollowers";
inline constexpr std::string_view rated = "rated";
inline constexpr std::string_view chatMaster = "chatMaster";
inline constexpr std::string_view messengerLevel = "messengerLevel";
inline constexpr std::string_view language = "Language";
inline constexpr std::string_view languageSettings = "LanguageSettings";
inline constexpr std::string_view current2048 = "current2048";
inline constexpr std::string_view currentLock = "currentLock";
inline constexpr std::string_view basketLevel = "BasketLevel";
inline constexpr std::string_view cleanLevel = "cleanLevel";
inline constexpr std::string_view giftDay = "giftDay";
inline constexpr std::string_view soundOn = "SoundOn";
inline constexpr std::string_view musicOn = "MusicOn";
inline constexpr std::string_view vibrationOn = "VibrationOn";
inline constexpr std::string_view popcornLevel = "PopcornLevel";
inline constexpr std::string_view matchLevel = "MatchLevel";
inline constexpr std::string_view repairLevel = "RepairLevel";
inline constexpr std::string_view currentMaze = "currentMaze";
inline constexpr std::string_view pinLevel = "PinLevel";
inline constexpr std::string_view currentMathLevel = "currentMathLevel";
inline constexpr std::string_view snakeLevel = "SnakeLevel";
inline constexpr std::string_view snakeTutorial = "SnakeTutorial";
inline constexpr std::string_view quizStep = "QuizStep";
inline constexpr std::string_view breakMobileLevel = "BreakMobileLevel";
inline constexpr std::string_view cutLevel = "CutLevel";
inline constexpr std::string_view currentRequirements = "currentRequirements";
inline constexpr std::string_view mailLevel = "MailLevel";
inline constexpr std::string_view sorterLevel = "SorterLevel";
inline constexpr std::string_view sTutorial = "sTutorial";
} // namespace keys

inline constexpr std::array kStoredKeys{
    StoredKey{keys::currentLevel, SettingType::Int, "core/GameManager",
              "list position of the level to play; outside the list reads as 0"},
    StoredKey{keys::currentLevelText, SettingType::Int, "core/GameManager",
              "levels completed (the level number shown is one more); never wraps, a "
              "negative value reads as 0"},
    StoredKey{keys::currentFollowers, SettingType::Int, "core/Followers",
              "the follower counter; no lower bound"},
    StoredKey{keys::rated, SettingType::Int, "core/GameManager",
              "1 once the rating panel has been shown"},
    StoredKey{keys::chatMaster, SettingType::Int, "core/GameManager, chat/DialogueParser",
              "1 once the chat-master panel has been shown"},
    StoredKey{keys::messengerLevel, SettingType::Int, "chat/DialogueParser",
              "the conversation to play; negative reads as 0, past the list as 0"},
    StoredKey{keys::language, SettingType::String, "core/language",
              "the player's language code; anything else reads as English"},
    StoredKey{keys::languageSettings, SettingType::Int, "core/language",
              "1 once the first-start language rule has run"},
    StoredKey{keys::current2048, SettingType::Int, "minigames/grid/board",
              "index into the board's goals; brought into the list when read"},
    StoredKey{keys::currentLock, SettingType::Int, "minigames/grid/lock",
              "index into the lock's patterns; negative reads as 0, past the end a random one"},
    StoredKey{keys::basketLevel, SettingType::Int, "minigames/physics/basket",
              "the basket variant; negative reads as 0, past the last but one as 0"},
    StoredKey{keys::cleanLevel, SettingType::Int, "minigames/repair/clean",
              "the phone to clean; outside the list reads as 0"},
    StoredKey{keys::giftDay, SettingType::Int, "core/DailyGift",
              "the calendar day the gift was last taken; any other day offers it again"},
    StoredKey{keys::soundOn, SettingType::Int, "core/SettingsSwitches",
              "0: sound effects off; missing, any other number or another type reads as on"},
    StoredKey{keys::musicOn, SettingType::Int, "core/SettingsSwitches",
              "0: music off; missing, any other number or another type reads as on"},
    StoredKey{keys::vibrationOn, SettingType::Int, "core/SettingsSwitches",
              "0: vibration off; missing, any other number or another type reads as on"},
    StoredKey{keys::popcornLevel, SettingType::Int, "minigames/physics/popcorn",
              "the popcorn variant; negative reads as 0, past the last but one as 0"},
    StoredKey{keys::matchLevel, SettingType::Int, "minigames/physics/match",
              "the love-ball variant; negative reads as 0, past the last a random one"},
    StoredKey{keys::repairLevel, SettingType::Int, "minigames/repair/repair",
              "the repair variant; negative reads as 0, past the last as the last"},
    StoredKey{keys::currentMaze, SettingType::Int, "minigames/physics/line",
              "the cable maze; negative reads as 0, past the end a random one (kept)"},
    StoredKey{keys::pinLevel, SettingType::Int, "minigames/physics/pins",
              "the pin puzzle; negative reads as 0, past the end a random one (kept)"},
    StoredKey{keys::currentMathLevel, SettingType::Int, "minigames/phone/calculator",
              "index of the calculator's next problem; negative reads as 0, past the end a "
              "random one"},
    StoredKey{keys::snakeLevel, SettingType::Int, "minigames/phone/snake",
              "the snake's length to reach; read into the authored range (0, missing or "
              "negative as its minimum)"},
    StoredKey{keys::snakeTutorial, SettingType::Int, "minigames/phone/snake",
              "1 once the first food is eaten: the hints stay hidden"},
    StoredKey{keys::quizStep, SettingType::Int, "minigames/phone/logo_quiz",
              "the next logo of the quiz; negative reads as 0, past the list as 0"},
    StoredKey{keys::breakMobileLevel, SettingType::Int, "minigames/repair/break",
              "break wins counted, without bound; negative reads as 0, past the list a "
              "random phone is shown"},
    StoredKey{keys::cutLevel, SettingType::Int, "minigames/repair/cut",
              "the phone to cut; outside the list reads as 0"},
    StoredKey{keys::currentRequirements, SettingType::Int, "minigames/phone/swipe",
              "the profile swipe's requirement set; negative or past the list reads as 0"},
    StoredKey{keys::mailLevel, SettingType::Int, "minigames/phone/mail",
              "the inbox size; negative reads as 0, past the list as the last entry"},
    StoredKey{keys::sorterLevel, SettingType::Int, "minigames/phone/sorter",
              "the home screen to restore; outside the list reads as 0"},
    StoredKey{keys::sTutorial, SettingType::Int, "minigames/phone/sorter",
              "the sorter's drag hint: 0 not shown yet, 1 shown, 2 dismissed"},
};

namespace rules {
/// Conversations in the chat series: winning the last one completes it.
inline constexpr int kChatSeriesLength = 58;
/// The "messengerLevel" given with the chat-master panel: the series' last conversation.
inline constexpr int kChatMasterConversation = kChatSeriesLength - 1;
/// Completed levels past which the chat-master panel opens at a start.
inline constexpr int kChatMasterAfterLevels = 160;
/// "currentLevelText" values, reached by a win, that offer the special level.
inline constexpr std::array kSpecialLevelAt{5, 11, 17};
/// The list position whose win asks for a rating.
inline constexpr int kRatingPosition = 1;
/// Follower change for a won and a lost level.
inline constexpr int kFollowersForWin = 10;
inline constexpr int kFollowersForLoss = -10;

constexpr bool isSpecialLevel(int levelText) {
    for (int at : kSpecialLevelAt)
        if (at == levelText) return true;
    return false;
}
} // namespace rules

/// a + b, held at the int limits instead of overflowing.
constexpr int saturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

} // namespace pp
