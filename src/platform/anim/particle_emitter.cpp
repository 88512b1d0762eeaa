/*
 * Simulates short-lived particles and draws them as coloured or textured triangles. Each frame()
 * calls simulate(), which moves and removes the old particles before the rate and the bursts add
 * new ones through emit() and spawn(), so a new particle is first drawn at its birth position. The
 * worldSpace setting decides the frame in which spawn() stores positions and velocities, and
 * worldPosition() must undo the same choice for draw() and screenBounds(). play() restarts the
 * cycle clock, while stop() and clear() act separately on emission and on living particles.
 */
#include "platform/anim/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"

namespace pp {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr int kMaxParticlesCap = 100000;
constexpr int kMaxCyclesPerStep = 1000; // a tiny looping cycle must not stall a long frame
constexpr int kDotSides = 10;

Colour times(Colour a, Colour b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
// Replaces NaN and infinities, which would otherwise spread through every later sum.
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
} // namespace

void ParticleEmitter::describe(Describe<ParticleEmitter>& d) {
    d.type("ParticleEmitter")
        .authored("playOnStart", &ParticleEmitter::playOnStart)
        .authored("looping", &ParticleEmitter::looping)
        .authored("duration", &ParticleEmitter::duration)
        .authored("rate", &ParticleEmitter::rate)
        .authored("bursts", &ParticleEmitter::bursts)
        .authored("maxParticles", &ParticleEmitter::maxParticles)
        .authored("lifetime", &ParticleEmitter::lifetime)
        .authored("startSpeed", &ParticleEmitter::startSpeed)
        .authored("direction", &ParticleEmitter::direction)
        .authored("spread", &ParticleEmitter::spread)
        .authored("shapeRadius", &ParticleEmitter::shapeRadius)
        .authored("startSize", &ParticleEmitter::startSize)
        .authored("sizeOverLife", &ParticleEmitter::sizeOverLife)
        .authored("startRotation", &ParticleEmitter::startRotation)
        .authored("rotationSpeed", &ParticleEmitter::rotationSpeed)
        .authored("startColour", &ParticleEmitter::startColour)
        .authored("startColours", &ParticleEmitter::startColours)
        .authored("colourOverLife", &ParticleEmitter::colourOverLife)
        .authored("gravity", &ParticleEmitter::gravity)
        .authored("drag", &ParticleEmitter::drag)
        .authored("worldSpace", &ParticleEmitter::worldSpace)
        .authored("sprite", &ParticleEmitter::sprite)
        .authored("sortingLayer", &ParticleEmitter::sortingLayer)
        .authored("sortingOrder", &ParticleEmitter::sortingOrder)
        .authored("destroyWhenDone", &ParticleEmitter::destroyWhenDone)
        .runtime("emitting", &ParticleEmitter::emitting_)
        .runtime("time", &ParticleEmitter::time_)
        .runtime("particleCount", &ParticleEmitter::shownCount_)
        .entry("play", &ParticleEmitter::play)
        .entry("stop", &ParticleEmitter::stop)
        .entry("clear", &ParticleEmitter::clear)
        .entry("emit", &ParticleEmitter::emit);
}

float ParticleEmitter::random01() {
    // splitmix64: small, fast and good enough for effects
    std::uint64_t z = (randomState_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, as many as a float holds exactly, so the result is at least 0 and
    // stays below 1 without rounding up.
    return float(z >> 40) / float(1ull << 24);
}

void ParticleEmitter::created() {
    // Mixing in the object's id gives emitters under the same game seed different sequences.
    randomState_ ^= engine().random().seed() * 0xD1B54A32D192ED03ull + object().id();
}

void ParticleEmitter::started() {
    if (playOnStart) play();
}

void ParticleEmitter::frame() {
    simulate(engine().clock().deltaTime());
    // Asks for another frame only while something is left to simulate, so an idle emitter does not
    // keep frames coming.
    if (isAlive()) engine().wantNextFrame();
}

// Particles already alive are kept. Clearing pending_ drops the fraction left by an earlier run,
// and fresh_ makes bursts at time 0 due.
void ParticleEmitter::play() {
    emitting_ = true;
    played_ = true;
    time_ = 0;
    fresh_ = true;
    pending_ = 0;
}

void ParticleEmitter::stop() {
    emitting_ = false;
}
void ParticleEmitter::clear() {
    particles_.clear();
}

void ParticleEmitter::emit(int count) {
    // Particles beyond the cap are dropped, not queued: with 495 alive and a cap of 500, emit(10)
    // adds 5.
    int cap = std::clamp(maxParticles, 0, kMaxParticlesCap);
    for (int i = 0; i < count && int(particles_.size()) < cap; ++i)
        spawn();
    // Marks emission by hand as a run too, so destroyWhenDone also works for an emitter that was
    // never played.
    played_ = true;
}

Vec3 ParticleEmitter::worldPosition(const Particle& p) const {
    if (worldSpace) return p.position;
    // Local particles follow the object's position and rotation; its scale is not applied.
    return object().position() + object().rotation().rotate(p.position);
}

void ParticleEmitter::spawn() {
    const GameObject& o = object();
    Particle p;
    // The spread is centred on the direction: 90 with a spread of 60 gives angles from 60 to 120
    // degrees.
    float angle = (finiteOr(direction, 90) + (random01() - 0.5f) * finiteOr(spread, 0)) * kDegToRad;
    Vec3 dir{std::cos(angle), std::sin(angle), 0};
    // The square root spreads the points evenly over the disc's area; without it they would crowd
    // at the centre. A draw of 0.25 lands at half the radius.
    float r = std::max(0.f, finiteOr(shapeRadius, 0)) * std::sqrt(random01()),
          a = random01() * kTwoPi;
    Vec3 offset{r * std::cos(a), r * std::sin(a), 0};
    float speed = between(startSpeed);
    // World-space particles take the emitter's position and rotation once, at birth, so moving it
    // later leaves them alone.
    if (worldSpace) {
        Quat rot = o.rotation();
        p.position = o.position() + rot.rotate(offset);
        p.velocity = rot.rotate(dir) * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    // The lower limit on life keeps age / life in draw() from dividing by zero.
    p.life = std::max(1e-3f, finiteOr(between(lifetime), 1));
    p.size = std::max(0.f, finiteOr(between(startSize), 0.2f));
    p.rotation = between(startRotation);
    p.spin = between(rotationSpeed);
    // With 4 colours a draw of 0.6 gives 2.4, so index 2. The min keeps the index within the list
    // however the product rounds.
    p.colour = startColours.empty()
                   ? startColour
                   : startColours[std::min(startColours.size() - 1,
                                           std::size_t(random01() * startColours.size()))];
    particles_.push_back(p);
}

void ParticleEmitter::simulate(float dt) {
    // The negated test catches NaN as well as zero and negative steps. A step of 0 still goes on,
    // so a burst due at time 0 can fire.
    if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
    // Local velocities are in the emitter's frame, so gravity is turned into it; it then pulls the
    // same way in the world however the emitter is rotated.
    const Vec3 g = worldSpace ? gravity : object().rotation().inverse().rotate(gravity);
    // A drag of 2 over 0.1 s keeps 0.8 of the velocity. The max stops a long step from reversing
    // it: over 1 s the result is 0, not -1.
    const float keep = drag > 0 ? std::max(0.f, 1 - drag * dt) : 1.f;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Removing the dead before emitting frees their places under the cap for this step's new
    // particles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    if (emitting_) {
        // The fraction carries over between steps: a rate of 30 at 60 steps a second owes 0.5 each
        // time, so one particle comes every second step.
        pending_ += std::max(0.f, finiteOr(rate, 0)) * dt;
        int owed = int(pending_);
        pending_ -= float(owed);
        emit(owed);
    }
    const float cycle = std::max(0.f, finiteOr(duration, 0));
    float remaining = dt;
    // Splits the step at cycle ends so that no burst is skipped. With a cycle of 1 s, time 0.9 and
    // a step of 0.3, the first pass covers 0.1 and the next 0.2 from time 0.
    for (int guard = 0; emitting_ && guard < kMaxCyclesPerStep; ++guard) {
        float step = looping && cycle > 0 ? std::min(remaining, cycle - time_) : remaining;
        float from = time_, to = time_ + step;
        for (const auto& b : bursts) {
            // A burst timed past the cycle fires at its end: 1.5 in a 1 s cycle becomes 1.
            float t = std::clamp(b.time, 0.f, cycle);
            // The start of the interval is left out except in a new cycle, so a burst exactly on
            // the border of two steps fires once, and one at time 0 is not missed.
            if ((fresh_ ? t >= from : t > from) && t <= to) emit(b.count);
        }
        fresh_ = false;
        time_ = to;
        remaining -= step;
        if (time_ < cycle) break;
        // A cycle of zero length ends after one pass even when looping, since its time could never
        // advance.
        if (!looping || cycle <= 0) {
            emitting_ = false;
            break;
        }
        time_ = 0;
        fresh_ = true;
        // When the step ends exactly with the cycle, fresh_ stays set and the bursts at time 0
        // wait for the next step.
        if (remaining <= 0) break;
    }
    shownCount_ = int(particles_.size());
    // Requiring played_ keeps an emitter that is still waiting for its first emission from being
    // destroyed as finished.
    if (destroyWhenDone && played_ && !isAlive() && object().inScene()) object().destroy();
}

DrawOrder ParticleEmitter::drawOrder(const OrthoView& view) const {
    // The depth is that of the emitter's own position, so all its particles sort as one drawable.
    return {sortingLayer, sortingOrder, (object().position() - view.position).dot(view.forward())};
}

void ParticleEmitter::draw(WorldView& view) {
    if (particles_.empty()) return;
    view.clearScratch();
    const float ppu = view.camera.pixelsPerUnit();
    const bool graded = !colourOverLife.colourKeys.empty() || !colourOverLife.alphaKeys.empty();
    TextureId texture = 0;
    float aspect = 1;
    if (!sprite.empty()) {
        Vec2i n = view.sprites.natural(sprite.path);
        if (n.x > 0 && n.y > 0) aspect = float(n.x) / float(n.y);
        // One texture serves all particles, sized for the largest they can be. A start size of
        // 0.25, a multiplier of 2 and 100 pixels per unit need 50 pixels of height, and an aspect
        // of 1.5 makes the width 75.
        float largest = std::max(startSize.x, startSize.y) *
                        std::max({sizeOverLife.x, sizeOverLife.y, 0.f}) * ppu;
        int px = std::clamp(int(std::ceil(largest)), 1, 1024);
        texture = view.renderer.spriteTexture(sprite.path, {std::max(1, int(px * aspect)), px});
        if (!texture) return;
    }
    for (const auto& p : particles_) {
        float t = std::clamp(p.age / p.life, 0.f, 1.f);
        // Blends the multiplier by age: with sizeOverLife [1, 0] a particle halfway through its
        // life is drawn at half size.
        float s = p.size * (sizeOverLife.x + (sizeOverLife.y - sizeOverLife.x) * t) * ppu;
        if (s <= 0.05f) continue;
        Colour c = graded ? times(p.colour, colourOverLife.evaluate(t)) : p.colour;
        if (c.a <= 0) continue;
        Vec2 centre = view.toScreen(worldPosition(p));
        float ca = std::cos(p.rotation * kDegToRad), sa = std::sin(p.rotation * kDegToRad);
        auto turn = [&](Vec2 v) { return centre + Vec2{v.x * ca - v.y * sa, v.x * sa + v.y * ca}; };
        if (texture) {
            Vec2 h{s * aspect / 2, s / 2};
            Vec2 bl = turn({-h.x, -h.y}), br = turn({h.x, -h.y}), tr = turn({h.x, h.y}),
                 tl = turn({-h.x, h.y});
            view.positions.insert(view.positions.end(), {bl, br, tr, bl, tr, tl});
            // The texture coordinates must follow the corner order of the positions above; v is 1
            // at the corners with negative y.
            view.uvs.insert(view.uvs.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 0}});
        } else {
            // A dot is a fan of ten triangles around the centre with radius s / 2. It adds no
            // texture coordinates, so uvs stays empty for untextured emitters.
            for (int k = 0; k < kDotSides; ++k) {
                float a0 = kTwoPi * k / kDotSides, a1 = kTwoPi * (k + 1) / kDotSides;
                view.positions.insert(view.positions.end(),
                                      {centre, turn({std::cos(a0) * s / 2, std::sin(a0) * s / 2}),
                                       turn({std::cos(a1) * s / 2, std::sin(a1) * s / 2})});
            }
        }
        // One colour per vertex keeps the lists in step: 6 for a quad, 30 for a dot.
        view.colours.insert(view.colours.end(), texture ? 6 : 3 * kDotSides, c);
    }
    if (!view.positions.empty())
        view.renderer.drawTriangles(view.positions, view.colours, texture, view.uvs);
}

bool ParticleEmitter::screenBounds(const OrthoView& view, SpriteSizes&, ScreenRect& out) {
    if (particles_.empty()) return false;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Vec2 p = view.worldToScreen(worldPosition(particles_[i])).xy();
        // The first point replaces whatever out held, so old bounds cannot widen the result. The
        // rectangle spans particle centres, without their sizes.
        if (i == 0) out = {p, p};
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
    return true;
}

} // namespace pp
