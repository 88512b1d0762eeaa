// The inbox: where a release deletes, the smallest inbox, a work mail deleted, one outcome
// per level, and the level key outside its list.
#include <gtest/gtest.h>

#include "players/mail/mail_player.h"
#include "support/game_session.h"

namespace pp::test {
namespace {

const std::string kLevel = "/Levels/Mail1";

// Gives the index that "currentLevel" stores. The list has no leading slash, so one is added
// before comparing; -1 means that no level has this path.
int listPosition(const std::string& path) {
    const auto levels = authoredLevelList();
    for (std::size_t i = 0; i < levels.size(); ++i)
        if ("/" + levels[i] == path) return int(i);
    return -1;
}

// Each instance is a whole new game on the mail level. The inbox size is stored before start(),
// and two steps run so that the inbox can be read straight away.
struct MailGame {
    GameSession game;
    explicit MailGame(int mailLevel = 0) {
        game.settings().setInt("currentLevel", listPosition(kLevel));
        game.settings().setInt("MailLevel", mailLevel);
        game.settings().setInt("rated", 1);
        game.start();
        game.step(2);
    }
    GameSession::Json manager() { return game.fields(kLevel, "MailManager"); }
    bool shown(const std::string& path) {
        return game.run("get " + kLevel + path)["object"]["activeInHierarchy"].get<bool>();
    }
    // Returns the first match in the order of the inbox, or an empty path if there is none.
    std::string firstMail(bool work) {
        for (const auto& m : inboxMails(game, kLevel))
            if (m.work == work) return m.path;
        return "";
    }
};

TEST(Mail, AReleaseAtEitherEdgeDeletesAndInsideItSlidesBack) {
    struct Case {
        float x;
        bool deletes;
    } cases[] = {{80, true}, {80.5f, false}, {399.5f, false}, {400, true}};
    // Both edges belong to the deleting side: 80 and 400 delete, while 80.5 and 399.5, half a unit
    // further in, slide back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        MailGame m;
        const std::string mail = m.firstMail(false);
        ASSERT_FALSE(mail.empty());
        // The resting x is noted before the drag, as the value a kept mail must return to.
        const float rest = m.game.fields(mail, "UiRect")["anchoredPosition"][0].get<float>();
        auto [x, y] = m.game.screenPoint(mail);
        // The pointer goes 60 pixels out and back, so a drag is under way although the pointer
        // ends where it began.
        m.game.run("pointer down " + std::to_string(x) + " " + std::to_string(y));
        m.game.step();
        m.game.run("pointer move " + std::to_string(x + 60) + " " + std::to_string(y));
        m.game.step();
        m.game.run("pointer move " + std::to_string(x) + " " + std::to_string(y));
        m.game.step();
        // the drag left the mail where it was: put it on the edge case, then let go
        m.game.run("set " + mail + " UiRect anchoredPosition [" + std::to_string(c.x) + ", 0]");
        // The release is at the pointer's last position, so it adds no movement and the x set
        // above decides.
        m.game.run("pointer up " + std::to_string(x) + " " + std::to_string(y));
        m.game.step(12);
        // A deleted mail makes "get" fail, which is an expected answer here; tryRun() hands that
        // back, and a reply without "ok" also counts as gone.
        const bool gone = !m.game.tryRun("get " + mail).value("ok", false);
        EXPECT_EQ(gone, c.deletes);
        if (!gone)
            EXPECT_FLOAT_EQ(m.game.fields(mail, "UiRect")["anchoredPosition"][0].get<float>(),
                            rest);
    }
}

TEST(Mail, TheSmallestInboxIsOneWorkMailAndOneToDeleteWhichWins) {
    MailGame m(0);
    const auto mails = inboxMails(m.game, kLevel);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_TRUE(mails[0].work) << "the inbox opens with a work mail";
    EXPECT_FALSE(mails[1].work);
    // The sign gives the direction: positive slides to the right, negative to the left.
    slideMail(m.game, mails[1].path, 300); // to the right this time
    EXPECT_EQ(m.manager()["numberOfOther"], 0);
    EXPECT_TRUE(m.game.stepUntil([&] { return m.shown("/UI/WinScreen"); }, 120));
    // The win moves the stored inbox size on from 0 to 1.
    EXPECT_EQ(m.game.storedInt("MailLevel"), 1);
    EXPECT_EQ(m.game.storedInt("currentLevelText"), 1);
}

TEST(Mail, DeletingAWorkMailLosesAndStillRemovesItsRow) {
    MailGame m(2);
    const std::string work = m.firstMail(true);
    // The rows are counted afresh at each call, so the same lambda serves before and after the
    // deletion.
    auto rows = [&] { return m.game.run("find type DeleteMailBackground")["ids"].size(); };
    const std::size_t before = rows();
    slideMail(m.game, work, -300);
    EXPECT_EQ(rows(), before - 1) << "the row closed and went";
    EXPECT_TRUE(m.game.stepUntil([&] { return m.shown("/UI/LostScreen"); }, 120));
    EXPECT_EQ(journalCount(m.game, "publisher", "levelFailed"), 1);
    EXPECT_EQ(m.game.storedInt("MailLevel"), 2) << "a loss keeps the inbox size";
    EXPECT_EQ(m.game.storedInt("currentLevelText"), 0);
}

TEST(Mail, AfterTheWinAWorkMailDecidesNothing) {
    MailGame m(0);
    slideMail(m.game, m.firstMail(false), -300);
    // The level must already be decided here; otherwise deleting the work mail would rightly lose
    // it.
    ASSERT_TRUE(m.manager()["decided"].get<bool>());
    const std::string work = m.firstMail(true);
    slideMail(m.game, work, -300);
    EXPECT_TRUE(m.game.run("get " + work)["ok"].get<bool>()) << "it slid back";
    // Six seconds pass, so a lost screen that came late would be seen too.
    m.game.step(30, 0.2f);
    EXPECT_TRUE(m.shown("/UI/WinScreen"));
    EXPECT_FALSE(m.shown("/UI/LostScreen"));
    EXPECT_EQ(journalCount(m.game, "publisher", "levelFailed"), 0);
    EXPECT_EQ(m.game.storedInt("currentFollowers"), 10);
}

TEST(Mail, TheStoredInboxSizeOutsideTheListIsBroughtIn) {
    // The length is read from the level, so the cases hold when sizes are added.
    const int sizes = int(MailGame().manager()["Levels"].size());
    struct Case {
        int stored, read;
    } cases[] = {{-3, 0}, {2, 2}, {sizes - 1, sizes - 1}, {sizes + 5, sizes - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        MailGame m(c.stored);
        EXPECT_EQ(m.manager()["currentLevel"], c.read);
    }
}

} // namespace
} // namespace pp::test
