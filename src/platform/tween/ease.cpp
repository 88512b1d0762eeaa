/*
 * Turns an Ease and a progress value into an eased fraction, and converts between curves and their
 * names. Evaluation goes through a compile-time table of function pointers indexed by the enum
 * value, while names come from the EnumNames choices in the header. A new curve therefore needs an
 * entry in both tables.
 */
#include "platform/tween/ease.h"

#include <array>
#include <cctype>
#include <cstdint> // tweeny's headers use fixed-width types without including this on g++ 12

#include <tweeny/easing.h>

namespace pp {

namespace {
using E = tweeny::easing;
struct Curve {
    Ease ease;
    float (*run)(float);
};
// Fixing the range at 0 to 1 makes the result a fraction that callers can blend any values with,
// and gives each tweeny curve the same plain function signature.
template <class Easing> float runCurve(float t) {
    return Easing::run(t, 0.f, 1.f);
}

constexpr std::array kCurves{
    Curve{Ease::Linear, &runCurve<E::linearEasing>},
    Curve{Ease::InQuad, &runCurve<E::quadraticInEasing>},
    Curve{Ease::OutQuad, &runCurve<E::quadraticOutEasing>},
    Curve{Ease::InOutQuad, &runCurve<E::quadraticInOutEasing>},
    Curve{Ease::InCubic, &runCurve<E::cubicInEasing>},
    Curve{Ease::OutCubic, &runCurve<E::cubicOutEasing>},
    Curve{Ease::InOutCubic, &runCurve<E::cubicInOutEasing>},
    Curve{Ease::InQuart, &runCurve<E::quarticInEasing>},
    Curve{Ease::OutQuart, &runCurve<E::quarticOutEasing>},
    Curve{Ease::InOutQuart, &runCurve<E::quarticInOutEasing>},
    Curve{Ease::InQuint, &runCurve<E::quinticInEasing>},
    Curve{Ease::OutQuint, &runCurve<E::quinticOutEasing>},
    Curve{Ease::InOutQuint, &runCurve<E::quinticInOutEasing>},
    Curve{Ease::InSine, &runCurve<E::sinusoidalInEasing>},
    Curve{Ease::OutSine, &runCurve<E::sinusoidalOutEasing>},
    Curve{Ease::InOutSine, &runCurve<E::sinusoidalInOutEasing>},
    Curve{Ease::InExpo, &runCurve<E::exponentialInEasing>},
    Curve{Ease::OutExpo, &runCurve<E::exponentialOutEasing>},
    Curve{Ease::InOutExpo, &runCurve<E::exponentialInOutEasing>},
    Curve{Ease::InCirc, &runCurve<E::circularInEasing>},
    Curve{Ease::OutCirc, &runCurve<E::circularOutEasing>},
    Curve{Ease::InOutCirc, &runCurve<E::circularInOutEasing>},
    Curve{Ease::InBack, &runCurve<E::backInEasing>},
    Curve{Ease::OutBack, &runCurve<E::backOutEasing>},
    Curve{Ease::InOutBack, &runCurve<E::backInOutEasing>},
    Curve{Ease::InElastic, &runCurve<E::elasticInEasing>},
    Curve{Ease::OutElastic, &runCurve<E::elasticOutEasing>},
    Curve{Ease::InOutElastic, &runCurve<E::elasticInOutEasing>},
    Curve{Ease::InBounce, &runCurve<E::bounceInEasing>},
    Curve{Ease::OutBounce, &runCurve<E::bounceOutEasing>},
    Curve{Ease::InOutBounce, &runCurve<E::bounceInOutEasing>},
};

// The table is in enum order, so a curve is found by its index (every tween evaluates one
// per frame).
constexpr bool inEnumOrder() {
    for (std::size_t i = 0; i < kCurves.size(); ++i)
        if (static_cast<std::size_t>(kCurves[i].ease) != i) return false;
    return true;
}
// Swapping two rows stops the build: with OutQuad before InQuad, index 1 would hold enum value 2.
static_assert(inEnumOrder());

const Curve& curveOf(Ease e) {
    const auto i = static_cast<std::size_t>(e);
    // A value cast from outside the enum falls back to the first row, Linear, instead of reading
    // past the table.
    return i < kCurves.size() ? kCurves[i] : kCurves[0];
}
} // namespace

std::string_view easeName(Ease e) {
    return enumName(e);
}

std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& c : EnumNames<Ease>::choices) {
        // Equal lengths keep the index below valid for both strings.
        if (c.name.size() != name.size()) continue;
        bool same = true;
        // The casts matter because tolower is undefined for negative char values other than EOF,
        // which non-ASCII bytes can be.
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower((unsigned char)c.name[i]) == std::tolower((unsigned char)name[i]);
        if (same) return c.value;
    }
    return std::nullopt;
}

float evaluateEase(Ease e, float t) {
    // tweeny's exponential curves miss their ends by 2^-10 and a few others by a rounding
    // error; a tween must rest exactly on its start and end values.
    if (t == 0.f) return 0.f;
    if (t == 1.f) return 1.f;
    // For example, OutQuad at 0.5 takes row 2 and gives 0.75.
    return curveOf(e).run(t);
}

} // namespace pp
