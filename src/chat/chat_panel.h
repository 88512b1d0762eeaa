// The chat panel: a conversation shown as a vertical list of bubbles, the contact's on the
// left and the player's on the right, each with a small photo beside it. WChatPanel owns
// every message (oldest first) and hands them to the engine's LoopingList, which keeps
// only the visible cells (ChatElement) and is refilled from its end whenever a message is
// added, so the newest one comes into view. A cell sizes its bubble to its text when it is
// filled. ChatPanelConfigFile is the shared configuration asset (content/chat/): sizes,
// bubble pictures, background colour and the photo list.
//
// Units: interface (canvas) units. The configuration is one writable instance for the
// process: LayoutSetUp writes the panel's size into it, and the panel follows the first
// change it sees.
#pragma once

#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/ui/layout.h"
#include "platform/ui/looping_list.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace pp {

struct ChatPanelConfigFile {
    int photoSize = 120;
    int width = 660;  // the panel; also each cell's reserved width
    int height = 800; // the panel
    int scrollBarWidth = 10;
    SpriteRef iBallon;   // the player's bubble
    SpriteRef youBallon; // the contact's bubble
    float animateTime = 0.2f;
    Colour backgroundColor = Colour::rgba8(0xF5, 0xF6, 0xFA);
    std::vector<SpriteRef> photoSpriteList;

    static void describe(Describe<ChatPanelConfigFile>& d) {
        d.type("ChatPanelConfigFile")
            .authored("photoSize", &ChatPanelConfigFile::photoSize)
            .authored("width", &ChatPanelConfigFile::width)
            .authored("height", &ChatPanelConfigFile::height)
            .authored("scrollBarWidth", &ChatPanelConfigFile::scrollBarWidth)
            .authored("iBallon", &ChatPanelConfigFile::iBallon)
            .authored("youBallon", &ChatPanelConfigFile::youBallon)
            .authored("animateTime", &ChatPanelConfigFile::animateTime)
            .authored("backgroundColor", &ChatPanelConfigFile::backgroundColor)
            .authored("photoSpriteList", &ChatPanelConfigFile::photoSpriteList);
    }
};

/// One message. In the list's items it travels as JSON (toJson / fromJson), the
/// configuration by its asset path.
struct ChatElementInfo {
    bool left = true; // the contact's message
    std::string text;
    float bornTime = 0; // game seconds when added
    int photoId = -1;   // outside the photo list: no photo
    AssetRef<ChatPanelConfigFile> configFile;

    Json toJson() const;
    static ChatElementInfo fromJson(const Json& item, Engine& engine);
};

class WChatPanel final : public Component {
public:
    // ---- authored ----
    AssetRef<ChatPanelConfigFile> configFile;
    std::string chatElementName = "ChatCell";
    // ---- runtime ----
    int m_width = 0, m_height = 0, m_photoSize = 0, m_scrollBarWidth = 0;
    bool Once = false;
    std::vector<ChatElementInfo> m_chatElementInfoList;

    void created() override;
    void frame() override;

    void AddChatAndUpdate(bool left, const std::string& text, int photoId);
    void AddChat(bool left, const std::string& text, int photoId);
    void Rebuild();
    void Clear();
    void UpdateLayout();

    LoopingList* list() const { return m_scrollRect.get(); }
    int messageCount() const { return int(m_chatElementInfoList.size()); }

    static void describe(Describe<WChatPanel>& d) {
        d.type("WChatPanel")
            .authored("configFile", &WChatPanel::configFile)
            .authored("chatElementName", &WChatPanel::chatElementName)
            .runtime("m_width", &WChatPanel::m_width)
            .runtime("m_height", &WChatPanel::m_height)
            .runtime("m_photoSize", &WChatPanel::m_photoSize)
            .runtime("m_scrollBarWidth", &WChatPanel::m_scrollBarWidth)
            .runtime("Once", &WChatPanel::Once)
            .runtime("messages", &WChatPanel::shown_)
            .entry("Rebuild", &WChatPanel::Rebuild)
            .entry("Clear", &WChatPanel::Clear)
            .entry("UpdateLayout", &WChatPanel::UpdateLayout);
    }

private:
    bool configChanged() const;

    Ref<LoopingList> m_scrollRect;
    Ref<UiRect> listRect_, scrollBarRect_;
    Ref<UiImage> background_;
    std::size_t handed_ = 0; // messages already in the list's items
    Json shown_;             // the messages as the console sees them: [{left, text}]
};

class ChatElement final : public Component, public ListCell {
public:
    // ---- authored ----
    Ref<UiImage> backGround;
    Ref<TextLabel> text;
    Ref<GameObject> photo;
    float sidePadding = 28; // between the text and the bubble's sides
    float endPadding = 20;  // above and below the text: about half a line of body text
    float tail = 8;         // width of the bubble picture's tail, on the sender's side
    float widest = 0.7f;    // the widest bubble, as a share of the cell's reserved width
    // ---- runtime ----
    int m_textWidth = 0, m_photoSize = 0;
    float m_bornTime = 0;
    std::string m_configFile; // the configuration's asset path

    void created() override;
    void showCell(int index, const Json& item) override;

    void ScrollCellContent(const ChatElementInfo& info);
    void UpdateSize(int textWidth, int photoSize);
    /// Sizes text, bubble and cell from the text as laid out: a bubble as wide as the
    /// text's widest line (wrapping at the widest bubble) and as tall as its lines. The
    /// text's rectangle hangs from the bubble's top left corner (as the cell template
    /// anchors it), past the tail of a contact's bubble; its text is left-aligned.
    void UpdateLayout();
    /// The label's laid-out text width.
    static float GetTextWidth(TextLabel& label);

    static void describe(Describe<ChatElement>& d) {
        d.type("ChatElement")
            .authored("backGround", &ChatElement::backGround)
            .authored("text", &ChatElement::text)
            .authored("photo", &ChatElement::photo)
            .authored("sidePadding", &ChatElement::sidePadding)
            .authored("endPadding", &ChatElement::endPadding)
            .authored("tail", &ChatElement::tail)
            .authored("widest", &ChatElement::widest)
            .runtime("m_textWidth", &ChatElement::m_textWidth)
            .runtime("m_photoSize", &ChatElement::m_photoSize)
            .runtime("m_bornTime", &ChatElement::m_bornTime)
            .runtime("m_configFile", &ChatElement::m_configFile);
    }

private:
    bool left_ = true; // the message shown is the contact's (the tail on the left)
    Ref<RowLayout> m_horizontalLayoutGroup;
    Ref<UiImage> m_photoImage;
    Ref<LayoutSize> m_layoutElement;
};

} // namespace pp
