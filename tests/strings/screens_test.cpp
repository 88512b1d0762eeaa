// The interface in each of the sixteen languages, as the player sees it at 1080x1920: the
// main screen, the settings, special-level, rating and chat-master panels, the win and lost
// cards (the board's own lost card too), and a level of each kind. Each language saves its
// screenshots under "screens/" of the test's folder in the build (CTest runs each test
// there), for a person to look over; the test checks that every panel was shown and that
// the shown texts are the language's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/language.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/text_label.h"
#include "support/game_session.h"
#include "support/images.h"

namespace pp::test {
namespace {

class LanguageScreens : public ::testing::TestWithParam<std::string_view> {
protected:
    std::unique_ptr<GameSession> game;

    void SetUp() override {
        EngineOptions o;
        o.screen = {1080, 1920};
        game = std::make_unique<GameSession>(o);
        game->settings().setString("Language", std::string(GetParam()));
        game->settings().setInt("LanguageSettings", 1); // past the first-start choice
        game->start();
    }
    /// Plays the level at `position` of the list from a fresh load.
    void play(int position) {
        game->settings().setInt("currentLevel", position);
        game->run("load MainScene");
        game->step(2);
        game->step(40);
    }
    void shot(const std::string& what) {
        game->run("screenshot " +
                  (shotsFolder() / (std::string(GetParam()) + "_" + what + ".png")).string());
    }
    bool shown(const std::string& path) {
        const auto a = game->tryRun("get " + path);
        return a.value("ok", false) && a["object"]["activeInHierarchy"].get<bool>();
    }
    /// What the label at `path` draws.
    std::string textAt(const std::string& path) {
        GameObject* o = game->engine().scene().findByPath(path);
        TextLabel* label = o ? o->getComponent<TextLabel>() : nullptr;
        return label ? label->shownText() : std::string();
    }
};

TEST_P(LanguageScreens, EveryPanelAndKind) {
    const bool english = GetParam() == "EN";
    const std::vector<std::string> levels = authoredLevelList();
    auto positionOf = [&](std::string_view name) {
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (levels[i] == "Levels/" + std::string(name)) return int(i);
        ADD_FAILURE() << name << " is not in the level list";
        return 0;
    };

    play(positionOf("Lock1"));
    shot("main_lock");
    EXPECT_EQ(textAt("/Canvas/SkipButton/Label") == "Skip", english);

    game->run("call /Managers GameManager openSettings");
    game->step(30);
    EXPECT_TRUE(shown("/Overlay/Settings"));
    EXPECT_EQ(textAt("/Overlay/Settings/Card/Title") == "Settings", english);
    shot("settings");
    game->run("call /Managers GameManager closeSettings");
    game->step(30);

    game->run("call /Managers GameManager openSpecialLevel");
    game->step(40);
    EXPECT_TRUE(shown("/Overlay/SpecialLevel"));
    shot("special_level");
    game->run("call /Overlay/SpecialLevel AnimClose close");
    game->step(40);

    play(positionOf("Clean"));
    shot("level_clean");
    game->run("call /Levels/Clean CleanMobile Win");
    game->step(40);
    const std::string rating = "/" + authoredGameManager()["rating"].get<std::string>();
    EXPECT_TRUE(shown(rating));
    shot("rating");

    play(positionOf("Chat"));
    game->step(60); // the first messages arrive
    shot("level_chat");
    game->run("call /Levels/Chat DialogueParser Lost");
    EXPECT_TRUE(game->stepUntil([&] { return shown("/Levels/Chat/UI/LostScreen"); }, 300));
    game->step(40);
    shot("lost");

    play(positionOf("Board1"));
    shot("level_board");
    // the board's own lost card: the shared one with its subtitle and "Next Level"
    game->run("active /Levels/Board1/UI/LostScreen true");
    game->step(40);
    EXPECT_EQ(textAt("/Levels/Board1/UI/LostScreen/Card/Next/Label") == "Next Level", english);
    shot("lost_board");
    play(positionOf("Basket"));
    shot("level_basket");
    game->run("call /Levels/Basket/Game Basket Win");
    EXPECT_TRUE(game->stepUntil([&] { return shown("/Levels/Basket/UI/WinScreen"); }, 300));
    game->step(120); // the followers gained have flown to the counter
    shot("win");
    play(positionOf("Match1"));
    EXPECT_EQ(textAt("/Levels/Match1/UI/Title") == "Bring the two balls together", english);
    shot("level_match");

    // past the levels that call for the chat-master panel at a start
    game->settings().setInt("currentLevelText", 161);
    play(positionOf("Lock1"));
    EXPECT_TRUE(shown("/Overlay/ChatMaster"));
    shot("chat_master");
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageScreens, ::testing::ValuesIn(kLanguageCodes),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace pp::test
