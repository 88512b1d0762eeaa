// The profile swipe level: a dating app on the phone. A panel (SwipeManager) states the
// requirement set of the level key "currentRequirements": a gender, hair colours, an age
// range, cities. The card (Swipeable) shows a drawn person (RandomSample); the player drags
// it right to like or left to pass. Two right likes win, three wrong decisions lose, and a
// loss still counts the level as passed (the same set comes back next time).
//
// The card is an interface element: Swipeable hears the interface drag hooks and works in
// screen pixels (the card's world position), as the decision lines do. It sits on
// LayoutSetUp's middle area when there is one and follows where LayoutSetUp puts it
// (MiddleAreaFollower), decision lines included.
//
// One outcome: once the second right like or the third wrong one has started the ending,
// the card still moves but decides nothing more; a card flying out or waiting for its
// judgement cannot be grabbed.
#pragma once

#include <string>
#include <vector>

#include "minigames/phone/swipe/requirements.h"
#include "platform/content/content.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"
#include "presentation/fitting/fitting.h"

namespace pp {

class StateAnimator;
class TextLabel;
class UiImage;
class SwipeManager;

/// The person on the card: a portrait of layered parts, a name with an age, a city.
class RandomSample final : public Component {
public:
    // ---- authored ----
    Ref<UiImage> cbody, cface, chair, ckit, backgroundImage; // portrait layers, back to front
    std::vector<SpriteRef> body, face, kit;
    std::vector<SpriteRef> hair; // 0-2 women's, 3+ men's, in the fixed colour classes
    std::vector<Colour> background;
    std::vector<std::string> NamesWomen, NamesMen, Cities; // shown as written
    Ref<TextLabel> Name, City, Age; // Age is not written (the age follows the name)
    Ref<SwipeManager> swipeManager;
    // ---- runtime ----
    std::string gender;    // "Woman" or "Man"
    std::string hairColor; // "Brown", "Black", "Blonde" or "White"
    int randomAge = 0;
    int hairIndex = 0;
    std::string city; // the City label's text

    void started() override;
    /// Draws a new person and shows them.
    void RandomizeCharacter();

    static void describe(Describe<RandomSample>& d);
};

/// The requirement panel and the judge.
class SwipeManager final : public Component {
public:
    // ---- authored ----
    std::vector<AssetRef<Requirements>> requirementsList; // the variants, in key order
    Ref<RandomSample> character;
    Ref<TextLabel> Gender, Hair, Age, City, Gender2, Age2, City2;
    Colour womanColour{1, 0, 0.91f, 1}; // the Gender label for "Woman"
    Colour manColour{0, 0.26f, 1, 1};   // and for "Man"
    // ---- runtime ----
    int reqNumber = 0; // the set shown; mirrors "currentRequirements"

    void started() override;
    void frame() override; // relabels the hair colours when the language changes

    /// The set in play, or nullptr when none is authored.
    const Requirements* current();
    /// Whether the person on `character` meets every requirement of the current set.
    bool CheckCard();
    /// Reads the level key and fills the panel (once).
    void setUp();

    static void describe(Describe<SwipeManager>& d);

private:
    void showHair();
    bool setUp_ = false;
    std::uint64_t hairGeneration_ = 0;
};

/// The draggable card.
class Swipeable final : public Component, public MiddleAreaFollower {
public:
    // ---- authored ----
    float leftRightBufferPercentage = 50; // each side's decision zone, % of twice the start x
    Ref<UiImage> cardImage;
    Ref<GameObject> rearCard;       // shown behind while dragged
    Ref<StateAnimator> yesNoBanner; // flag "showBanner"; optional
    Ref<GameObject> LikeImage, NopeImage;
    Ref<RandomSample> randomCharacter;
    std::vector<Ref<GameObject>> cross;        // the wrong-decision marks, one per wrong decision
    Ref<StateAnimator> correctAnim, wrongAnim; // "Win" / "Fail"; optional
    Ref<GameObject> WinLoosePanel, winAnim, lostAnim;
    Ref<TextLabel> LevelText;
    Colour purple{0.42f, 0.36f, 0.91f, 1}; // the level number after a loss
    Ref<GameObject> arrow1, arrow2;        // the tutorial arrows
    SoundRef swipeSound{"swipe_card"};     // a like or a pass
    SoundRef rightSound{"tap"};            // a right decision
    SoundRef wrongSound{"lock_wrong"};     // a wrong one
    // ---- runtime ----
    Vec2 startPosition;    // screen pixels; x is the centre line
    Vec3 originalPosition; // local, the resting place
    Vec2 offset, currentPosition;
    float leftBufferPosition = 0, rightBufferPosition = 0; // screen x of the decision lines
    bool lastCard = false;
    int wrongNumber = 0, matchNumber = 0;
    bool dragging = false;
    bool busy = false;     // flying, gliding back or waiting for judgement: not to be grabbed
    bool finished = false; // the ending has started
    Ref<SwipeManager> swipeManager;

    void started() override;
    void frame() override;
    void dragStarted(const PointerEvent& e) override;
    void dragged(const PointerEvent& e) override;
    void dragEnded(const PointerEvent& e) override;
    void middlePlaced(Vec3 localPosition, Vec3 worldPosition) override;

    void SetCardIcon(SpriteRef picture);
    void SetLastCard() { lastCard = true; }

    static void describe(Describe<Swipeable>& d);

private:
    enum class Decision { None, Like, Nope };
    void placeLines();
    void turnByX(float x);
    void flyTo(Vec3 target, Decision decision);
    Sequence nextCard(Decision decision);
    Sequence winSequence();
    Sequence lossSequence();

    bool flying_ = false;
    Vec3 flyFrom_, flyTo_;
    double flyStart_ = 0;
    Decision pending_ = Decision::None;
};

/// The profile swipe's types and its asset folder of requirement sets (content/swipe/).
void registerSwipe(Registry& registry);

} // namespace pp
