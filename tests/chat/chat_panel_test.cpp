// The chat panel and its cells, with a predictable shaper: every glyph half the font size.
#include <gtest/gtest.h>

#include "chat/chat_content.h"
#include "chat/chat_panel.h"
#include "chat/register_chat.h"
#include "platform/content/content.h"
#include "platform/ui/ui_fixture.h" // the interface tests' shaper and engine
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace pp::test {
namespace {

// Builds a panel, a looping list and a scroll bar from small inline content, then sends messages
// through the panel and measures the cells that result. Tests call `boot` first, add messages with
// AddChatAndUpdate, and run a frame before reading sizes, since layout is checked only after a
// frame. The configuration asset is shared with the panel, so a test can edit it in place.
struct ChatPanelTest : UiTest {
    // `photo` is the side of the square photo in the cell template. It sets the least height of a
    // cell, which lets a test choose whether the photo or the bubble decides it.
    void boot(float photo = 120) {
        // Two photos, so 0 and 1 are the valid indices, and the tests use -1 and 2 as missing
        // ones.
        t.content.write("chat/panel.json", panelConfig(2));
        for (int i = 0; i < 2; ++i)
            t.content.write("sprites/p" + std::to_string(i) + ".svg",
                            R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
        // The text's anchors and pivot are all at the top left, so its anchored position reads
        // directly as the offset from the bubble's top left corner, with y negative downwards.
        t.content.write("templates/Cell.json", R"({"name": "Cell", "components": [
            {"type": "UiRect", "anchorFrom": [0, 1], "anchorTo": [1, 1], "pivot": [0.5, 1]},
            {"type": "RowLayout"}, {"type": "LayoutSize"},
            {"type": "ChatElement", "backGround": "Cell/Bubble", "text": "Cell/Bubble/Text",
             "photo": "Cell/Photo"}],
          "children": [
            {"name": "Photo", "components": [{"type": "UiRect", "size": [)" +
                                                   std::to_string(photo) + ", " +
                                                   std::to_string(photo) +
                                                   R"(]}, {"type": "UiImage"}]},
            {"name": "Bubble", "components": [{"type": "UiRect"}, {"type": "UiImage"}],
             "children": [{"name": "Text", "components": [{"type": "UiRect",
                "anchorFrom": [0, 1], "anchorTo": [0, 1], "pivot": [0, 1]},
                {"type": "TextLabel", "fontSize": 20}]}]}]})");
        start();
        // The scene below names chat components such as WChatPanel, so their types are registered
        // before it is loaded.
        registerChatTypes(engine().registry());
        load(R"([{"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
          {"name": "Panel", "components": [{"type": "UiRect", "size": [660, 800]},
            {"type": "WChatPanel", "configFile": "chat/panel.json", "chatElementName": "Cell"}],
           "children": [
            {"name": "List", "components": [{"type": "UiRect"}, {"type": "UiImage"},
              {"type": "LoopingList", "scrollBar": "Canvas/Panel/Bar"}]},
            {"name": "Bar", "components": [{"type": "UiRect"}, {"type": "ScrollBar"}]}]}]}])");
        frames(1);
    }
    WChatPanel& panel() { return *find("Canvas/Panel").getComponent<WChatPanel>(); }
    // Returns the asset itself, not a copy: the configuration test changes `width` through it and
    // expects the panel to notice.
    ChatPanelConfigFile& config() {
        return *engine().content().asset<ChatPanelConfigFile>("chat/panel.json");
    }
    /// The cell showing the newest message.
    GameObject& lastCell() {
        // Needs at least one message that has been through a frame; with no cells the index would
        // be -1.
        LoopingList& list = *panel().list();
        return *list.cell(list.cellCount() - 1);
    }
    // A null `child` measures the object itself.
    Vec2 size(GameObject& o, const char* child) {
        GameObject* c = child ? o.findChild(child) : &o;
        return c->getComponent<UiRect>()->rectSize();
    }
};

TEST_F(ChatPanelTest, BubblesHugTheirLaidOutTextWithPadding) {
    // the cell's defaults: 28 at the sides, 20 above and below, a tail of 8, bubbles up to
    // 0.7 of the width: text wraps at 660 * 0.7 - 2 * 28 - 8 = 398 (39 glyphs of 10)
    struct Case {
        const char* text;
        bool left;
        float photo;
        // The cell is as high as the taller of photo and bubble. One line gives 25 + 40 = 65,
        // below the photo's 120, so 120; three lines give 75 + 40 = 115, above a photo of 60, so
        // 115.
        float textW, textH, cellH;
    } cases[] = {
        // one line of 11 glyphs; 25 high (1.25 sizes)
        {"Hello there", true, 120, 110, 25, 120},
        // two lines, the widest 39 glyphs
        {"aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff ggggggggg", false, 120, 390,
         50, 120},
        // a word longer than a line is cut at the wrapping width: three lines
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         true, 60, 390, 75, 115},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Booted again for each case because the photo size is written into the template.
        boot(c.photo);
        panel().AddChatAndUpdate(c.left, c.text, 0);
        frames(1);
        GameObject& cell = lastCell();
        GameObject& bubble = *cell.findChild("Bubble");
        // the text keeps the width it wrapped at; the bubble hugs its widest line
        EXPECT_NEAR(size(bubble, "Text").x, 398, 0.01);
        EXPECT_NEAR(size(bubble, "Text").y, c.textH, 0.01);
        // For "Hello there" this is 110 + 56 + 8 = 174; the widest case, 390 + 64 = 454, stays
        // within the limit of 660 * 0.7 = 462.
        EXPECT_NEAR(size(bubble, nullptr).x, c.textW + 2 * 28 + 8, 0.01);
        EXPECT_NEAR(size(bubble, nullptr).y, c.textH + 2 * 20, 0.01);
        EXPECT_NEAR(size(cell, nullptr).y, c.cellH, 0.01);
        // the text hangs from the bubble's top left corner, past the tail on the left
        const Vec2 at = bubble.findChild("Text")->getComponent<UiRect>()->anchoredPosition();
        // On the left the tail comes before the text, so 28 + 8 = 36; on the right it lies at the
        // far end and only the padding of 28 counts.
        EXPECT_NEAR(at.x, c.left ? 36 : 28, 0.01);
        EXPECT_NEAR(at.y, -20, 0.01);
    }
}

TEST_F(ChatPanelTest, SidesPhotosAndAMissingPhoto) {
    boot();
    // A missing photo leaves the sprite empty and tints the image instead, red on the left and
    // green on the right. A photo that is found is drawn in white.
    struct Case {
        bool left;
        int photo;
        bool sprite;
        Colour tint;
        const char* first; // the child standing on the left
    } cases[] = {{true, -1, false, {1, 0, 0, 1}, "Photo"},
                 {false, 2, false, {0, 1, 0, 1}, "Bubble"},
                 {false, 1, true, {1, 1, 1, 1}, "Bubble"},
                 {true, 0, true, {1, 1, 1, 1}, "Photo"}};
    for (const auto& c : cases) {
        panel().AddChatAndUpdate(c.left, "hi", c.photo);
        frames(1);
        GameObject& cell = lastCell();
        auto* image = cell.findChild("Photo")->getComponent<UiImage>();
        EXPECT_EQ(!image->sprite.empty(), c.sprite) << c.photo;
        EXPECT_EQ(image->colour, c.tint) << c.photo;
        // The template puts Photo first, so a message on the right needs its children reordered
        // for the row to place the bubble before the photo.
        EXPECT_EQ(cell.child(0)->name(), c.first) << c.photo;
        EXPECT_EQ(cell.findChild("Bubble")->getComponent<UiImage>()->sprite,
                  c.left ? config().youBallon : config().iBallon);
    }
    // The panel is booted once for all the cases, so their messages add up.
    EXPECT_EQ(panel().messageCount(), 4);
}

TEST_F(ChatPanelTest, AConfigurationChangeIsFollowedOnce) {
    boot();
    EXPECT_EQ(size(*panel().list()->contentObject()->parent(), nullptr).x, 660);
    // The asset is edited in place, with no call to the panel, so the change has to be picked up
    // by the next frame.
    config().width = 500;
    frames(1);
    EXPECT_TRUE(panel().Once);
    EXPECT_EQ(panel().m_width, 500);
    EXPECT_EQ(size(find("Canvas/Panel/List"), nullptr).x, 500);
    // 255 is half the new width, 250, plus half the bar's width of 10, which puts the bar just
    // outside the list's right edge.
    EXPECT_EQ(find("Canvas/Panel/Bar").getComponent<UiRect>()->anchoredPosition().x, 255);
    // `Once` is set by now, so this second change is ignored and the width stays at 500.
    config().width = 400;
    frames(1);
    EXPECT_EQ(panel().m_width, 500);
}

TEST_F(ChatPanelTest, AMessageWithoutConfigurationLeavesTheCellAsItWas) {
    boot();
    panel().AddChatAndUpdate(true, "kept", 0);
    frames(1);
    auto* cell = lastCell().getComponent<ChatElement>();
    // Only the text is filled in, and the cell is called directly, so the panel has no chance to
    // supply its configuration.
    ChatElementInfo bare;
    bare.text = "lost";
    cell->ScrollCellContent(bare);
    // The old text shows that the cell gives up before it writes any of the new message, leaving
    // only the log line as a trace.
    EXPECT_EQ(cell->text->text, "kept");
    EXPECT_NE(logText().find("Null Config File"), std::string::npos);
}

} // namespace
} // namespace pp::test
