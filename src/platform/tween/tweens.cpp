#include "platform/tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/time/clock.h"

namespace pp {

using detail::TweenProperty;
using detail::TweenValue;

/// What only some tweens need, kept out of the slots the frame walks through.
struct Tweens::Extras {
    std::function<void()> onComplete;
    std::string id;
    std::unique_ptr<detail::CustomAccess> access;
};

struct Tweens::Slot {
    std::uint64_t serial = 0;
    std::int64_t madeInFrame = 0;
    LifeTokenPtr token; // the target's (or a custom tween's owner): the tween lives while it does
    // Valid while `token` is alive; by property: GameObject*, Tintable*, AlphaTarget*,
    // AnchoredTarget* or CustomAccess* (owned by extras), stored as that exact type.
    void* target = nullptr;
    TweenValue from, to; // for a punch, `to` is the punch
    float duration = 0;
    float delayLeft = 0;
    float loopTime = 0; // into the current loop
    float vibrato = 0, elasticity = 0;
    int loops = 1;              // -1: endless
    std::int64_t loopIndex = 0; // for endless loops only its parity is kept
    Ease ease = kDefaultEase;
    TweenProperty property = TweenProperty::Scale;
    LoopType loopType = LoopType::Restart;
    bool punch = false;
    bool hasFrom = false;
    bool started = false;
    bool realTime = false;
    bool ended = false;
    std::unique_ptr<Extras> extras;
};

namespace {

TweenValue lerp(const TweenValue& a, const TweenValue& b, float t) {
    TweenValue out;
    for (int i = 0; i < 4; ++i)
        out.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
    return out;
}

// The punch curve, for progress t in [0, 1]:
//   f(t) = (1 - t) * sin(2 pi vibrato t), with negative half-waves times elasticity;
//   value = start + punch * f(t).
// The first swing goes out towards start + punch, each later one is smaller (linear decay),
// and f(1) = 0 for any vibrato, so the value comes back to the start. The back-swings go
// past the start by at most `elasticity` of the punch (0: they stop at the start).
float punchCurve(float t, float vibrato, float elasticity) {
    constexpr float kTwoPi = 6.28318530717958647692f;
    const float wave = std::sin(kTwoPi * vibrato * t);
    return (1 - t) * (wave < 0 ? wave * elasticity : wave);
}

// Target reads and writes. Implementations of the target interfaces are game code: callers
// pass copies of the slot's fields, since game code may add tweens (moving the slots).
TweenValue readValue(TweenProperty p, void* target) {
    using detail::pack;
    switch (p) {
    case TweenProperty::Scale:
        return pack(static_cast<GameObject*>(target)->localScale());
    case TweenProperty::Position:
        return pack(static_cast<GameObject*>(target)->position());
    case TweenProperty::LocalPosition:
        return pack(static_cast<GameObject*>(target)->localPosition());
    case TweenProperty::Rotation:
        return pack(static_cast<GameObject*>(target)->eulerAngles());
    case TweenProperty::RotationZ:
        return pack(static_cast<GameObject*>(target)->rotationZ());
    case TweenProperty::Colour:
        return pack(static_cast<Tintable*>(target)->tint());
    case TweenProperty::TintAlpha:
        return pack(static_cast<Tintable*>(target)->tint().a);
    case TweenProperty::OwnAlpha:
        return pack(static_cast<AlphaTarget*>(target)->alpha());
    case TweenProperty::Anchored:
        return pack(static_cast<AnchoredTarget*>(target)->anchoredPosition());
    case TweenProperty::Custom:
        return static_cast<detail::CustomAccess*>(target)->get();
    }
    return {};
}

void writeValue(TweenProperty p, void* target, const TweenValue& v) {
    using detail::unpack;
    switch (p) {
    case TweenProperty::Scale:
        static_cast<GameObject*>(target)->setLocalScale(unpack<Vec3>(v));
        return;
    case TweenProperty::Position:
        static_cast<GameObject*>(target)->setPosition(unpack<Vec3>(v));
        return;
    case TweenProperty::LocalPosition:
        static_cast<GameObject*>(target)->setLocalPosition(unpack<Vec3>(v));
        return;
    case TweenProperty::Rotation:
        static_cast<GameObject*>(target)->setRotation(Quat::fromEulerDegrees(unpack<Vec3>(v)));
        return;
    case TweenProperty::RotationZ:
        static_cast<GameObject*>(target)->setRotationZ(v.v[0]);
        return;
    case TweenProperty::Colour:
        static_cast<Tintable*>(target)->setTint(unpack<Colour>(v));
        return;
    case TweenProperty::TintAlpha: {
        auto* t = static_cast<Tintable*>(target);
        Colour c = t->tint();
        c.a = v.v[0];
        t->setTint(c);
        return;
    }
    case TweenProperty::OwnAlpha:
        static_cast<AlphaTarget*>(target)->setAlpha(v.v[0]);
        return;
    case TweenProperty::Anchored:
        static_cast<AnchoredTarget*>(target)->setAnchoredPosition(unpack<Vec2>(v));
        return;
    case TweenProperty::Custom:
        static_cast<detail::CustomAccess*>(target)->set(v);
        return;
    }
}

template <class I> I* firstOf(const GameObject& o, Component** holder) {
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        if (auto* t = dynamic_cast<I*>(o.component(i))) {
            *holder = o.component(i);
            return t;
        }
    return nullptr;
}

void logIgnored(const GameObject& o, std::string_view what, std::string_view wanted) {
    o.engine().log().line("tween of " + std::string(what) + " on \"" + o.path() +
                          "\": no component there is " + std::string(wanted) + "; tween ignored");
}

} // namespace

Tweens::Tweens(const Clock& clock) : clock_(clock) {}
Tweens::~Tweens() = default;

// ---- making tweens ----

detail::TweenKey Tweens::add(const LifeTokenPtr& token, TweenProperty property, void* target,
                             TweenValue to, float seconds) {
    if (!token || !token->alive || !target) return {};
    Slot& s = slots_.emplace_back();
    s.serial = ++lastSerial_;
    s.madeInFrame = clock_.frame();
    s.token = token;
    s.target = target;
    s.property = property;
    s.to = to;
    s.duration = seconds > 0 ? seconds : 0; // also turns NaN into 0
    return {s.serial, slots_.size() - 1};
}

Tween<Vec3> Tweens::scale(GameObject& o, Vec3 to, float seconds) {
    return {this, add(o.lifeToken(), TweenProperty::Scale, &o, detail::pack(to), seconds)};
}
Tween<Vec3> Tweens::position(GameObject& o, Vec3 to, float seconds) {
    return {this, add(o.lifeToken(), TweenProperty::Position, &o, detail::pack(to), seconds)};
}
Tween<Vec3> Tweens::localPosition(GameObject& o, Vec3 to, float seconds) {
    return {this, add(o.lifeToken(), TweenProperty::LocalPosition, &o, detail::pack(to), seconds)};
}
Tween<Vec3> Tweens::rotation(GameObject& o, Vec3 eulerDegrees, float seconds) {
    return {this,
            add(o.lifeToken(), TweenProperty::Rotation, &o, detail::pack(eulerDegrees), seconds)};
}
Tween<float> Tweens::rotationZ(GameObject& o, float degrees, float seconds) {
    return {this, add(o.lifeToken(), TweenProperty::RotationZ, &o, detail::pack(degrees), seconds)};
}

Tween<Colour> Tweens::colour(GameObject& o, Colour to, float seconds) {
    Component* holder = nullptr;
    Tintable* t = firstOf<Tintable>(o, &holder);
    if (!t) {
        logIgnored(o, "colour", "Tintable");
        return {};
    }
    return {this, add(holder->lifeToken(), TweenProperty::Colour, t, detail::pack(to), seconds)};
}
Tween<Colour> Tweens::colour(Component& c, Colour to, float seconds) {
    auto* t = dynamic_cast<Tintable*>(&c);
    if (!t) {
        logIgnored(c.object(), "colour", "Tintable (the component given is not)");
        return {};
    }
    return {this, add(c.lifeToken(), TweenProperty::Colour, t, detail::pack(to), seconds)};
}

Tween<float> Tweens::alpha(GameObject& o, float to, float seconds) {
    Component* holder = nullptr;
    if (Tintable* t = firstOf<Tintable>(o, &holder))
        return {this,
                add(holder->lifeToken(), TweenProperty::TintAlpha, t, detail::pack(to), seconds)};
    if (AlphaTarget* a = firstOf<AlphaTarget>(o, &holder))
        return {this,
                add(holder->lifeToken(), TweenProperty::OwnAlpha, a, detail::pack(to), seconds)};
    logIgnored(o, "alpha", "Tintable or an AlphaTarget");
    return {};
}
Tween<float> Tweens::alpha(Component& c, float to, float seconds) {
    if (auto* a = dynamic_cast<AlphaTarget*>(&c))
        return {this, add(c.lifeToken(), TweenProperty::OwnAlpha, a, detail::pack(to), seconds)};
    if (auto* t = dynamic_cast<Tintable*>(&c))
        return {this, add(c.lifeToken(), TweenProperty::TintAlpha, t, detail::pack(to), seconds)};
    logIgnored(c.object(), "alpha", "Tintable or an AlphaTarget (the component given is not)");
    return {};
}

Tween<Vec2> Tweens::anchoredPosition(GameObject& o, Vec2 to, float seconds) {
    Component* holder = nullptr;
    AnchoredTarget* a = firstOf<AnchoredTarget>(o, &holder);
    if (!a) {
        logIgnored(o, "anchored position", "an AnchoredTarget");
        return {};
    }
    return {this, add(holder->lifeToken(), TweenProperty::Anchored, a, detail::pack(to), seconds)};
}

Tween<Vec3> Tweens::punchScale(GameObject& o, Vec3 punch, float seconds, int vibrato,
                               float elasticity) {
    auto key = add(o.lifeToken(), TweenProperty::Scale, &o, detail::pack(punch), seconds);
    if (Slot* s = find(key)) {
        s->punch = true;
        s->vibrato = float(std::max(vibrato, 1));
        s->elasticity = std::clamp(elasticity, 0.f, 1.f);
    }
    return {this, key};
}

detail::TweenKey Tweens::addCustom(const LifeTokenPtr& owner,
                                   std::unique_ptr<detail::CustomAccess> access, TweenValue to,
                                   float seconds) {
    auto key = add(owner, TweenProperty::Custom, access.get(), to, seconds);
    if (Slot* s = find(key)) extras(*s).access = std::move(access);
    return key;
}

// ---- handles ----

Tweens::Slot* Tweens::find(detail::TweenKey key) {
    if (key.serial == 0) return nullptr;
    if (key.hint < slots_.size() && slots_[key.hint].serial == key.serial) return &slots_[key.hint];
    // moved by a compaction since: the slots stay in order of serial
    auto it =
        std::lower_bound(slots_.begin(), slots_.end(), key.serial,
                         [](const Slot& s, std::uint64_t serial) { return s.serial < serial; });
    return it != slots_.end() && it->serial == key.serial ? &*it : nullptr;
}

Tweens::Extras& Tweens::extras(Slot& s) {
    if (!s.extras) s.extras = std::make_unique<Extras>();
    return *s.extras;
}

void Tweens::setFrom(detail::TweenKey key, const TweenValue& v) {
    Slot* s = find(key);
    if (!s || s->ended || !s->token->alive) return;
    s->from = v;
    s->hasFrom = true;
    writeValue(s->property, s->target, v); // last use of s: game code may move the slots
}
void Tweens::setEase(detail::TweenKey key, Ease e) {
    if (Slot* s = find(key)) s->ease = e;
}
void Tweens::setDelay(detail::TweenKey key, float seconds) {
    if (Slot* s = find(key); s && !s->started) s->delayLeft = seconds > 0 ? seconds : 0;
}
void Tweens::setLoops(detail::TweenKey key, int count, LoopType type) {
    if (Slot* s = find(key)) {
        s->loops = count == -1 || count > 0 ? count : 1;
        s->loopType = type;
    }
}
void Tweens::setOnComplete(detail::TweenKey key, std::function<void()> action) {
    if (Slot* s = find(key); s && !s->ended) extras(*s).onComplete = std::move(action);
}
void Tweens::setId(detail::TweenKey key, std::string name) {
    if (Slot* s = find(key); s && !s->ended) extras(*s).id = std::move(name);
}
void Tweens::setRealTime(detail::TweenKey key, bool on) {
    if (Slot* s = find(key)) s->realTime = on;
}
bool Tweens::running(detail::TweenKey key) {
    const Slot* s = find(key);
    return s && !s->ended && s->token->alive;
}
void Tweens::kill(detail::TweenKey key) {
    if (Slot* s = find(key)) end(*s);
}

// ---- control ----

// Only marks it: its extras (game code) are destroyed in reapDead, outside the frame.
void Tweens::end(Slot& s) {
    s.ended = true;
}

void Tweens::cancel(std::string_view id) {
    for (auto& s : slots_)
        if (!s.ended && s.extras && s.extras->id == id) end(s);
}

void Tweens::cancel(GameObject& target) {
    for (auto& s : slots_) {
        if (s.ended) continue;
        bool on = s.token == target.lifeToken();
        for (std::size_t i = 0; !on && i < target.componentCount(); ++i)
            on = s.token == target.component(i)->lifeToken();
        if (on) end(s);
    }
}

bool Tweens::isRunning(std::string_view id) const {
    return std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) {
        return !s.ended && s.token->alive && s.extras && s.extras->id == id;
    });
}

std::size_t Tweens::size() const {
    return std::size_t(std::count_if(slots_.begin(), slots_.end(),
                                     [](const Slot& s) { return !s.ended && s.token->alive; }));
}

// ---- the frame ----

void Tweens::advance() {
    const float gameStep = clock_.deltaTime();
    const float realStep = clock_.realDeltaTime();
    const std::int64_t frame = clock_.frame();
    advancing_ = true;
    // Index loop over the tweens there were at the start: game code run from step() may
    // add tweens (they start next frame) and so move the slots.
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Slot& s = slots_[i];
        if (s.ended || s.madeInFrame >= frame) continue;
        if (!s.token->alive) {
            end(s); // the target died: silently
            continue;
        }
        const float seconds = s.realTime ? realStep : gameStep;
        // Most frames of most tweens: started (so past its delay), staying inside its loop.
        if (s.started && s.loopTime + seconds < s.duration) {
            s.loopTime += seconds;
            writeValue(s.property, s.target, valueInLoop(s));
            continue; // s may be stale now: game code ran
        }
        step(i, seconds);
    }
    advancing_ = false;
}

TweenValue Tweens::valueInLoop(const Slot& s) {
    float t = s.loopTime / s.duration;
    if (s.loopType == LoopType::PingPong && s.loopIndex % 2 == 1) t = 1 - t;
    if (!s.punch) return lerp(s.from, s.to, evaluateEase(s.ease, t));
    const float f = punchCurve(t, s.vibrato, s.elasticity);
    TweenValue v;
    for (int i = 0; i < 4; ++i)
        v.v[i] = s.from.v[i] + s.to.v[i] * f;
    return v;
}

void Tweens::step(std::size_t index, float seconds) {
    Slot* s = &slots_[index];
    if (s->delayLeft > 0) {
        s->delayLeft -= seconds;
        if (s->delayLeft > 0) return;
        seconds = -s->delayLeft;
        s->delayLeft = 0;
    }
    if (!s->started) {
        s->started = true;
        if (!s->hasFrom) {
            const TweenValue current = readValue(s->property, s->target);
            s = &slots_[index];
            if (s->ended) return; // the getter cancelled it
            s->from = current;
        }
    }

    bool finished = s->duration <= 0;
    std::int64_t lastLoop = s->loops > 0 ? s->loops - 1 : 0;
    if (!finished) {
        s->loopTime += seconds;
        if (s->loopTime >= s->duration) {
            const double done = std::floor(double(s->loopTime) / s->duration);
            s->loopTime = float(std::max(0.0, s->loopTime - done * s->duration));
            if (s->loopTime >= s->duration) s->loopTime = 0; // rounding
            if (s->loops < 0) {
                s->loopIndex = (s->loopIndex + std::int64_t(std::fmod(done, 2.0))) % 2;
            } else {
                s->loopIndex += std::int64_t(std::min(done, double(s->loops)));
                finished = s->loopIndex >= s->loops;
            }
        }
    }

    TweenValue value;
    if (finished) {
        // rest exactly on the end (a ping-pong's odd loops end back at the start)
        const bool forward = s->loopType == LoopType::Restart || lastLoop % 2 == 0;
        value = s->punch || !forward ? s->from : s->to;
    } else {
        value = valueInLoop(*s);
    }

    std::function<void()> completion;
    if (finished) {
        end(*s);
        // an endless tween only gets here when it has no duration: it never completes
        if (s->extras && s->loops > 0) completion = std::move(s->extras->onComplete);
    }
    writeValue(s->property, s->target, value); // last use of s: game code may move the slots
    if (completion) completion();
}

void Tweens::reapDead() {
    if (advancing_) return;
    // Extras hold game code (completion actions, custom accessors): they are destroyed after
    // the slots are consistent again, in case their destructors reach back in here.
    std::vector<std::unique_ptr<Extras>> dying;
    for (auto& s : slots_)
        if ((s.ended || !s.token->alive) && s.extras) dying.push_back(std::move(s.extras));
    std::erase_if(slots_, [](const Slot& s) { return s.ended || !s.token->alive; });
}

} // namespace pp
