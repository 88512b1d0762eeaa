// Tweens: animations of one property of one target over time, with an easing curve.
//
//   auto& tw = engine().tweens();
//   tw.scale(panel, {1, 1, 1}, 0.25f).ease(Ease::OutBack).onComplete([this] { shown(); });
//   tw.alpha(label, 0.f, 0.5f).delay(1.f).id("fade");
//   tw.punchScale(coin, {0.3f, 0.3f, 0}, 0.4f);
//   tw.custom(lifeToken(), [this] { return volume; }, [this](float v) { volume = v; }, 0.f, 2.f);
//   tw.cancel("fade");
//
// Ownership: the engine owns the one Tweens (Engine::tweens()), advances it in frame phase 7
// and drops ended tweens at the end of the frame (reapDead). Targets are held by their life
// tokens, never by a bare pointer: a tween whose target (object, component, or the owner of
// a custom tween) is destroyed ends silently, without its completion action.
//
// Timing: durations and delays are seconds of game time, or of real time with realTime().
// A tween first advances in the frame after the one it was made in (as a sequence's wait is
// first checked in the next frame), so the frame that makes it keeps the old value. Its
// delay counts from then; when the delay is over the start value is read from the target,
// unless from() gave one (from() sets the property at once, so a delayed pop-in does not
// show its end value first). Time left over in a frame carries into the next loop.
// Loops: a count of N plays the tween N times in all (ping-pong 2 = there and back); -1
// loops for ever and never completes. Values are never clamped. Angles interpolate as
// plain numbers: 0 -> 360 is a full turn, and a current angle is read in [0, 360).
//
// Callbacks (completion actions, custom getters and setters, Tintable and the other target
// interfaces) may make, configure and cancel tweens, their own included; tweens made there
// start in the next frame. They must not destroy the engine. A Tween handle does not own its
// tween: keep it only while the engine lives; on an ended tween its calls do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/game_object.h"
#include "platform/tween/ease.h"

namespace pp {

class Clock;

/// Components whose colour a tween can animate (sprites, images, text labels).
class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Colour tint() const = 0;
    virtual void setTint(Colour c) = 0;
};
/// Components with an alpha of their own (transparency groups); Tintable ones use tint.a.
class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    virtual float alpha() const = 0;
    virtual void setAlpha(float a) = 0;
};
/// Interface rectangles with an anchored position in canvas units.
class AnchoredTarget {
public:
    virtual ~AnchoredTarget() = default;
    virtual Vec2 anchoredPosition() const = 0;
    virtual void setAnchoredPosition(Vec2 p) = 0;
};

enum class LoopType { Restart, PingPong };

class Tweens;

namespace detail {
/// Any tweened value as up to four floats (float, Vec2, Vec3, Colour).
struct TweenValue {
    float v[4] = {0, 0, 0, 0};
};
template <class T>
constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, Vec2> ||
                            std::is_same_v<T, Vec3> || std::is_same_v<T, Colour>;

template <class T> TweenValue pack(const T& x) {
    static_assert(kTweenable<T>);
    if constexpr (std::is_same_v<T, float>)
        return {{x, 0, 0, 0}};
    else if constexpr (std::is_same_v<T, Vec2>)
        return {{x.x, x.y, 0, 0}};
    else if constexpr (std::is_same_v<T, Vec3>)
        return {{x.x, x.y, x.z, 0}};
    else
        return {{x.r, x.g, x.b, x.a}};
}
template <class T> T unpack(const TweenValue& t) {
    static_assert(kTweenable<T>);
    if constexpr (std::is_same_v<T, float>)
        return t.v[0];
    else if constexpr (std::is_same_v<T, Vec2>)
        return {t.v[0], t.v[1]};
    else if constexpr (std::is_same_v<T, Vec3>)
        return {t.v[0], t.v[1], t.v[2]};
    else
        return {t.v[0], t.v[1], t.v[2], t.v[3]};
}

template <class F> struct IsStdFunction : std::false_type {};
template <class R, class... A> struct IsStdFunction<std::function<R(A...)>> : std::true_type {};
/// Getters and setters that can be empty (lambdas cannot).
template <class F> constexpr bool kMayBeEmpty = std::is_pointer_v<F> || IsStdFunction<F>::value;

/// The getter and setter of a custom tween.
class CustomAccess {
public:
    virtual ~CustomAccess() = default;
    virtual TweenValue get() = 0;
    virtual void set(const TweenValue& v) = 0;
};
template <class T, class Get, class Set> class CustomAccessOf final : public CustomAccess {
public:
    CustomAccessOf(Get g, Set s) : get_(std::move(g)), set_(std::move(s)) {}
    TweenValue get() override { return pack<T>(get_()); }
    void set(const TweenValue& v) override { set_(unpack<T>(v)); }

private:
    Get get_;
    Set set_;
};

enum class TweenProperty : std::uint8_t {
    Scale,
    Position,
    LocalPosition,
    Rotation,
    RotationZ,
    Colour,
    TintAlpha, // tint.a of a Tintable
    OwnAlpha,  // an AlphaTarget
    Anchored,
    Custom,
};

/// Finds a tween again: its serial number, and where it was last seen.
struct TweenKey {
    std::uint64_t serial = 0;
    std::size_t hint = 0;
};
} // namespace detail

/// A handle to configure a tween, usually in the statement that makes it. Every call
/// returns the handle again; calls on an empty handle or an ended tween do nothing.
/// Settings meant for the start (from, delay, realTime) should be given before its first
/// frame.
template <class T> class Tween {
public:
    Tween() = default;

    /// Starts from `start` instead of the target's value; sets the property to it now.
    Tween from(T start) const;
    Tween ease(Ease e) const;
    /// Seconds (game or real, as the tween runs) before it starts; negative counts as 0.
    Tween delay(float seconds) const;
    /// Plays `count` times in all; -1 for ever. 0 and other negative counts play once. An
    /// endless tween of no duration sets its end value and ends, without completing.
    Tween loops(int count, LoopType type = LoopType::Restart) const;
    /// Runs once after the last loop; never for endless or killed tweens.
    Tween onComplete(std::function<void()> action) const;
    /// A name for cancel(id) and isRunning(id); several tweens may share one.
    Tween id(std::string name) const;
    /// Runs on real time, unaffected by the time scale (paused menus).
    Tween realTime(bool on = true) const;
    /// Not ended and its target alive (waiting out its delay counts as running).
    bool running() const;
    /// Ends the tween where it is, without its completion action.
    void kill() const;

private:
    friend class Tweens;
    Tween(Tweens* owner, detail::TweenKey key) : owner_(owner), key_(key) {}
    Tweens* owner_ = nullptr;
    detail::TweenKey key_;
};

class Tweens {
public:
    explicit Tweens(const Clock& clock);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // ---- properties of an object (a dead target gives an empty handle) ----
    Tween<Vec3> scale(GameObject& target, Vec3 to, float seconds);    // local scale
    Tween<Vec3> position(GameObject& target, Vec3 to, float seconds); // world
    Tween<Vec3> localPosition(GameObject& target, Vec3 to, float seconds);
    Tween<Vec3> rotation(GameObject& target, Vec3 eulerDegrees, float seconds); // world
    /// The world z angle of a 2D object, in degrees.
    Tween<float> rotationZ(GameObject& target, float degrees, float seconds);
    /// The colour of the object's first Tintable component (logged and ignored if none).
    Tween<Colour> colour(GameObject& target, Colour to, float seconds);
    Tween<Colour> colour(Component& target, Colour to, float seconds);
    /// The tint alpha of the object's first Tintable, else its first AlphaTarget's alpha.
    Tween<float> alpha(GameObject& target, float to, float seconds);
    /// A component that is an AlphaTarget (its own alpha) or else Tintable (its tint.a).
    Tween<float> alpha(Component& target, float to, float seconds);
    /// The anchored position of the object's first AnchoredTarget, in canvas units.
    Tween<Vec2> anchoredPosition(GameObject& target, Vec2 to, float seconds);
    /// Shakes the local scale around its start value and back to exactly it; see tweens.cpp
    /// for the curve. The easing curve does not apply. vibrato: oscillations over the
    /// duration (at least 1); elasticity 0..1: how far the back-swings go past the start.
    Tween<Vec3> punchScale(GameObject& target, Vec3 punch, float seconds, int vibrato = 10,
                           float elasticity = 1);

    /// Any float, Vec2, Vec3 or Colour behind a getter and a setter; it lives as long as
    /// `owner` (a component's or object's lifeToken()). An empty owner gives an empty handle.
    template <class T, class Get, class Set>
    Tween<T> custom(const LifeTokenPtr& owner, Get get, Set set, T to, float seconds);

    // ---- control ----
    /// Kills every tween with this id (no completion actions).
    void cancel(std::string_view id);
    /// Kills the tweens on this object and on its components, and custom tweens owned by
    /// either.
    void cancel(GameObject& target);
    bool isRunning(std::string_view id) const;
    /// Tweens not yet ended whose target is alive.
    std::size_t size() const;

    // ---- frame (called by the engine) ----
    /// Frame phase 7: one step of every tween by this frame's game or real delta time.
    void advance();
    /// End of frame: drops ended tweens and those whose target died.
    void reapDead();

private:
    template <class> friend class Tween;
    struct Extras;
    struct Slot;

    detail::TweenKey add(const LifeTokenPtr& token, detail::TweenProperty property, void* target,
                         detail::TweenValue to, float seconds);
    detail::TweenKey addCustom(const LifeTokenPtr& owner,
                               std::unique_ptr<detail::CustomAccess> access, detail::TweenValue to,
                               float seconds);
    Slot* find(detail::TweenKey key);
    Extras& extras(Slot& s);
    void step(std::size_t index, float seconds);
    /// The value partway through the current loop (loopTime < duration).
    static detail::TweenValue valueInLoop(const Slot& s);
    void end(Slot& s);

    // what the handles call
    void setFrom(detail::TweenKey key, const detail::TweenValue& v);
    void setEase(detail::TweenKey key, Ease e);
    void setDelay(detail::TweenKey key, float seconds);
    void setLoops(detail::TweenKey key, int count, LoopType type);
    void setOnComplete(detail::TweenKey key, std::function<void()> action);
    void setId(detail::TweenKey key, std::string name);
    void setRealTime(detail::TweenKey key, bool on);
    bool running(detail::TweenKey key);
    void kill(detail::TweenKey key);

    const Clock& clock_;
    std::vector<Slot> slots_; // in order of serial; compacted only by reapDead
    std::uint64_t lastSerial_ = 0;
    bool advancing_ = false;
};

// ---- templates ----

template <class T, class Get, class Set>
Tween<T> Tweens::custom(const LifeTokenPtr& owner, Get get, Set set, T to, float seconds) {
    static_assert(detail::kTweenable<T>, "custom tweens animate float, Vec2, Vec3 or Colour");
    if constexpr (detail::kMayBeEmpty<Get>)
        if (!get) return {};
    if constexpr (detail::kMayBeEmpty<Set>)
        if (!set) return {};
    auto access =
        std::make_unique<detail::CustomAccessOf<T, Get, Set>>(std::move(get), std::move(set));
    return {this, addCustom(owner, std::move(access), detail::pack(to), seconds)};
}

template <class T> Tween<T> Tween<T>::from(T start) const {
    if (owner_) owner_->setFrom(key_, detail::pack(start));
    return *this;
}
template <class T> Tween<T> Tween<T>::ease(Ease e) const {
    if (owner_) owner_->setEase(key_, e);
    return *this;
}
template <class T> Tween<T> Tween<T>::delay(float seconds) const {
    if (owner_) owner_->setDelay(key_, seconds);
    return *this;
}
template <class T> Tween<T> Tween<T>::loops(int count, LoopType type) const {
    if (owner_) owner_->setLoops(key_, count, type);
    return *this;
}
template <class T> Tween<T> Tween<T>::onComplete(std::function<void()> action) const {
    if (owner_) owner_->setOnComplete(key_, std::move(action));
    return *this;
}
template <class T> Tween<T> Tween<T>::id(std::string name) const {
    if (owner_) owner_->setId(key_, std::move(name));
    return *this;
}
template <class T> Tween<T> Tween<T>::realTime(bool on) const {
    if (owner_) owner_->setRealTime(key_, on);
    return *this;
}
template <class T> bool Tween<T>::running() const {
    return owner_ && owner_->running(key_);
}
template <class T> void Tween<T>::kill() const {
    if (owner_) owner_->kill(key_);
}

} // namespace pp
