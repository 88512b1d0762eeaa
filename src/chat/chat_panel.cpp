/*
 * Keeps the conversation's messages and turns them into list items, then into sized bubbles.
 * AddChat stores a message; Rebuild converts the new ones to JSON and has the list refill; a cell
 * reads its item back in showCell, fills its pictures and text, and ends in UpdateLayout, which
 * measures the text. The panel copies the shared configuration's sizes in created and compares
 * them in frame until the first change, which it passes on to the list, the scroll bar and the
 * cells present.
 */
#include "chat/chat_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/time/clock.h"
#include "platform/ui/layout.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace pp {

// ---- ChatElementInfo ----

Json ChatElementInfo::toJson() const {
    return Json{{"left", left},
                {"text", text},
                {"bornTime", bornTime},
                {"photoId", photoId},
                {"configFile", configFile.path}};
}

ChatElementInfo ChatElementInfo::fromJson(const Json& item, Engine& engine) {
    ChatElementInfo info;
    // An item that is not an object gives the defaults: an empty message from the contact, with no
    // photo and no configuration, which ScrollCellContent then refuses to show.
    if (!item.is_object()) return info;
    info.left = item.value("left", true);
    info.text = item.value("text", std::string());
    info.bornTime = item.value("bornTime", 0.f);
    info.photoId = item.value("photoId", -1);
    info.configFile.path = item.value("configFile", std::string());
    if (!info.configFile.path.empty())
        info.configFile.asset = engine.content().asset<ChatPanelConfigFile>(info.configFile.path);
    return info;
}

// ---- WChatPanel ----

void WChatPanel::created() {
    m_scrollRect = object().getComponentInChildren<LoopingList>(true);
    if (!m_scrollRect) {
        engine().log().line("WChatPanel \"" + object().path() +
                            "\": no LoopingList among its children; nothing is shown");
        return;
    }
    GameObject& listObject = m_scrollRect->object();
    listRect_ = listObject.getComponent<UiRect>();
    background_ = listObject.getComponent<UiImage>();
    if (m_scrollRect->scrollBar)
        scrollBarRect_ = m_scrollRect->scrollBar->object().getComponent<UiRect>();
    m_scrollRect->cellTemplate = chatElementName;
    if (!configFile) {
        engine().log().line("WChatPanel \"" + object().path() + "\": no configuration");
        return;
    }
    // These copies are what configChanged compares with. Taking them here keeps the authored sizes
    // from counting as a change in the first frame and using up Once.
    m_width = configFile->width;
    m_height = configFile->height;
    m_photoSize = configFile->photoSize;
    m_scrollBarWidth = configFile->scrollBarWidth;
    if (background_) background_->colour = configFile->backgroundColor;
    UpdateLayout();
}

bool WChatPanel::configChanged() const {
    return configFile &&
           (configFile->width != m_width || configFile->height != m_height ||
            configFile->photoSize != m_photoSize || configFile->scrollBarWidth != m_scrollBarWidth);
}

void WChatPanel::frame() {
    // Once stays true after the first change has been applied, so later changes of the
    // configuration are not followed.
    if (Once || !configChanged()) return;
    m_width = configFile->width;
    m_height = configFile->height;
    m_photoSize = configFile->photoSize;
    m_scrollBarWidth = configFile->scrollBarWidth;
    UpdateLayout();
    Once = true;
}

void WChatPanel::UpdateLayout() {
    if (listRect_) listRect_->setRectSize({float(m_width), float(m_height)});
    if (scrollBarRect_) {
        scrollBarRect_->setRectSize({float(m_scrollBarWidth), float(m_height)});
        // With a width of 660 and a bar of 10 the offset is 330 + 5 = 335: half of each, so a bar
        // anchored at the centre of the panel sits just outside its right edge.
        scrollBarRect_->setAnchoredPosition({m_width * 0.5f + m_scrollBarWidth * 0.5f, 0});
    }
    if (!m_scrollRect) return;
    if (GameObject* content = m_scrollRect->contentObject())
        for (std::size_t i = 0; i < content->childCount(); ++i)
            if (auto* cell = content->child(i)->getComponent<ChatElement>())
                cell->UpdateSize(m_width, m_photoSize);
}

// Only stores the message. Several can be added this way and shown together by one Rebuild, which
// AddChatAndUpdate calls for each message.
void WChatPanel::AddChat(bool left, const std::string& text, int photoId) {
    ChatElementInfo info;
    info.left = left;
    info.text = text;
    info.photoId = photoId;
    info.bornTime = float(engine().clock().gameTime());
    info.configFile = configFile;
    m_chatElementInfoList.push_back(std::move(info));
    if (!shown_.is_array()) shown_ = Json::array();
    shown_.push_back(Json{{"left", left}, {"text", text}});
}

void WChatPanel::AddChatAndUpdate(bool left, const std::string& text, int photoId) {
    AddChat(left, text, photoId);
    Rebuild();
}

void WChatPanel::Rebuild() {
    if (!m_scrollRect) return;
    // the list's items are a copy of the messages; only the ones added since the last
    // rebuild are converted (a long chat stays cheap to append to)
    auto& items = m_scrollRect->items;
    // Start over when the list's items no longer match what was handed over, or when messages were
    // removed: after Clear, handed_ may be 5 with 0 messages, so the old items must go. Otherwise,
    // with 5 handed over and 6 stored, only message 5 (counting from 0) is converted.
    if (items.size() != handed_ || handed_ > m_chatElementInfoList.size()) {
        items.clear();
        handed_ = 0;
    }
    for (; handed_ < m_chatElementInfoList.size(); ++handed_)
        items.push_back(m_chatElementInfoList[handed_].toJson());
    m_scrollRect->itemCount = int(m_chatElementInfoList.size());
    m_scrollRect->refillFromEnd();
}

void WChatPanel::Clear() {
    m_chatElementInfoList.clear();
    shown_ = Json::array();
    Rebuild();
}

// ---- ChatElement ----

void ChatElement::created() {
    m_horizontalLayoutGroup = object().getComponent<RowLayout>();
    m_layoutElement = object().getComponent<LayoutSize>();
    if (photo) m_photoImage = photo->getComponent<UiImage>();
}

void ChatElement::showCell(int /*index*/, const Json& item) {
    ScrollCellContent(ChatElementInfo::fromJson(item, engine()));
}

void ChatElement::ScrollCellContent(const ChatElementInfo& info) {
    if (!info.configFile) {
        engine().log().line("Null Config File");
        return;
    }
    const ChatPanelConfigFile& config = *info.configFile.get();
    m_configFile = info.configFile.path;
    if (m_photoImage) {
        const bool inList = info.photoId >= 0 && info.photoId < int(config.photoSpriteList.size());
        if (inList) {
            m_photoImage->sprite = config.photoSpriteList[std::size_t(info.photoId)];
            m_photoImage->colour = Colour{1, 1, 1, 1};
        } else {
            // A photoId outside the list, such as -1, leaves a plain coloured square: red for the
            // contact, green for the player. The sprite is emptied because the cell may still hold
            // the picture of an earlier message.
            m_photoImage->sprite = {};
            m_photoImage->colour = info.left ? Colour{1, 0, 0, 1} : Colour{0, 1, 0, 1};
        }
    }
    m_textWidth = config.width;
    m_photoSize = config.photoSize;
    m_bornTime = info.bornTime;
    if (text) {
        text->text = info.text;
        text->colour = info.left ? Colour{0, 0, 0, 1} : Colour{1, 1, 1, 1};
    }
    // UpdateLayout reads left_, m_textWidth and the label's text, so all of them must be set
    // before the call at the end.
    left_ = info.left;
    // A cell can be filled again with a message from the other side, so both branches set the
    // alignment, the child order and the bubble picture. The contact's row starts with the photo,
    // the player's with the bubble.
    if (info.left) {
        if (m_horizontalLayoutGroup) m_horizontalLayoutGroup->align = ChildAlign::UpperLeft;
        if (photo) photo->setSiblingIndex(0);
        if (backGround) backGround->sprite = config.youBallon;
    } else {
        if (m_horizontalLayoutGroup) m_horizontalLayoutGroup->align = ChildAlign::UpperRight;
        if (backGround) backGround->object().setSiblingIndex(0);
        if (backGround) backGround->sprite = config.iBallon;
    }
    UpdateLayout();
}

float ChatElement::GetTextWidth(TextLabel& label) {
    return label.textSize().x;
}

void ChatElement::UpdateLayout() {
    if (!text) return;
    UiRect* textRect = text->object().getComponent<UiRect>();
    if (!textRect) return;
    // With the default sizes and a width of 660: 660 * 0.7 = 462 for the widest bubble, less 56 of
    // padding and 8 of tail, leaves 398 for the text. The font size is the lower bound, so a
    // narrow panel cannot give a negative width.
    const float wrapWidth = std::max(text->fontSize, m_textWidth * widest - 2 * sidePadding - tail);
    // The screen's height is provisional: the text must be laid out at its wrap width before its
    // real height is known and set below.
    textRect->setRectSize({wrapWidth, float(engine().options().screen.y)});
    text->layOutNow();
    // the laid-out size is what is drawn (shaped at the canvas's scale, in the script's own
    // line height). The text keeps the width it was wrapped at, so it is not laid out again
    // when drawn; left-aligned from the bubble's left, its lines end within the bubble.
    const Vec2 laid = text->textSize();
    // Rounding up could pass the wrap width by a fraction, hence the minimum. A text 120.3 wide
    // gives w = 121 and a bubble of 121 + 56 + 8 = 185.
    const float w = std::min(wrapWidth, std::ceil(GetTextWidth(*text)));
    const float h = std::ceil(laid.y);
    textRect->setRectSize({wrapWidth, h});
    textRect->setAnchoredPosition({sidePadding + (left_ ? tail : 0), -endPadding});
    const Vec2 bubbleSize{w + 2 * sidePadding + tail, h + 2 * endPadding};
    if (backGround)
        if (auto* bubble = backGround->object().getComponent<UiRect>())
            bubble->setRectSize(bubbleSize);
    float photoHeight = 0;
    if (m_photoImage)
        if (auto* r = m_photoImage->object().getComponent<UiRect>()) photoHeight = r->rectSize().y;
    // A short message still reserves the height of its photo: a bubble of 80 beside a photo of 120
    // makes a cell of 120.
    const float cellHeight = std::max(bubbleSize.y, photoHeight);
    if (m_layoutElement) {
        m_layoutElement->preferredWidth = float(m_textWidth);
        m_layoutElement->preferredHeight = cellHeight;
    }
}

void ChatElement::UpdateSize(int textWidth, int photoSize) {
    if (textWidth == m_textWidth && photoSize == m_photoSize) return;
    m_textWidth = textWidth;
    m_photoSize = photoSize;
    // Only the photo is resized here; the text width is kept for the next UpdateLayout.
    if (m_photoImage)
        if (auto* r = m_photoImage->object().getComponent<UiRect>())
            r->setRectSize({float(photoSize), float(photoSize)});
}

} // namespace pp
