// The one game-wide source of chance. Seeded from --seed, else from the clock; the same
// seed gives the same draws on the same build.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace pp {

enum class Interval {
    Closed,  // [low, high]
    HalfOpen // [low, high)
};

class Random {
public:
    explicit Random(std::uint64_t seed = 0) : engine_(seed), seed_(seed) {}
    void reseed(std::uint64_t seed) {
        engine_.seed(seed);
        seed_ = seed;
    }
    std::uint64_t seed() const { return seed_; }

    /// Uniform integer in [low, high); a range with high <= low gives low.
    int range(int low, int high);
    /// Uniform real between low and high, both ends included by default.
    float range(float low, float high, Interval interval = Interval::Closed);

private:
    std::mt19937_64 engine_;
    std::uint64_t seed_;
};

} // namespace pp
