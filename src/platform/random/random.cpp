#include "platform/random/random.h"

namespace pp {

int Random::range(int low, int high) {
    if (high <= low) return low;
    // 64-bit span: high - low may exceed INT_MAX
    std::uint64_t span = std::uint64_t(std::int64_t(high) - std::int64_t(low));
    // rejection sampling keeps the draw uniform for any span
    std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t r;
    do {
        r = engine_();
    } while (r >= limit);
    return int(std::int64_t(low) + std::int64_t(r % span));
}

float Random::range(float low, float high, Interval interval) {
    // 53 random bits: u in [0, 1] (closed) or [0, 1) (half-open)
    std::uint64_t bits = engine_() >> 11;
    double u = interval == Interval::Closed ? double(bits) / double((1ull << 53) - 1)
                                            : double(bits) / double(1ull << 53);
    float v = float(low + (double(high) - low) * u);
    // rounding to float may land on the excluded end
    if (interval == Interval::HalfOpen && high > low && v >= high) v = std::nextafter(high, low);
    return v;
}

} // namespace pp
