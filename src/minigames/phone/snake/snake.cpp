/*
 * Runs the snake from frame: input sets SnakeDirection, and once StepPeriod has built up the head
 * and tail move, the food is tested, and then the crash. The move leaves the cell the tail has
 * just vacated in _snakeEndPosition; UpdateFood puts the new segment there and RandomLevelPosition
 * keeps the food off it, so the move has to come first. _gameOver stops this loop before either
 * outcome sequence starts. The requirement is read from the settings in started and raised in Win.
 */
#include "minigames/phone/snake/snake.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/random/random.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text_label.h"

namespace pp {

namespace {
constexpr float kOutcomeWait = 0.5f;

// Rounding absorbs small float errors, so 2.9996 counts as 3. Depth is dropped, which is why code
// that moves an object puts a z back in.
Vec3 gridPoint(const GameObject& o) {
    const Vec3 p = o.localPosition();
    return {std::round(p.x), std::round(p.y), 0};
}
bool samePoint(Vec3 a, Vec3 b) {
    return std::lround(a.x) == std::lround(b.x) && std::lround(a.y) == std::lround(b.y);
}
// Enough for single steps only: on -3 to 3, a 4 becomes -3 and a -4 becomes 3, but a larger
// overshoot would also land on the edge instead of being carried round.
int wrap(int v, int lo, int hi) {
    if (v > hi) return lo;
    if (v < lo) return hi;
    return v;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Food

void Food::describe(Describe<Food>& d) {
    d.type("Food").authored("canvas", &Food::canvas);
}

void Food::started() {
    if (canvas) canvas->setActive(engine().settings().getInt(keys::snakeTutorial) == 0);
}

// ---------------------------------------------------------------------------------------
// SnakeGame

void SnakeGame::bounds(Vec3 p, Vec3 s, int& minX, int& maxX, int& minY, int& maxY) {
    // Rounds inwards, so only whole points within the area or on its edge belong to the grid.
    // Centre 0 and size 7 give -3 to 3, seven points; size 8 gives -4 to 4, nine points, because
    // both edges fall on whole numbers.
    maxX = int(std::floor(p.x + s.x * 0.5f));
    minX = int(std::ceil(p.x - s.x * 0.5f));
    maxY = int(std::floor(p.y + s.y * 0.5f));
    minY = int(std::ceil(p.y - s.y * 0.5f));
}

void SnakeGame::describe(Describe<SnakeGame>& d) {
    d.type("SnakeGame")
        .authored("Snake", &SnakeGame::Snake)
        .authored("SnakeTailSegmentPrefab", &SnakeGame::SnakeTailSegmentPrefab)
        .authored("FoodPrefab", &SnakeGame::FoodPrefab)
        .authored("StepPeriod", &SnakeGame::StepPeriod)
        .authored("SnakeDirection", &SnakeGame::SnakeDirection)
        .authored("SnakeUI", &SnakeGame::SnakeUI)
        .authored("snakeCanvas", &SnakeGame::snakeCanvas)
        .authored("requirementText", &SnakeGame::requirementText)
        .authored("winScreen", &SnakeGame::winScreen)
        .authored("lostScreen", &SnakeGame::lostScreen)
        .authored("minRequirement", &SnakeGame::minRequirement)
        .authored("maxRequirement", &SnakeGame::maxRequirement)
        .authored("bodySprite", &SnakeGame::bodySprite)
        .authored("tailSprite", &SnakeGame::tailSprite)
        .authored("eatSound", &SnakeGame::eatSound)
        .authored("crashSound", &SnakeGame::crashSound)
        .runtime("requirement", &SnakeGame::requirement)
        .runtime("_currentPeriod", &SnakeGame::_currentPeriod)
        .runtime("_foodInstance", &SnakeGame::_foodInstance)
        .runtime("_tailSegments", &SnakeGame::_tailSegments)
        .runtime("_snakeEndPosition", &SnakeGame::_snakeEndPosition)
        .runtime("_gameOver", &SnakeGame::_gameOver)
        .runtime("_minX", &SnakeGame::_minX)
        .runtime("_maxX", &SnakeGame::_maxX)
        .runtime("_minY", &SnakeGame::_minY)
        .runtime("_maxY", &SnakeGame::_maxY)
        .runtime("once", &SnakeGame::once)
        .runtime("steps", &SnakeGame::steps)
        .entry("Steer", &SnakeGame::Steer)
        .check([](const SnakeGame& g, std::vector<std::string>& problems) {
            // Written as a negation so that a NaN period is reported too.
            if (!(g.StepPeriod > 0)) problems.push_back("\"StepPeriod\" must be positive");
            if (g.minRequirement < 1) problems.push_back("\"minRequirement\" must be at least 1");
            if (g.maxRequirement < g.minRequirement)
                problems.push_back("\"maxRequirement\" is below \"minRequirement\"");
            int minX, maxX, minY, maxY;
            bounds(g.object().localPosition(), g.object().localScale(), minX, maxX, minY, maxY);
            // Negative extents are cut to zero first, since two of them would multiply to a
            // positive count. The cast makes the product 64-bit, so a huge area does not overflow
            // int.
            const long long room =
                (long long)(std::max(0, maxX - minX + 1)) * std::max(0, maxY - minY + 1);
            if (room < (long long)g.maxRequirement + 2)
                problems.push_back("\"maxRequirement\" (" + std::to_string(g.maxRequirement) +
                                   ") needs a grid of at least " +
                                   std::to_string(g.maxRequirement + 2) +
                                   " points (the longest snake and a free one for the food); "
                                   "the area's scale gives " +
                                   std::to_string(room));
            if (!g.Snake) {
                problems.push_back("\"Snake\" names no head");
            } else {
                const Vec3 h = g.Snake->localPosition();
                if (h.x < minX || h.x > maxX || h.y < minY || h.y > maxY ||
                    h.x != std::round(h.x) || h.y != std::round(h.y))
                    problems.push_back("\"Snake\" does not stand on a point of the grid");
            }
            const Vec3i d = g.SnakeDirection;
            // A sum above 1 means a diagonal or a longer stride: (1, 1, 0) gives 2 and is refused.
            // The wrapping of the head relies on steps of one.
            if (std::abs(d.x) + std::abs(d.y) > 1 || d.z != 0)
                problems.push_back("\"SnakeDirection\" must be zero or one step along an axis");
            if (!g.SnakeTailSegmentPrefab)
                problems.push_back("\"SnakeTailSegmentPrefab\" names no template");
            if (!g.FoodPrefab) problems.push_back("\"FoodPrefab\" names no template");
            if (!g.winScreen) problems.push_back("\"winScreen\" names no object");
            if (!g.lostScreen) problems.push_back("\"lostScreen\" names no object");
        });
    describeSwipeFields(d);
}

void SnakeGame::started() {
    Engine& e = engine();
    Settings& store = e.settings();
    if (store.getInt(keys::snakeTutorial) == 0 && snakeCanvas) snakeCanvas->setActive(true);
    if (SnakeUI) SnakeUI->setActive(true);
    // a stored value outside the authored range would win at once (below) or leave the
    // food no free point (above)
    const int lo = std::max(1, minRequirement), hi = std::max(lo, maxRequirement);
    // std::clamp needs lo <= hi, which the line above ensures even when the authored limits are
    // reversed. With limits 4 and 6, a stored 0 becomes 4 and a stored 9 becomes 6.
    requirement = std::clamp(store.getInt(keys::snakeLevel), lo, hi);
    // Written back because Win compares the stored value, not the member, with the maximum.
    store.setInt(keys::snakeLevel, requirement);
    _tailSegments.clear();
    showRequirement();
    bounds(object().localPosition(), object().localScale(), _minX, _maxX, _minY, _maxY);
    if (!Snake || !FoodPrefab) {
        e.log().line("SnakeGame \"" + object().path() + "\": no head or no food template");
        // Keeps frame from running at all, as it dereferences the head without a test.
        _gameOver = true;
        return;
    }
    // Must be set before the food is placed, because RandomLevelPosition reads it. With no tail
    // yet it is simply the head's own point.
    _snakeEndPosition = gridPoint(*Snake);
    GameObject& food = e.scene().instantiate(*FoodPrefab, object().parent());
    food.setLocalPosition(RandomLevelPosition());
    _foodInstance = Ref<GameObject>(&food);
}

void SnakeGame::frame() {
    if (_gameOver || once) return;
    Engine& e = engine();
    readSwipeTouches(*this, e, SwipeForm::FourWay, true);
    _currentPeriod += e.clock().deltaTime();
    UpdateSnakeDirection();
    // At most one step is taken per frame. With a period of 0.3, a frame of 0.7 seconds steps once
    // and leaves 0.4, so the next frame steps again; the wake-up delay below is held at zero for
    // that case.
    if (_currentPeriod >= StepPeriod) {
        UpdateSnakePosition();
        UpdateFood();
        // Tested after the whole tail has moved, so the head may enter the cell that the last
        // segment leaves in the same step.
        if (IsCollidingTail(gridPoint(*Snake))) {
            _gameOver = true;
            startSequence(Lost());
            return;
        }
    }
    if (!once && !_gameOver && int(_tailSegments.size()) >= requirement) {
        once = true;
        _gameOver = true;
        startSequence(Win());
        return;
    }
    // an idle window would otherwise wait up to its longest sleep between two steps
    if (!(SnakeDirection == Vec3i{})) e.wakeIn(std::max(0.f, StepPeriod - _currentPeriod));
}

// The tests run in order and the last match wins: Up and Left pressed in one frame turn the snake
// left. Reversing is not refused: with one segment, head and segment swap cells, but with two or
// more the second segment moves onto the head's new cell and the step is a crash.
void SnakeGame::UpdateSnakeDirection() {
    const Input& in = engine().input();
    if (in.keyPressed(Key::Up)) SnakeDirection = {0, 1, 0};
    if (in.keyPressed(Key::Down)) SnakeDirection = {0, -1, 0};
    if (in.keyPressed(Key::Right)) SnakeDirection = {1, 0, 0};
    if (in.keyPressed(Key::Left)) SnakeDirection = {-1, 0, 0};
}

void SnakeGame::UpdateSnakePosition() {
    if (!Snake) return;
    // one step per frame, whatever the frame's length; the rest carries over
    _currentPeriod -= StepPeriod;
    // The period has already been taken off, so time spent waiting for the first steer does not
    // pile up into a burst of steps.
    if (SnakeDirection == Vec3i{}) {
        _snakeEndPosition = gridPoint(*Snake);
        return;
    }
    // Read before the head moves, because the first segment takes this cell.
    Vec3 previous = gridPoint(*Snake);
    const int x = wrap(int(previous.x) + SnakeDirection.x, _minX, _maxX);
    const int y = wrap(int(previous.y) + SnakeDirection.y, _minY, _maxY);
    Snake->setLocalPosition({float(x), float(y), Snake->localPosition().z});
    // Each segment takes the cell of the one before it. Moving right with the head at 3 and
    // segments at 2 and 1, the head goes to 4, the segments to 3 and 2, and 1 is left as the
    // vacated cell. An unset segment is skipped and the next one closes the gap.
    for (const Ref<GameObject>& segment : _tailSegments) {
        if (!segment) continue;
        const Vec3 here = gridPoint(*segment);
        segment->setLocalPosition({previous.x, previous.y, segment->localPosition().z});
        previous = here;
    }
    _snakeEndPosition = previous;
    steps += 1;
}

void SnakeGame::UpdateFood() {
    if (!_foodInstance || !Snake || !samePoint(gridPoint(*_foodInstance), gridPoint(*Snake)))
        return;
    Engine& e = engine();
    Settings& store = e.settings();
    // Only the first meal finds 0 here: it stores 1, so a Food started later hides its hint from
    // the beginning.
    if (store.getInt(keys::snakeTutorial) == 0) {
        store.setInt(keys::snakeTutorial, 1);
        if (auto* food = _foodInstance->getComponent<Food>())
            if (food->canvas) food->canvas->setActive(false);
    }
    // The food moves before the new segment is in _tailSegments, so only the test against
    // _snakeEndPosition keeps the two apart.
    _foodInstance->setLocalPosition(RandomLevelPosition());
    if (SnakeTailSegmentPrefab) {
        GameObject& segment = e.scene().instantiate(*SnakeTailSegmentPrefab, object().parent());
        // The vacated cell adjoins the last segment, or the head when there is no tail, so the
        // snake grows without a gap and without shifting anything.
        segment.setLocalPosition(
            {_snakeEndPosition.x, _snakeEndPosition.y, SnakeTailSegmentPrefab->localPosition().z});
        _tailSegments.push_back(Ref<GameObject>(&segment));
        // Needed after each append, because the segment that was last until now has to change to
        // the body look.
        restyleTail();
    }
    e.services().haptics->light();
    e.services().playSound(eatSound);
    e.tweens().punchScale(*_foodInstance, {0.3f, 0.3f, 0}, 0.3f);
    showRequirement();
}

Vec3 SnakeGame::RandomLevelPosition() {
    // Listing the free points first means one random draw is enough, with no retries however full
    // the grid is.
    std::vector<Vec3> free;
    for (int x = _minX; x <= _maxX; ++x)
        for (int y = _minY; y <= _maxY; ++y) {
            const Vec3 p{float(x), float(y), 0};
            // the segment this step adds will stand on _snakeEndPosition
            if (!IsCollidingHead(p) && !IsCollidingTail(p) && !samePoint(p, _snakeEndPosition))
                free.push_back(p);
        }
    if (free.empty()) {
        engine().log().line("SnakeGame \"" + object().path() + "\": no free point for the food");
        return Snake ? gridPoint(*Snake) : Vec3{};
    }
    Vec3 p = free[std::size_t(engine().random().range(0, int(free.size())))];
    // The listed points have z 0; the template's depth is restored so that the food stays on its
    // drawing layer.
    if (FoodPrefab) p.z = FoodPrefab->localPosition().z;
    return p;
}

bool SnakeGame::IsCollidingHead(Vec3 point) const {
    return Snake && samePoint(gridPoint(*Snake), point);
}

bool SnakeGame::IsCollidingTail(Vec3 point) const {
    for (const Ref<GameObject>& s : _tailSegments)
        if (s && samePoint(gridPoint(*s), point)) return true;
    return false;
}

// Replaces the direction and moves nothing; the head turns at its next step, so of two steers
// within one period only the later one counts. An unknown number returns before the hint is
// touched.
void SnakeGame::Steer(int direction) {
    switch (direction) {
    case 1:
        SnakeDirection = {-1, 0, 0};
        break;
    case 2:
        SnakeDirection = {0, 1, 0};
        break;
    case 3:
        SnakeDirection = {1, 0, 0};
        break;
    case 4:
        SnakeDirection = {0, -1, 0};
        break;
    default:
        return;
    }
    if (Snake && Snake->activeInHierarchy() && snakeCanvas) snakeCanvas->setActive(false);
}

void SnakeGame::showRequirement() {
    if (requirementText)
        requirementText->text =
            std::to_string(_tailSegments.size()) + " / " + std::to_string(requirement);
}

void SnakeGame::restyleTail() {
    for (std::size_t i = 0; i < _tailSegments.size(); ++i) {
        if (!_tailSegments[i]) continue;
        // With three segments, 0 and 1 get the body look and 2 the tail look. An empty look leaves
        // the segment's present sprite in place.
        const SpriteRef& look = i + 1 == _tailSegments.size() ? tailSprite : bodySprite;
        if (look.empty()) continue;
        if (auto* view = _tailSegments[i]->getComponent<SpriteView>()) view->sprite = look;
    }
}

Sequence SnakeGame::Win() {
    OutcomeSteps steps;
    steps.prelude = [this] {
        Engine& e = engine();
        e.services().haptics->success();
        if (GameManager* gm = GameManager::live(e)) {
            gm->Win();
            gm->playConfetti();
        }
        // Outside the GameManager test, so the requirement grows even when no manager is live.
        // With a maximum of 6, a stored 5 becomes 6 and a stored 6 stays. The label is not
        // refreshed here and keeps showing the length just reached.
        if (e.settings().getInt(keys::snakeLevel) < maxRequirement) {
            requirement += 1;
            e.settings().setInt(keys::snakeLevel, requirement);
        }
    };
    steps.firstWait = kOutcomeWait;
    steps.closing = [this] {
        if (winScreen) winScreen->setActive(true);
        startFollowerChange(*this, rules::kFollowersForWin);
    };
    co_await outcomeSequence(engine(), std::move(steps));
}

// Unlike Win, this leaves the stored requirement as it is, so a loss does not make the next snake
// longer.
Sequence SnakeGame::Lost() {
    OutcomeSteps steps;
    steps.prelude = [this] {
        Engine& e = engine();
        e.services().haptics->failure();
        e.services().playSound(crashSound);
        // the loss counts as a passed level; TryAgain steps it back
        if (GameManager* gm = GameManager::live(e)) gm->Win();
    };
    steps.firstWait = kOutcomeWait;
    steps.closing = [this] {
        if (lostScreen) lostScreen->setActive(true);
        startFollowerChange(*this, rules::kFollowersForLoss);
    };
    co_await outcomeSequence(engine(), std::move(steps));
}

// ---------------------------------------------------------------------------------------
// ButtonDirection

void ButtonDirection::describe(Describe<ButtonDirection>& d) {
    d.type("ButtonDirection")
        .authored("snakeGame", &ButtonDirection::snakeGame)
        .authored("direction", &ButtonDirection::direction)
        .entry("Press", &ButtonDirection::Press)
        .check([](const ButtonDirection& b, std::vector<std::string>& problems) {
            if (!b.snakeGame) problems.push_back("\"snakeGame\" names no SnakeGame");
            // The field starts at 0, which lies outside the range, so a button whose direction was
            // never set is reported.
            if (b.direction < 1 || b.direction > 4)
                problems.push_back("\"direction\" must be 1 (left), 2 (up), 3 (right) or 4 "
                                   "(down)");
        });
}

// The vibration and the punch do not depend on the game reference, so the button still responds to
// a press when none is set.
void ButtonDirection::Press() {
    Engine& e = engine();
    e.services().haptics->light();
    if (snakeGame) snakeGame->Steer(direction);
    e.tweens().punchScale(object(), {0.15f, 0.15f, 0}, 0.2f);
}

} // namespace pp
