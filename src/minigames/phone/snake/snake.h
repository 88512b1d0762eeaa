// Snake on the phone's screen: the head steps one cell per `StepPeriod` on a grid whose
// edges wrap, steered by four on-screen direction buttons (ButtonDirection), the arrow keys
// or touch swipes. Eating the food adds a tail segment; the level is won when the tail
// reaches the requirement and lost (counted as passed, -10 followers) when the head runs
// into the tail. A crash found in the step that also brings the last segment comes first.
//
// The grid: integer points of the SnakeGame object's parent's local space, bounded by the
// SnakeGame object's own local position and scale (the area it covers). The head (an
// object with Snake), the food and the segments stand on grid points under that parent.
//
// Stored: "SnakeLevel", the requirement, read into [minRequirement, maxRequirement] (0,
// missing or negative reads as the minimum, past the maximum as the maximum) and grown by
// one with each win up to the maximum; "SnakeTutorial", 1 once the first food is eaten.
//
// Content rules (validate): the grid holds at least maxRequirement + 2 points (the longest
// snake and a free point for the food), the head stands on it, the period is positive.
// The food is drawn among the free points only, never under the segment the same step adds.
#pragma once

#include <vector>

#include "minigames/grid/swipe.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class TextLabel;

/// The marker on the snake's head object.
class Snake final : public Component {
public:
    static void describe(Describe<Snake>& d) { d.type("Snake"); }
};

/// The food; its `canvas` is a hint beside it, shown until the first food is eaten.
class Food final : public Component {
public:
    Ref<GameObject> canvas;

    void started() override;
    static void describe(Describe<Food>& d);
};

class SnakeGame final : public Component, public SwipeFields {
public:
    // ---- authored ----
    Ref<GameObject> Snake;                  // the head, on a grid point
    Ref<GameObject> SnakeTailSegmentPrefab; // one tail segment
    Ref<GameObject> FoodPrefab;             // the food, carrying a Food
    float StepPeriod = 0.3f;                // seconds of game time per step
    Vec3i SnakeDirection;                   // the step; zero: the head waits
    Ref<GameObject> SnakeUI;                // the overlay, shown at start
    Ref<GameObject> snakeCanvas;            // the first hint, until the first steer
    Ref<TextLabel> requirementText;         // "length / requirement"
    Ref<GameObject> winScreen, lostScreen;
    int minRequirement = 4;           // the first level's requirement
    int maxRequirement = 6;           // the requirement stops growing here
    SpriteRef bodySprite, tailSprite; // a segment's look in the middle and at the end
    SoundRef eatSound{"snake_eat"};
    SoundRef crashSound{"loss"};
    // ---- runtime ----
    int requirement = 0;
    float _currentPeriod = 0;
    Ref<GameObject> _foodInstance;
    std::vector<Ref<GameObject>> _tailSegments; // next to the head first
    Vec3 _snakeEndPosition;
    bool _gameOver = false;
    int _minX = 0, _maxX = 0, _minY = 0, _maxY = 0;
    bool once = false;
    int steps = 0; // steps taken in this load

    void started() override;
    void frame() override;

    // ---- entries ----
    void UpdateSnakeDirection();
    void UpdateSnakePosition();
    void UpdateFood();
    /// A free grid point, drawn uniformly among the points neither the head, a segment nor
    /// `_snakeEndPosition` holds; the head's point when none is free.
    Vec3 RandomLevelPosition();
    bool IsCollidingHead(Vec3 point) const;
    bool IsCollidingTail(Vec3 point) const;
    /// Steers: 1 left, 2 up, 3 right, 4 down (anything else changes nothing).
    void Steer(int direction);

    void OnSwipeUp() { Steer(2); }
    void OnSwipeDown() { Steer(4); }
    void OnSwipeLeft() { Steer(1); }
    void OnSwipeRight() { Steer(3); }

    /// The grid's bounds for an area at `p` of size `s` (the set-up's rounding).
    static void bounds(Vec3 p, Vec3 s, int& minX, int& maxX, int& minY, int& maxY);

    static void describe(Describe<SnakeGame>& d);

private:
    void showRequirement();
    void restyleTail();
    Sequence Win();
    Sequence Lost();
};

/// One direction button: its Button's click steers the snake.
class ButtonDirection final : public Component {
public:
    Ref<SnakeGame> snakeGame;
    int direction = 0; // 1 left, 2 up, 3 right, 4 down

    void Press();
    static void describe(Describe<ButtonDirection>& d);
};

} // namespace pp
