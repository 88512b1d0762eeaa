/*
 * Runs a card-swiping game in which a random person is accepted or refused against a set of
 * requirements. RandomSample draws the person and keeps the drawn values, SwipeManager picks the
 * set, shows it and compares the two in CheckCard, and Swipeable turns a drag into a decision. A
 * decided card passes from dragEnded to flyTo, is moved by frame, and is then judged, counted and
 * redrawn by the nextCard sequence. The busy flag shuts out new drags from release until that is
 * done. Two accepted matches win and three wrong decisions lose.
 */
#include "minigames/phone/swipe/swipe.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "platform/anim/state_animator.h"
#include "platform/engine/engine.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/strings/strings.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace pp {

// ---------------------------------------------------------------------------------------
// RandomSample

void RandomSample::describe(Describe<RandomSample>& d) {
    d.type("RandomSample")
        .authored("cbody", &RandomSample::cbody)
        .authored("cface", &RandomSample::cface)
        .authored("chair", &RandomSample::chair)
        .authored("ckit", &RandomSample::ckit)
        .authored("backgroundImage", &RandomSample::backgroundImage)
        .authored("body", &RandomSample::body)
        .authored("face", &RandomSample::face)
        .authored("hair", &RandomSample::hair)
        .authored("kit", &RandomSample::kit)
        .authored("background", &RandomSample::background)
        .authored("NamesWomen", &RandomSample::NamesWomen)
        .authored("NamesMen", &RandomSample::NamesMen)
        .authored("Cities", &RandomSample::Cities)
        .authored("Name", &RandomSample::Name)
        .authored("City", &RandomSample::City)
        .authored("Age", &RandomSample::Age)
        .authored("swipeManager", &RandomSample::swipeManager)
        .runtime("gender", &RandomSample::gender)
        .runtime("hairColor", &RandomSample::hairColor)
        .runtime("randomAge", &RandomSample::randomAge)
        .runtime("hairIndex", &RandomSample::hairIndex)
        .runtime("city", &RandomSample::city)
        .entry("RandomizeCharacter", &RandomSample::RandomizeCharacter)
        .check([](const RandomSample& s, std::vector<std::string>& problems) {
            // The draw takes women from 0 to 2 and men from 3 up to the end of the list, so with
            // fewer than 4 pictures the men's range would be empty.
            if (s.hair.size() < 4)
                problems.push_back("\"hair\" needs women's pictures 0 to 2 and men's from 3 on (" +
                                   std::to_string(s.hair.size()) + " given)");
            if (s.NamesWomen.empty() || s.NamesMen.empty())
                problems.push_back("\"NamesWomen\" and \"NamesMen\" each need a name");
            if (s.Cities.empty()) problems.push_back("\"Cities\" lists no city");
        });
}

void RandomSample::started() {
    RandomizeCharacter();
}

namespace {
// Returns a pointer into the list itself, valid while the list is unchanged, or null for an empty
// list; the picture and colour callers then keep what is already shown.
template <class T> const T* pick(Random& random, const std::vector<T>& list) {
    if (list.empty()) return nullptr;
    return &list[std::size_t(random.range(0, int(list.size())))];
}
} // namespace

// Draws a new person and overwrites the fields CheckCard reads, so the card on show has to be
// judged before this is called again.
void RandomSample::RandomizeCharacter() {
    Random& random = engine().random();
    const int hairCount = int(hair.size());
    // Gender is settled first, by an even chance, and the picture within it second. Drawing one
    // index over the whole list would favour whichever gender has more pictures.
    hairIndex = random.range(0.f, 1.f, Interval::HalfOpen) >= 0.5f ? random.range(0, 3)
                                                                   : random.range(3, hairCount);
    gender = womansHair(hairIndex) ? "Woman" : "Man";
    int low = 23, high = 23;
    // current() sets the manager up if needed, so the range is right even when this card starts
    // before the manager. With no manager or no set the range stays 23 to 23, and ages of 18 to 27
    // are drawn.
    if (swipeManager)
        if (const Requirements* set = swipeManager->current()) parseAgeRange(set->Age, low, high);
    low = std::max(low, 23); // drawing only: the judging keeps the written low bound
    // The draw reaches 5 years past the wanted range on both sides so that some cards fail on age.
    // The upper bound is left out: "25-35" draws 20 to 39.
    randomAge = random.range(low - 5, high + 5);
    const std::string* name = pick(random, gender == "Man" ? NamesMen : NamesWomen);
    if (Name) Name->text = (name ? *name : std::string()) + "  " + std::to_string(randomAge);
    const std::string* drawnCity = pick(random, Cities);
    city = drawnCity ? *drawnCity : std::string();
    if (City) City->text = city;
    hairColor = hairColourOf(hairIndex);
    if (cbody)
        if (auto* s = pick(random, body)) cbody->sprite = *s;
    if (cface)
        if (auto* s = pick(random, face)) cface->sprite = *s;
    // With too short a hair list the drawn index may lie outside it; the card then keeps its
    // picture.
    if (chair && hairIndex >= 0 && hairIndex < hairCount)
        chair->sprite = hair[std::size_t(hairIndex)];
    if (ckit)
        if (auto* s = pick(random, kit)) ckit->sprite = *s;
    if (backgroundImage)
        if (auto* c = pick(random, background)) backgroundImage->colour = *c;
}

// ---------------------------------------------------------------------------------------
// SwipeManager

void SwipeManager::describe(Describe<SwipeManager>& d) {
    d.type("SwipeManager")
        .authored("requirementsList", &SwipeManager::requirementsList)
        .authored("character", &SwipeManager::character)
        .authored("Gender", &SwipeManager::Gender)
        .authored("Hair", &SwipeManager::Hair)
        .authored("Age", &SwipeManager::Age)
        .authored("City", &SwipeManager::City)
        .authored("Gender2", &SwipeManager::Gender2)
        .authored("Age2", &SwipeManager::Age2)
        .authored("City2", &SwipeManager::City2)
        .authored("womanColour", &SwipeManager::womanColour)
        .authored("manColour", &SwipeManager::manColour)
        .runtime("reqNumber", &SwipeManager::reqNumber)
        .entry("CheckCard", &SwipeManager::CheckCard)
        .check([](const SwipeManager& m, std::vector<std::string>& problems) {
            if (m.requirementsList.empty())
                problems.push_back("\"requirementsList\" lists no requirement set");
            for (std::size_t i = 0; i < m.requirementsList.size(); ++i) {
                const Requirements* set = m.requirementsList[i].get();
                if (!set) continue; // the reader reported it
                const std::string which = "\"requirementsList\" set " + std::to_string(i) + " (" +
                                          m.requirementsList[i].path + ")";
                int low = 0, high = 0;
                if (set->Gender != "Woman" && set->Gender != "Man")
                    problems.push_back(which + ": Gender \"" + set->Gender +
                                       "\" must be \"Woman\" or \"Man\"");
                // Stricter than the game: CheckCard and matchChance let an empty Age pass as any
                // age, while here it is reported.
                if (!parseAgeRange(set->Age, low, high))
                    problems.push_back(which + ": Age \"" + set->Age +
                                       "\" must be two whole numbers joined by \"-\", low first");
                // Pieces are compared exactly, so a space after a comma is reported as an unknown
                // colour.
                for (const std::string& c : splitList(set->Hair))
                    if (c != "Brown" && c != "Black" && c != "Blonde" && c != "White")
                        problems.push_back(which + ": hair colour \"" + c +
                                           "\" is none of Brown, Black, Blonde, White");
                const RandomSample* card = m.character.get();
                if (!card) continue;
                // Each unknown city is reported, even when another city of the set can still be
                // drawn and the set can be met.
                for (const std::string& c : splitList(set->City))
                    if (std::find(card->Cities.begin(), card->Cities.end(), c) ==
                        card->Cities.end())
                        problems.push_back(which + ": city \"" + c +
                                           "\" is not in the card's \"Cities\"");
                const MatchChance odds = matchChance(*set, int(card->hair.size()), card->Cities);
                if (odds.chance <= 0)
                    problems.push_back(which + ": no card can ever meet it (" + odds.never + ")");
            }
        });
}

void SwipeManager::setUp() {
    if (setUp_) return;
    // Set before anything else because current(), called below, calls setUp again; with the flag
    // still false the two would call each other without end.
    setUp_ = true;
    Settings& settings = engine().settings();
    reqNumber = settings.getInt(keys::currentRequirements);
    const int count = int(requirementsList.size());
    // winSequence stores the next number without looking at the list's length. After the last of 5
    // sets it stores 5, and this test starts again from set 0 and writes that back.
    if (reqNumber < 0 || reqNumber >= count) {
        reqNumber = 0;
        if (count > 0) settings.setInt(keys::currentRequirements, 0);
    }
    const Requirements* set = current();
    if (!set) {
        engine().log().line("SwipeManager \"" + object().path() + "\": no requirement set to show");
        return;
    }
    const bool woman = set->Gender == "Woman";
    for (TextLabel* g : {Gender.get(), Gender2.get()})
        if (g) g->showMessage({.id = woman ? "Woman" : "Man", .context = "swipe"});
    if (Gender) Gender->colour = woman ? womanColour : manColour;
    showHair();
    for (TextLabel* a : {Age.get(), Age2.get()})
        if (a) a->text = set->Age;
    for (TextLabel* c : {City.get(), City2.get()}) {
        if (!c) continue;
        if (set->City.empty())
            c->showMessage({.id = "Anywhere", .context = "swipe"});
        else
            c->text = set->City; // the fictional cities are names: shown as written
    }
}

// Builds the list from words looked up one by one and joins them with ", ". The result is plain
// text on the label, so the strings' generation is noted here, and frame calls this again once it
// differs.
void SwipeManager::showHair() {
    const Requirements* set = current();
    if (!Hair || !set) return;
    Strings& strings = *engine().services().strings;
    hairGeneration_ = strings.generation();
    if (set->Hair.empty()) {
        Hair->showMessage({.id = "Any", .context = "swipe"});
        return;
    }
    std::string shown;
    for (const std::string& c : splitList(set->Hair))
        shown += (shown.empty() ? "" : ", ") + strings.text(c, "swipe");
    Hair->text = shown;
}

void SwipeManager::started() {
    setUp();
}

void SwipeManager::frame() {
    const Requirements* set = current();
    if (set && !set->Hair.empty() && engine().services().strings->generation() != hairGeneration_)
        showHair();
}

// Goes through setUp so that a caller that comes before started, such as the first
// RandomizeCharacter, already gets the stored set. The range is tested on each call because
// winSequence can push reqNumber past the end. The answer may be null, and callers must test it.
const Requirements* SwipeManager::current() {
    setUp();
    if (reqNumber < 0 || reqNumber >= int(requirementsList.size())) return nullptr;
    return requirementsList[std::size_t(reqNumber)].get();
}

// The parts must all hold, and an empty Hair, City or Age accepts anything. With no set or no
// person the answer is false, the same as for a person who does not fit.
bool SwipeManager::CheckCard() {
    const Requirements* set = current();
    const RandomSample* person = character.get();
    if (!set || !person) return false;
    if (set->Gender != person->gender) return false;
    if (!set->Hair.empty()) {
        const auto allowed = splitList(set->Hair);
        if (std::find(allowed.begin(), allowed.end(), person->hairColor) == allowed.end())
            return false;
    }
    if (!set->City.empty()) {
        const auto allowed = splitList(set->City);
        if (std::find(allowed.begin(), allowed.end(), person->city) == allowed.end()) return false;
    }
    if (set->Age.empty()) return true;
    int low = 0, high = 0;
    if (!parseAgeRange(set->Age, low, high)) return false;
    // Both ends count, and the low bound is the written one: for "18-22" the draw runs from 18 to
    // 26, and 18 to 22 pass.
    return low <= person->randomAge && person->randomAge <= high;
}

// ---------------------------------------------------------------------------------------
// Swipeable

namespace {
constexpr float kFlySeconds = 0.2f;
// As long as the flight, so the card is normally gone when the wait ends; nextCard still waits for
// the landing itself.
constexpr float kJudgeWait = 0.2f;
constexpr float kTilt = 20; // degrees at the screen's edge
} // namespace

void Swipeable::describe(Describe<Swipeable>& d) {
    d.type("Swipeable")
        .authored("leftRightBufferPercentage", &Swipeable::leftRightBufferPercentage)
        .authored("cardImage", &Swipeable::cardImage)
        .authored("rearCard", &Swipeable::rearCard)
        .authored("yesNoBanner", &Swipeable::yesNoBanner)
        .authored("LikeImage", &Swipeable::LikeImage)
        .authored("NopeImage", &Swipeable::NopeImage)
        .authored("randomCharacter", &Swipeable::randomCharacter)
        .authored("cross", &Swipeable::cross)
        .authored("correctAnim", &Swipeable::correctAnim)
        .authored("wrongAnim", &Swipeable::wrongAnim)
        .authored("WinLoosePanel", &Swipeable::WinLoosePanel)
        .authored("winAnim", &Swipeable::winAnim)
        .authored("lostAnim", &Swipeable::lostAnim)
        .authored("LevelText", &Swipeable::LevelText)
        .authored("purple", &Swipeable::purple)
        .authored("arrow1", &Swipeable::arrow1)
        .authored("arrow2", &Swipeable::arrow2)
        .authored("swipeSound", &Swipeable::swipeSound)
        .authored("rightSound", &Swipeable::rightSound)
        .authored("wrongSound", &Swipeable::wrongSound)
        .runtime("startPosition", &Swipeable::startPosition)
        .runtime("originalPosition", &Swipeable::originalPosition)
        .runtime("offset", &Swipeable::offset)
        .runtime("currentPosition", &Swipeable::currentPosition)
        .runtime("leftBufferPosition", &Swipeable::leftBufferPosition)
        .runtime("rightBufferPosition", &Swipeable::rightBufferPosition)
        .runtime("lastCard", &Swipeable::lastCard)
        .runtime("wrongNumber", &Swipeable::wrongNumber)
        .runtime("matchNumber", &Swipeable::matchNumber)
        .runtime("dragging", &Swipeable::dragging)
        .runtime("busy", &Swipeable::busy)
        .runtime("finished", &Swipeable::finished)
        .entry("SetLastCard", &Swipeable::SetLastCard)
        .check([](const Swipeable& s, std::vector<std::string>& problems) {
            if (s.leftRightBufferPercentage < 0 || s.leftRightBufferPercentage > 50)
                problems.push_back("\"leftRightBufferPercentage\" must lie in 0..50: past 50 "
                                   "the two decision zones overlap");
            if (s.cross.size() < 3)
                problems.push_back("\"cross\" needs three marks, one per wrong decision (" +
                                   std::to_string(s.cross.size()) + " given)");
        });
}

// Takes the resting place as the middle of the screen, so twice its x is the full width. Resting
// at 540 with 20 percent, the width is 1080 and the lines stand at 216 and 864. Must run again
// whenever startPosition changes.
void Swipeable::placeLines() {
    const float span = 2 * startPosition.x;
    leftBufferPosition = leftRightBufferPercentage / 100 * span;
    rightBufferPosition = (100 - leftRightBufferPercentage) / 100 * span;
}

void Swipeable::started() {
    wrongNumber = 0;
    if (!swipeManager) swipeManager = engine().scene().findComponent<SwipeManager>();
    const Vec3 at = object().position();
    startPosition = {at.x, at.y};
    // The resting place is kept in both spaces: world x for the decision lines and the tilt, local
    // position for the flights.
    originalPosition = object().localPosition();
    placeLines();
}

void Swipeable::middlePlaced(Vec3 localPosition, Vec3 worldPosition) {
    originalPosition = localPosition;
    startPosition = {worldPosition.x, worldPosition.y};
    // the lines follow the fitted place: a card started before the layout would otherwise
    // judge against where it was authored
    placeLines();
}

void Swipeable::SetCardIcon(SpriteRef picture) {
    if (cardImage) cardImage->sprite = std::move(picture);
}

// Tilts in proportion to the distance from the middle. Resting at 540, x of 810 gives -10 degrees,
// 1080 gives -20 and 0 gives 20; beyond the edges the angle keeps growing. A resting x of zero
// would divide by zero and gives no tilt.
void Swipeable::turnByX(float x) {
    const float angle = startPosition.x != 0 ? (startPosition.x - x) / startPosition.x * kTilt : 0;
    object().setRotationZ(angle);
}

void Swipeable::dragStarted(const PointerEvent& e) {
    if (busy) return; // a card in flight has a judgement coming: it is not to be grabbed
    dragging = true;
    // The rear card stands in for the next person, so it stays hidden once lastCard says that none
    // follows.
    if (!lastCard && rearCard) rearCard->setActive(true);
    // The animator is off while the drag and the flight place the card; nextCard turns it on again
    // for the flip.
    if (auto* animator = object().getComponent<StateAnimator>()) animator->setEnabled(false);
    const Vec3 at = object().position();
    // Remembers where the card was gripped: taken 30 pixels right of its centre, it stays 30
    // pixels left of the pointer instead of jumping under it.
    offset = Vec2{at.x, at.y} - e.position;
}

void Swipeable::dragged(const PointerEvent& e) {
    if (!dragging) return;
    currentPosition = e.position + offset;
    const Vec3 at = object().position();
    // Only x follows the pointer; the height stays that of the resting place.
    object().setPosition({currentPosition.x, startPosition.y, at.z});
    turnByX(currentPosition.x);
    // These are the comparisons dragEnded makes, so the picture shown announces the decision a
    // release would bring. A card exactly on a line is in neither zone.
    const bool like = currentPosition.x > rightBufferPosition;
    const bool nope = !like && currentPosition.x < leftBufferPosition;
    if (LikeImage) LikeImage->setActive(like);
    if (NopeImage) NopeImage->setActive(nope);
}

void Swipeable::dragEnded(const PointerEvent&) {
    if (!dragging) return;
    dragging = false;
    const float x = object().position().x;
    // Flight targets are local positions. With a resting x of 540, a like flies to 1280 and a
    // refusal to -1080; between the lines the card returns to rest and nothing is judged.
    if (x > rightBufferPosition)
        flyTo({2 * startPosition.x + 200, originalPosition.y, 0}, Decision::Like);
    else if (x < leftBufferPosition)
        flyTo({-2 * startPosition.x, originalPosition.y, 0}, Decision::Nope);
    else
        flyTo(originalPosition, Decision::None);
}

// Records the flight for frame to carry out. The flight fields are set before nextCard starts,
// because that sequence waits on flying_. Who clears busy depends on the decision: frame does it
// after a return to rest, nextCard after a judgement.
void Swipeable::flyTo(Vec3 target, Decision decision) {
    flying_ = true;
    busy = true;
    flyFrom_ = object().localPosition();
    flyTo_ = target;
    flyStart_ = engine().clock().gameTime();
    pending_ = decision;
    if (decision != Decision::None) {
        engine().services().playSound(swipeSound);
        startSequence(nextCard(decision));
    }
}

void Swipeable::frame() {
    if (!flying_) return;
    const double now = engine().clock().gameTime();
    // Subtracts in double and only then narrows to float, so a long game time does not coarsen the
    // step. Halfway through, 0.1 s in, t is 0.5.
    const float t = std::clamp(float((now - flyStart_) / kFlySeconds), 0.f, 1.f);
    if (now >= flyStart_ + kFlySeconds) {
        // Sets the exact target, so no rounding from the interpolation is left in the resting
        // position.
        object().setLocalPosition(flyTo_);
        object().setRotationZ(0);
        flying_ = false;
        if (pending_ == Decision::None) busy = false; // back at rest: nothing to judge
        return;
    }
    object().setLocalPosition(flyFrom_ + (flyTo_ - flyFrom_) * t);
    // The tilt follows the card's current x, so a card returning to the middle straightens as it
    // goes.
    turnByX(object().position().x);
}

Sequence Swipeable::nextCard(Decision decision) {
    if (arrow1 && arrow1->activeSelf()) {
        arrow1->setActive(false);
        if (arrow2) arrow2->setActive(false);
    }
    if (yesNoBanner) yesNoBanner->setBoolean("showBanner", false);
    co_await waitSeconds(kJudgeWait);
    while (flying_) // a slow frame: the card lands before it is judged
        co_await waitFrames(1);
    // The outcome is already settled: this card stays where it landed, with no sound, count or new
    // person. Clearing busy is still needed, as frame does not do so after a decision.
    if (lastCard) {
        busy = false;
        co_return;
    }
    Engine& e = engine();
    auto* animator = object().getComponent<StateAnimator>();
    if (animator) animator->setEnabled(true);
    // Has to come before RandomizeCharacter below, which replaces the person being judged.
    const bool meets = swipeManager && swipeManager->CheckCard();
    // Refusing a person who does not fit is as correct as liking one who does. Only a correct like
    // counts as a match, though, so right refusals alone do not win.
    const bool correct = (decision == Decision::Like) == meets;
    if (correct) {
        if (correctAnim) correctAnim->trigger("Win");
        e.services().playSound(rightSound);
        if (decision == Decision::Like) {
            matchNumber += 1;
            if (matchNumber == 2) {
                finished = true;
                SetLastCard(); // one outcome: the later cards decide nothing
                startSequence(winSequence());
            }
        }
    } else {
        if (wrongAnim) wrongAnim->trigger("Fail");
        e.services().playSound(wrongSound);
        // wrongNumber still holds the earlier mistakes, so it is the index of the next mark: the
        // first mistake shows cross 0. The bounds test lets the count go on when too few marks are
        // authored.
        if (wrongNumber >= 0 && wrongNumber < int(cross.size()) && cross[std::size_t(wrongNumber)])
            cross[std::size_t(wrongNumber)]->setActive(true);
        wrongNumber += 1;
        if (wrongNumber == 3) {
            finished = true;
            SetLastCard();
            startSequence(lossSequence());
        }
    }
    // Nothing from here on waits, so the card comes back, gets its new person and uncovers itself
    // in one go; a pause in between could show the old person back in the middle. busy is cleared
    // last, when the card may be dragged again.
    object().setLocalPosition(originalPosition);
    object().setRotationZ(0);
    if (LikeImage) LikeImage->setActive(false);
    if (NopeImage) NopeImage->setActive(false);
    if (randomCharacter) randomCharacter->RandomizeCharacter();
    if (rearCard) rearCard->setActive(false);
    if (animator) animator->play("FlipCard");
    busy = false;
}

Sequence Swipeable::winSequence() {
    Engine& e = engine();
    if (swipeManager) {
        // Stored before the first wait, so leaving during the next second does not lose the
        // progress. The sum saturates instead of overflowing, and a number past the last set is
        // brought back to 0 by setUp.
        swipeManager->reqNumber = saturatingAdd(swipeManager->reqNumber, 1);
        e.settings().setInt(keys::currentRequirements, swipeManager->reqNumber);
    }
    if (auto* gm = GameManager::live(e)) gm->Win();
    co_await waitSeconds(1);
    // Looked up again after the wait rather than kept across it, since the manager may have gone
    // in that second.
    if (auto* gm = GameManager::live(e)) gm->playConfetti();
    if (WinLoosePanel) WinLoosePanel->setActive(true);
    if (winAnim) winAnim->setActive(true);
    startFollowerChange(*this, rules::kFollowersForWin);
}

// Unlike winSequence, it leaves reqNumber and the stored setting alone, plays no confetti and
// takes away as many followers as a win gives.
Sequence Swipeable::lossSequence() {
    Engine& e = engine();
    // a lost profile level still counts as passed, and the same set comes back next time
    if (auto* gm = GameManager::live(e)) gm->Win();
    co_await waitSeconds(1);
    if (WinLoosePanel) WinLoosePanel->setActive(true);
    if (lostAnim) lostAnim->setActive(true);
    if (LevelText) LevelText->colour = purple;
    startFollowerChange(*this, -rules::kFollowersForWin);
}

void registerSwipe(Registry& registry) {
    registry.add<Requirements>();
    registry.add<RandomSample>();
    registry.add<SwipeManager>();
    registry.add<Swipeable>();
    // The type is named by its string, which has to stay the one Requirements::describe gives.
    registry.addAssetFolder("swipe", "Requirements");
}

} // namespace pp
