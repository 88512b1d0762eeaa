/*
 * Plays one chat conversation from its graph. started picks the conversation and language, loads
 * the graph, fills the header and enters the first node through ProceedToNarrative, which posts
 * the node's message and makes a button for each answer. A tap posts the player's words, clears
 * the buttons and starts Proceed, which shows the typing dots and calls ProceedToNarrative with
 * the next node. This goes on until a node's text carries an outcome marker or a content error is
 * met; `ending` records the outcome.
 */
#include "chat/dialogue_parser.h"

#include <algorithm>
#include <charconv>

#include "chat/board_path.h"
#include "chat/chat_panel.h"
#include "chat/typing_dots.h"
#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/rewarded.h"
#include "core/stored_keys.h"
#include "platform/anim/state_animator.h"
#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace pp {

namespace {

const Colour kLieColour = Colour::rgba8(255, 61, 57, 255);
const Colour kTruthColour = Colour::rgba8(57, 255, 98, 255);

// from_chars leaves v alone when it fails, so a missing or non-numeric property means photo 0. It
// stops at the first character that does not fit, so "7a" gives 7. A minus sign is accepted, so
// the result still needs a range check.
int decimal(const std::optional<std::string>& s) {
    int v = 0;
    if (s) std::from_chars(s->data(), s->data() + s->size(), v);
    return v;
}

} // namespace

void DialogueParser::describe(Describe<DialogueParser>& d) {
    d.type("DialogueParser")
        .authored("dialogues", &DialogueParser::dialogues)
        .authored("dialogue", &DialogueParser::dialogue)
        .authored("WCP", &DialogueParser::WCP)
        .authored("choicePrefab", &DialogueParser::choicePrefab)
        .authored("buttonContainer", &DialogueParser::buttonContainer)
        .authored("typing", &DialogueParser::typing)
        .authored("characterName", &DialogueParser::characterName)
        .authored("objective", &DialogueParser::objective)
        .authored("Avatar", &DialogueParser::Avatar)
        .authored("anim", &DialogueParser::anim)
        .authored("winLoosePanel", &DialogueParser::winLoosePanel)
        .authored("winLooseText", &DialogueParser::winLooseText)
        .authored("winB", &DialogueParser::winB)
        .authored("loosePanel", &DialogueParser::loosePanel)
        .authored("chatMasterPanel", &DialogueParser::chatMasterPanel)
        .authored("classicWinPanel", &DialogueParser::classicWinPanel)
        .authored("dialogueText", &DialogueParser::dialogueText)
        .authored("LevelText", &DialogueParser::LevelText)
        .authored("Red", &DialogueParser::Red)
        .authored("redButton", &DialogueParser::redButton)
        .authored("continueImage", &DialogueParser::continueImage)
        .authored("lostB", &DialogueParser::lostB)
        .runtime("level", &DialogueParser::level)
        .runtime("yourPhoto", &DialogueParser::yourPhoto)
        .runtime("otherPhoto", &DialogueParser::otherPhoto)
        .runtime("animLeft", &DialogueParser::animLeft)
        .runtime("winWord", &DialogueParser::winWord)
        .runtime("loseWord", &DialogueParser::loseWord)
        .runtime("truthWord", &DialogueParser::truthWord)
        .runtime("lieWord", &DialogueParser::lieWord)
        .runtime("lBracket", &DialogueParser::lBracket)
        .runtime("rBracket", &DialogueParser::rBracket)
        .runtime("language", &DialogueParser::language)
        .runtime("currentNode", &DialogueParser::currentNode)
        .runtime("ending", &DialogueParser::ending)
        .runtime("graph", &DialogueParser::graph)
        .entry("ProceedToNarrative", &DialogueParser::ProceedToNarrative)
        .entry("ProcessProperties", &DialogueParser::ProcessProperties)
        .entry("deleteWords", &DialogueParser::deleteWords)
        .entry("deleteButtons", &DialogueParser::deleteButtons)
        .entry("AnimLeave", &DialogueParser::AnimLeave)
        .entry("vibrate", &DialogueParser::vibrate)
        .entry("Win", &DialogueParser::Win)
        .entry("Lost", &DialogueParser::Lost)
        .entry("tryAgain", &DialogueParser::tryAgain);
}

ChatWords DialogueParser::words() const {
    ChatWords w;
    w.winWord = winWord;
    w.loseWord = loseWord;
    w.truthWord = truthWord;
    w.lieWord = lieWord;
    w.lBracket = lBracket;
    w.rBracket = rBracket;
    return w;
}

// The language must be settled before its words and the path are made from it, and the graph
// loaded before the header, photos and first message are read.
void DialogueParser::started() {
    Engine& e = engine();
    Settings& store = e.settings();
    const ChatPlaytest& playtest = e.processValue<ChatPlaytest>();
    registerSkipKey(e, std::string(keys::messengerLevel));

    // max keeps a negative stored value from becoming an index. A value past the list, such as 5
    // with 5 conversations, starts again at 0 and is written back so that the store and `level`
    // agree.
    level = std::max(0, store.getInt(keys::messengerLevel));
    if (level >= int(dialogues.size())) {
        level = 0;
        store.setInt(keys::messengerLevel, 0);
    }
    std::string name = dialogues.empty() ? std::string() : dialogues[std::size_t(level)];
    // the stored value reaches a file path only as one of the sixteen codes
    language = std::string(safeLanguageCode(store.getString(keys::language)));
    if (playtest.on) {
        name = playtest.name;
        language = std::string(safeLanguageCode(playtest.lang));
        // A listed conversation's position becomes the level, to which a win adds 1. For an
        // unlisted one the level from the store stands.
        if (auto it = std::find(dialogues.begin(), dialogues.end(), name); it != dialogues.end())
            level = int(it - dialogues.begin());
    }
    const ChatWords w = chatWordsFor(language);
    winWord = w.winWord;
    loseWord = w.loseWord;
    truthWord = w.truthWord;
    lieWord = w.lieWord;
    lBracket = w.lBracket;
    rBracket = w.rBracket;

    // A graph already set on the component is played as it is, whatever the level or the playtest
    // name says.
    if (!dialogue && !name.empty()) {
        const std::string path = "dialogues/" + language + "/" + name;
        dialogue.path = path;
        dialogue.asset = e.content().asset<DialogueContainer>(path);
    }
    if (!dialogue) {
        e.log().line("DialogueParser \"" + object().path() + "\": no dialogue graph to play (" +
                     (dialogue.path.empty() ? std::string("empty list") : dialogue.path) + ")");
        return;
    }
    const DialogueContainer& graph = *dialogue.get();
    showGraph();
    if (characterName) characterName->text = graph.property("Name").value_or("");
    if (objective) objective->text = graph.property("Objective").value_or("");
    yourPhoto = decimal(graph.property("yourPhoto"));
    otherPhoto = decimal(graph.property("otherPhoto"));
    if (Avatar && WCP && WCP->configFile) {
        const auto& photos = WCP->configFile->photoSpriteList;
        if (otherPhoto >= 0 && otherPhoto < int(photos.size()))
            Avatar->sprite = photos[std::size_t(otherPhoto)];
    }
    showTyping(false);

    std::string first;
    if (!graph.NodeLinks->empty()) first = graph.NodeLinks->front().TargetNodeGUID;
    if (playtest.on && !playtest.node.empty()) {
        if (graph.node(playtest.node))
            first = playtest.node;
        else
            e.log().line("DialogueParser: no node \"" + playtest.node + "\" in " + dialogue.path +
                         "; playing from the start");
    }
    if (first.empty()) {
        e.log().line("DialogueParser: " + dialogue.path + " has no entry link");
        return;
    }
    ProceedToNarrative(first);
}

// Fills the `graph` field with the conversation as plain JSON, markers and placeholders left in.
// Links keep their list order, so a ChatAnswer's `link` number is also a position in this list.
void DialogueParser::showGraph() {
    const DialogueContainer& g = *dialogue.get();
    Json nodes = Json::array(), links = Json::array();
    for (const auto& n : *g.DialogueNodeData)
        nodes.push_back({{"id", n.NodeGUID}, {"text", n.DialogueText}});
    for (const auto& l : *g.NodeLinks)
        links.push_back(
            {{"from", l.BaseNodeGUID}, {"to", l.TargetNodeGUID}, {"label", l.PortName}});
    graph = Json{{"nodes", std::move(nodes)}, {"links", std::move(links)}};
}

std::string DialogueParser::ProcessProperties(const std::string& text) {
    if (!dialogue) return text;
    return processProperties(text, *dialogue.get()->ExposedProperties);
}

// The ending is read from the raw text, so a property value cannot bring one about, and the marker
// is cut before the message is posted. Old buttons must go before new ones are made, since
// deleteButtons destroys every button in the container.
void DialogueParser::ProceedToNarrative(const std::string& guid) {
    if (!dialogue) return;
    const DialogueContainer& graph = *dialogue.get();
    const DialogueNodeData* node = graph.node(guid);
    if (!node) {
        endAtContentFault("no node \"" + guid + "\"");
        return;
    }
    currentNode = guid;
    std::string message = node->DialogueText;
    const ChatWords w = words();
    switch (endingOf(message, w)) {
    case ChatEnding::Win:
        Win();
        removeAll(message, w.winMarker());
        break;
    case ChatEnding::Lose:
        Lost();
        removeAll(message, w.loseMarker());
        break;
    case ChatEnding::None:
        break;
    }
    message = ProcessProperties(message);
    // A node holding just "(Win)" is empty by now and posts no message.
    if (!message.empty() && WCP) WCP->AddChatAndUpdate(true, message, otherPhoto);
    deleteButtons();
    const auto& links = *graph.NodeLinks;
    int answers = 0;
    for (std::size_t i = 0; i < links.size(); ++i)
        if (links[i].BaseNodeGUID == guid) {
            makeAnswer(links[i], int(i));
            ++answers;
        }
    // Win or Lost has filled `ending` if the text had a marker, so only a dead end without one
    // counts as an error.
    if (answers == 0 && ending.empty())
        endAtContentFault("node \"" + guid + "\" has no answers and no ending");
}

// Win stores the next level, so play moves past this conversation. Testing `ending` keeps an
// outcome already begun from being replaced.
void DialogueParser::endAtContentFault(const std::string& fault) {
    engine().log().line("DialogueParser: content error in " + dialogue.path + ": " + fault +
                        "; the conversation ends here as a pass");
    deleteButtons();
    // the player is not stuck, and not sent back into the same broken conversation
    if (ending.empty()) Win();
}

GameObject& DialogueParser::makeAnswer(const NodeLinkData& link, int linkIndex) {
    GameObject* parent = buttonContainer.get();
    GameObject& b = choicePrefab ? engine().scene().instantiate(*choicePrefab, parent)
                                 : engine().scene().createObject("Answer", parent);
    b.setActive(true);
    const std::string label = ProcessProperties(link.PortName);
    if (auto* t = b.getComponentInChildren<TextLabel>(true)) t->text = label;
    ChatAnswer* answer = b.getComponent<ChatAnswer>();
    if (!answer) answer = &b.addComponent<ChatAnswer>();
    answer->target = link.TargetNodeGUID;
    answer->link = linkIndex;
    // The words are looked for in the label as shown, with placeholders filled. The emptiness test
    // is needed because finding an empty string always succeeds and would mark every answer.
    answer->lie = !lieWord.empty() && label.find(lieWord) != std::string::npos;
    answer->truth = !truthWord.empty() && label.find(truthWord) != std::string::npos;
    if (auto* image = b.getComponent<UiImage>()) {
        // Truth is applied last and so wins when both words occur; the cross below follows the
        // same rule.
        if (answer->lie) image->colour = kLieColour;
        if (answer->truth) image->colour = kTruthColour;
    }
    // the tick and cross beside the colour, so the tag never relies on colour alone
    if (GameObject* tick = b.findChild("Tick")) tick->setActive(answer->truth);
    if (GameObject* cross = b.findChild("Cross")) cross->setActive(answer->lie && !answer->truth);

    Button* button = b.getComponent<Button>();
    if (!button) button = &b.addComponent<Button>();
    Ref<GameObject> self(&b);
    const std::string target = link.TargetNodeGUID;
    // The handlers are added in the order their work needs: the reply is taken from the button's
    // label before deleteButtons destroys the button, and Proceed is started last.
    button->onClick.add(lifeToken(), [this, self] {
        // destruction waits for the frame's end: a second tap in this frame must find
        // every answer already dead
        disableAnswers();
        if (self) deleteWords(self.get());
    });
    button->onClick.add(lifeToken(), [this] { vibrate(); });
    if (!animLeft) button->onClick.add(lifeToken(), [this] { AnimLeave(); });
    button->onClick.add(lifeToken(), [this] { deleteButtons(); });
    button->onClick.add(lifeToken(), [this, target] { startSequence(Proceed(target)); });
    return b;
}

void DialogueParser::disableAnswers() {
    if (!buttonContainer) return;
    for (std::size_t i = 0; i < buttonContainer->childCount(); ++i)
        if (auto* b = buttonContainer->child(i)->getComponent<Button>()) b->interactable = false;
}

void DialogueParser::deleteWords(GameObject* button) {
    if (!button) return;
    const TextLabel* label = button->getComponentInChildren<TextLabel>(true);
    std::string text = label ? label->text : std::string();
    text = withoutBracketedSpan(std::move(text), lBracket, rBracket);
    if (WCP) WCP->AddChatAndUpdate(false, text, yourPhoto);
}

void DialogueParser::deleteButtons() {
    if (!buttonContainer) return;
    // Destroyed children stay in the container until the frame's end, so the index skips none. A
    // tap and the next node both call this, hence the test of destroyRequested. Children without a
    // Button are left alone.
    for (std::size_t i = 0; i < buttonContainer->childCount(); ++i) {
        GameObject* child = buttonContainer->child(i);
        if (child->getComponent<Button>() && !child->destroyRequested()) child->destroy();
    }
}

void DialogueParser::AnimLeave() {
    if (animLeft) return;
    if (anim) anim->trigger("Leave");
    animLeft = true;
}

void DialogueParser::vibrate() {
    engine().services().haptics->light();
}

Sequence DialogueParser::Proceed(std::string guid) {
    Random& random = engine().random();
    const float before = random.range(0.3f, 0.8f);
    const float typingTime = random.range(0.7f, 0.8f);
    co_await waitSeconds(before);
    showTyping(true);
    co_await waitSeconds(typingTime);
    showTyping(false);
    ProceedToNarrative(guid);
    engine().services().haptics->light();
}

void DialogueParser::showTyping(bool on) {
    if (!typing) return;
    if (auto* dots = typing->getComponent<TypingDots>())
        dots->show(on);
    else
        typing->setActive(on);
}

// `ending` is set here, not in the sequence, because ProceedToNarrative reads it later in the same
// call.
void DialogueParser::Win() {
    ending = "win";
    startSequence(winSequence());
}

void DialogueParser::Lost() {
    ending = "lose";
    startSequence(lostSequence());
}

// The closing step picks its panel by the level that the prelude stores, so the prelude has to run
// first.
Sequence DialogueParser::winSequence() {
    Engine& e = engine();
    OutcomeSteps steps;
    steps.prelude = [this, &e] {
        e.services().haptics->success();
        e.settings().setInt(keys::messengerLevel, saturatingAdd(level, 1));
        if (auto* gm = GameManager::live(e)) gm->Win();
    };
    steps.firstWait = 2;
    steps.realTime = false;
    steps.extraWait = true;
    steps.closing = [this, &e] {
        if (auto* gm = GameManager::live(e)) gm->playConfetti();
        Settings& store = e.settings();
        // Below kChatSeriesLength the usual win panel shows. A win at level kChatSeriesLength - 1
        // stores the full length and is the first to leave this case: the chat master panel then
        // shows once, guarded by its stored flag, and later wins get the classic panel. Followers
        // change in the first and third cases only.
        if (store.getInt(keys::messengerLevel) < rules::kChatSeriesLength) {
            if (winLoosePanel) winLoosePanel->setActive(true);
            e.processValue<BoardPathState>().win = true;
            if (winLooseText) winLooseText->showMessage({.id = "You Win"});
            if (winB) winB->setActive(true);
            startFollowerChange(*this, rules::kFollowersForWin);
        } else if (store.getInt(keys::chatMaster) != 1) {
            if (chatMasterPanel) chatMasterPanel->setActive(true);
            store.setInt(keys::chatMaster, 1);
        } else {
            if (classicWinPanel) classicWinPanel->setActive(true);
            startFollowerChange(*this, rules::kFollowersForWin);
        }
    };
    co_await outcomeSequence(e, std::move(steps));
}

// Leaves messengerLevel as it is, so a loss does not advance the series.
Sequence DialogueParser::lostSequence() {
    Engine& e = engine();
    OutcomeSteps steps;
    steps.prelude = [&e] { e.services().haptics->failure(); };
    steps.firstWait = 2.5f; // 2 s, then a further 0.5 s
    steps.realTime = false;
    steps.extraWait = true;
    steps.closing = [this] {
        if (loosePanel) loosePanel->setActive(true);
        startFollowerChange(*this, rules::kFollowersForLoss);
    };
    co_await outcomeSequence(e, std::move(steps));
}

// Writes back the level this round was played at, which undoes the step to level + 1 that a win
// stores, so the same conversation comes up again.
void DialogueParser::tryAgain() {
    engine().settings().setInt(keys::messengerLevel, level);
    if (auto* gm = GameManager::live(engine())) gm->TryAgain();
}

} // namespace pp
