// DialogueParser: plays one conversation of the messenger level. It picks the conversation
// from "messengerLevel", loads its graph in the stored language, posts the contact's
// messages and the player's answers into the chat panel, offers the answers as buttons
// (green for a truth answer, red for a lie), simulates the contact's typing between
// messages, and runs the win or loss ending when an end node is reached. A broken graph
// (an answer leading nowhere, a node without answers or ending) is logged and passed.
//
// Stored: "messengerLevel" (read and written; a negative value reads as 0), "Language"
// (read; only one of the sixteen codes is ever built into a file path, anything else plays
// in English), "chatMaster" (read and written when the series is completed).
//
// Answer buttons are copies of `choicePrefab` under `buttonContainer`, each with a
// ChatAnswer saying where it leads. They live from one message to the next tap; the first
// tap disables them all at once, so a second tap in the same frame does nothing.
//
// For play-testing, ChatPlaytest (a process-wide value, set by `pocketphone --chat`) names
// the conversation, language and optional first node to play instead.
#pragma once

#include <string>
#include <vector>

#include "chat/chat_panel.h"
#include "chat/dialogue_graph.h"
#include "platform/anim/state_animator.h"
#include "platform/content/content.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace pp {

/// Process-wide: one conversation to play directly (set before the scene loads).
struct ChatPlaytest {
    bool on = false;
    std::string name; // asset name, such as "crush"
    std::string lang; // one of the sixteen codes
    std::string node; // "" = from the start

    static void describe(Describe<ChatPlaytest>& d) {
        d.type("ChatPlaytest")
            .runtime("on", &ChatPlaytest::on)
            .runtime("name", &ChatPlaytest::name)
            .runtime("lang", &ChatPlaytest::lang)
            .runtime("node", &ChatPlaytest::node);
    }
};

/// On each answer button: where the answer leads (two answers may share a label).
class ChatAnswer final : public Component {
public:
    std::string target; // runtime: the TargetNodeGUID
    int link = -1;      // runtime: index of the answer's link in the graph
    bool truth = false, lie = false;

    static void describe(Describe<ChatAnswer>& d) {
        d.type("ChatAnswer")
            .runtime("target", &ChatAnswer::target)
            .runtime("link", &ChatAnswer::link)
            .runtime("truth", &ChatAnswer::truth)
            .runtime("lie", &ChatAnswer::lie);
    }
};

class DialogueParser final : public Component {
public:
    // ---- authored ----
    std::vector<std::string> dialogues;   // asset names, in playing order
    AssetRef<DialogueContainer> dialogue; // normally empty; when set, played as it is
    Ref<WChatPanel> WCP;
    Ref<GameObject> choicePrefab; // "template:ChatAnswer"
    Ref<GameObject> buttonContainer;
    Ref<GameObject> typing;
    Ref<TextLabel> characterName;
    Ref<TextLabel> objective;
    Ref<UiImage> Avatar;
    Ref<StateAnimator> anim;
    Ref<GameObject> winLoosePanel;
    Ref<TextLabel> winLooseText;
    Ref<GameObject> winB;
    Ref<GameObject> loosePanel;
    Ref<GameObject> chatMasterPanel;
    Ref<GameObject> classicWinPanel;
    // authored, not driven here
    Ref<GameObject> dialogueText, LevelText, Red, redButton, continueImage, lostB;
    SoundRef messageInSound{"chat_in"};   // a message of the other side arrives
    SoundRef messageOutSound{"chat_out"}; // the player's answer is sent
    SoundRef typingSound{"typing"};       // the other side starts typing
    // ---- runtime ----
    int level = 0;
    int yourPhoto = 0, otherPhoto = 0;
    bool animLeft = false;
    std::string winWord, loseWord, truthWord, lieWord, lBracket, rBracket;
    std::string currentNode; // NodeGUID of the message shown last
    std::string ending;      // "", "win" or "lose" once an end node is reached
    std::string language;    // the code the graph was loaded in
    /// The graph as the console shows it: {"nodes": [{id, text}], "links": [{from, to,
    /// label}]}, the entry link first; for scripted players that plan a path to an ending.
    Json graph;

    void started() override;

    // ---- entries ----
    void ProceedToNarrative(const std::string& guid);
    Sequence Proceed(std::string guid);
    std::string ProcessProperties(const std::string& text);
    void deleteWords(GameObject* button);
    void deleteButtons();
    void AnimLeave();
    void vibrate();
    void Win();
    void Lost();
    void tryAgain();

    static void describe(Describe<DialogueParser>& d);

private:
    Sequence winSequence();
    Sequence lostSequence();
    GameObject& makeAnswer(const NodeLinkData& link, int linkIndex);
    void disableAnswers();
    void showGraph();
    /// A link naming no node, or a node with neither answers nor an ending (content errors
    /// that `validate` reports): logged, and the conversation is passed so play goes on.
    void endAtContentFault(const std::string& fault);
    /// The typing indicator up or down (making room for it in the chat when it can).
    void showTyping(bool on);
    ChatWords words() const;
};

} // namespace pp
