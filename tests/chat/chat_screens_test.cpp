// What the player sees of the messenger level, in the real game on tall and standard
// phones, in English and in the languages with the longest or tallest text: every bubble
// holds its text with room around it, an answer's text keeps clear of its tick or cross,
// the typing dots never cover the last message, the top bar stays on the screen, and the
// win card has its trophy and button. Each case saves its screenshots under "screens/" of
// the test's folder in the build (CTest runs each test there), for a person to look over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "chat/chat_panel.h"
#include "chat/dialogue_parser.h"
#include "chat/typing_dots.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "support/game_session.h"
#include "support/images.h"

namespace pp::test {
namespace {

struct Box {
    Vec2 min, max;
    bool overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

Box screenBox(UiRect& r) {
    const auto c = r.screenCorners();
    Box b{c[0], c[0]};
    for (const Vec2& p : c) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

/// Where a label's laid-out text is drawn, in screen pixels (no rotation on these screens).
Box textBox(TextLabel& label) {
    UiRect& r = *label.object().getComponent<UiRect>();
    const Box rect = screenBox(r);
    const Vec2 lo = r.localMin(), hi = r.localMax();
    const TextLabel::Bounds t = label.textBounds();
    auto at = [&](Vec2 p) {
        return Vec2{rect.min.x + (p.x - lo.x) / (hi.x - lo.x) * (rect.max.x - rect.min.x),
                    rect.min.y + (p.y - lo.y) / (hi.y - lo.y) * (rect.max.y - rect.min.y)};
    };
    const Vec2 a = at(t.min), b = at(t.max);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

struct ChatScreen {
    const char* lang;
    int height;
};

class ChatScreens : public ::testing::TestWithParam<ChatScreen> {
protected:
    std::unique_ptr<GameSession> game;
    DialogueParser* chat = nullptr;

    void SetUp() override {
        EngineOptions o;
        o.screen = {1080, GetParam().height};
        game = std::make_unique<GameSession>(o);
        game->settings().setString("Language", GetParam().lang);
        game->settings().setInt("LanguageSettings", 1); // past the first-start choice
        game->settings().setInt("currentLevel", 2);     // the first chat level of the list
        game->start();
        game->step(2);
        chat = game->engine().scene().findComponent<DialogueParser>();
        ASSERT_NE(chat, nullptr);
        ASSERT_NE(chat->WCP.get(), nullptr);
        ASSERT_TRUE(game->stepUntil([&] { return chat->WCP->messageCount() > 0; }));
        game->step(2);
    }
    std::string name(const std::string& what) const {
        return std::string("chat_") + GetParam().lang + "_1080x" +
               std::to_string(GetParam().height) + "_" + what + ".png";
    }
    void shot(const std::string& what) {
        game->run("screenshot " + (shotsFolder() / name(what)).string());
    }
    float scale() { return float(game->engine().options().screen.y) / 1920.f; }

    /// Every shown bubble holds its text with at least `margin` pixels on each side.
    void expectBubblesHoldTheirText(float margin) {
        LoopingList& list = *chat->WCP->list();
        for (int i = 0; i < list.cellCount(); ++i) {
            auto* cell = list.cell(i)->getComponent<ChatElement>();
            ASSERT_NE(cell, nullptr);
            const Box bubble = screenBox(*cell->backGround->object().getComponent<UiRect>());
            const Box text = textBox(*cell->text);
            SCOPED_TRACE(cell->text->text);
            EXPECT_GE(text.min.x - bubble.min.x, margin);
            EXPECT_GE(bubble.max.x - text.max.x, margin);
            EXPECT_GE(text.min.y - bubble.min.y, margin) << "the last line below the bubble";
            EXPECT_GE(bubble.max.y - text.max.y, margin);
        }
    }
    /// The answers on offer; each one's text ends clear of its tick or cross.
    int expectAnswersClearOfTheirIcons() {
        GameObject& buttons = *chat->buttonContainer;
        int shown = 0;
        for (std::size_t i = 0; i < buttons.childCount(); ++i) {
            GameObject& b = *buttons.child(i);
            if (b.destroyRequested()) continue;
            ++shown;
            TextLabel& label = *b.findChild("Label")->getComponent<TextLabel>();
            const Box text = textBox(label);
            for (const char* icon : {"Tick", "Cross"}) {
                GameObject* o = b.findChild(icon);
                if (!o || !o->activeSelf()) continue;
                SCOPED_TRACE(label.text);
                EXPECT_FALSE(text.overlaps(screenBox(*o->getComponent<UiRect>())));
                EXPECT_GE(screenBox(*o->getComponent<UiRect>()).min.x - text.max.x, 4);
            }
        }
        return shown;
    }
};

TEST_P(ChatScreens, BubblesAnswersTypingAndTheWinCard) {
    const float s = scale() * 0.9f; // canvas units to pixels, at most
    expectBubblesHoldTheirText(12 * s);
    ASSERT_GT(expectAnswersClearOfTheirIcons(), 0);
    shot("answers");

    // the top bar keeps to the screen
    const float w = float(game->engine().options().screen.x);
    for (const char* part : {"/Canvas/TopBar/FollowerDisplay", "/Canvas/TopBar/SettingsButton"}) {
        const auto a = game->run(std::string("screen ") + part);
        EXPECT_GE(a["min"][0].get<float>(), 0) << part;
        EXPECT_LE(a["max"][0].get<float>(), w) << part;
    }

    // a chat long enough to fill the list, an answer, then the contact types: the dots
    // stand below the newest message
    for (int i = 0; i < 6; ++i)
        chat->WCP->AddChatAndUpdate(i % 2 == 0, "An earlier message, number " + std::to_string(i),
                                    0);
    game->step(2);
    GameObject& first = *chat->buttonContainer->child(0);
    game->run("tap " + first.path());
    ASSERT_TRUE(game->stepUntil([&] { return chat->typing->activeInHierarchy(); }));
    game->step(2);
    LoopingList& list = *chat->WCP->list();
    auto* last = list.cell(list.cellCount() - 1)->getComponent<ChatElement>();
    const Box dots = screenBox(*chat->typing->getComponent<UiRect>());
    EXPECT_FALSE(dots.overlaps(screenBox(*last->backGround->object().getComponent<UiRect>())))
        << "the typing dots cover \"" << last->text->text << "\"";
    shot("typing");
    ASSERT_TRUE(game->stepUntil([&] { return !chat->typing->activeInHierarchy(); }));
    game->step(2);
    expectBubblesHoldTheirText(12 * s);

    // the win card: trophy, title and the way on
    chat->Win();
    ASSERT_TRUE(game->stepUntil([&] { return chat->winLoosePanel->activeInHierarchy(); }));
    game->step(60);
    GameObject& card = *chat->winLoosePanel->findChild("Card");
    EXPECT_TRUE(card.findChild("Trophy")->activeInHierarchy());
    EXPECT_TRUE(card.findChild("Continue")->activeInHierarchy());
    EXPECT_NEAR(card.findChild("Continue")->localScale().x, 1, 1e-3) << "grown into view";
    shot("win");
}

INSTANTIATE_TEST_SUITE_P(Phones, ChatScreens,
                         ::testing::Values(ChatScreen{"EN", 1920}, ChatScreen{"EN", 2340},
                                           ChatScreen{"DE", 1920}, ChatScreen{"DE", 2340},
                                           ChatScreen{"JP", 1920}),
                         [](const auto& info) {
                             return std::string(info.param.lang) + "_" +
                                    std::to_string(info.param.height);
                         });

} // namespace
} // namespace pp::test
