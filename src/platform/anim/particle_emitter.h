// ParticleEmitter: particles for confetti, hearts, sparks, hit and burst effects. Play,
// stop and clear it; copies of an authored template play on their own when started.
//
// Emission: `bursts` (counts at times within a cycle of `duration` seconds) and `rate`
// (particles per second) while playing; a looping emitter repeats its cycle, another stops
// emitting at the cycle's end. Each particle: a lifetime, a start speed along a direction
// spread in the emitter's xy plane, from a disc of `shapeRadius`, a size scaled over its
// life, a colour (startColour, or one of startColours picked at random) times the gradient
// over its life, gravity and drag, a spin.
// Space: worldSpace particles stay where they were emitted when the emitter moves; local
// ones move and turn with it. Units: world units and seconds of game time.
//
// The emitter draws its particles sorted with the other world drawables (at its own
// depth, so effects at 3D points sort with the meshes). Its randomness is its own (seeded
// from the game's seed and the object), so effects never shift the game's draws.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/content/asset_refs.h"
#include "platform/math/gradient.h"
#include "platform/render/world_draw.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"

namespace pp {

struct ParticleBurst {
    float time = 0; // seconds into the cycle
    int count = 10;
    static void describe(Describe<ParticleBurst>& d) {
        d.type("ParticleBurst")
            .authored("time", &ParticleBurst::time)
            .authored("count", &ParticleBurst::count);
    }
};

class ParticleEmitter : public Component, public WorldDrawable {
public:
    // ---- emission ----
    bool playOnStart = true;
    bool looping = false;
    float duration = 1; // seconds of one cycle
    float rate = 0;     // particles per second while playing
    std::vector<ParticleBurst> bursts;
    int maxParticles = 500;
    // ---- each particle ----
    Vec2 lifetime{1, 1};        // [min, max] seconds
    Vec2 startSpeed{2, 2};      // [min, max] world units per second
    float direction = 90;       // degrees in the emitter's xy plane; 90 = its local up
    float spread = 360;         // degrees, the full width of the cone of directions
    float shapeRadius = 0;      // world units
    Vec2 startSize{0.2f, 0.2f}; // [min, max] world units
    Vec2 sizeOverLife{1, 1};    // size multiplier at birth and at the end of life
    Vec2 startRotation{0, 0};   // [min, max] degrees
    Vec2 rotationSpeed{0, 0};   // [min, max] degrees per second
    Colour startColour;
    std::vector<Colour> startColours; // when any, each particle takes one of them
    Gradient colourOverLife;          // multiplies the start colour
    Vec3 gravity;                     // world units per second squared
    float drag = 0;                   // share of the speed lost per second
    bool worldSpace = true;
    SpriteRef sprite; // empty: round dots
    int sortingLayer = 0;
    int sortingOrder = 0;
    bool destroyWhenDone = false; // a one-shot copy removes itself when it is over

    /// Starts (or restarts) the cycle; bursts at time 0 come in the next step.
    void play();
    /// Stops emitting; living particles play out.
    void stop();
    /// Removes every particle now (emission goes on if playing).
    void clear();
    /// Emits `count` particles at once.
    void emit(int count);
    bool isEmitting() const { return emitting_; }
    /// Emitting, or particles still alive.
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }

    /// Advances by `seconds` (the frame hook does this with the frame's game time).
    void simulate(float seconds);

    struct Particle {
        Vec3 position, velocity; // world units, or local to the emitter
        float age = 0, life = 1, size = 0.2f, rotation = 0, spin = 0;
        Colour colour;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    /// A particle's position in world units.
    Vec3 worldPosition(const Particle& p) const;

    void created() override;
    void started() override;
    void frame() override;

    DrawOrder drawOrder(const OrthoView& view) const override;
    void draw(WorldView& view) override;
    bool screenBounds(const OrthoView& view, SpriteSizes& sprites, ScreenRect& out) override;

    static void describe(Describe<ParticleEmitter>& d);

private:
    float random01();
    float between(Vec2 range) { return range.x + (range.y - range.x) * random01(); }
    void spawn();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool played_ = false;
    float time_ = 0;     // into the cycle
    bool fresh_ = false; // the cycle has just begun: bursts at time 0 are due
    float pending_ = 0;  // fractional particles owed by the rate
    int shownCount_ = 0; // the particle count after the last step, for the console
    std::uint64_t randomState_ = 0x9E3779B97F4A7C15ull;
};

} // namespace pp
