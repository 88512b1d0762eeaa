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
    std::string_view name;
    float (*run)(float);
};
template <class Easing> float runCurve(float t) {
    return Easing::run(t, 0.f, 1.f);
}

constexpr std::array kCurves{
    Curve{Ease::Linear, "Linear", &runCurve<E::linearEasing>},
    Curve{Ease::InQuad, "InQuad", &runCurve<E::quadraticInEasing>},
    Curve{Ease::OutQuad, "OutQuad", &runCurve<E::quadraticOutEasing>},
    Curve{Ease::InOutQuad, "InOutQuad", &runCurve<E::quadraticInOutEasing>},
    Curve{Ease::InCubic, "InCubic", &runCurve<E::cubicInEasing>},
    Curve{Ease::OutCubic, "OutCubic", &runCurve<E::cubicOutEasing>},
    Curve{Ease::InOutCubic, "InOutCubic", &runCurve<E::cubicInOutEasing>},
    Curve{Ease::InQuart, "InQuart", &runCurve<E::quarticInEasing>},
    Curve{Ease::OutQuart, "OutQuart", &runCurve<E::quarticOutEasing>},
    Curve{Ease::InOutQuart, "InOutQuart", &runCurve<E::quarticInOutEasing>},
    Curve{Ease::InQuint, "InQuint", &runCurve<E::quinticInEasing>},
    Curve{Ease::OutQuint, "OutQuint", &runCurve<E::quinticOutEasing>},
    Curve{Ease::InOutQuint, "InOutQuint", &runCurve<E::quinticInOutEasing>},
    Curve{Ease::InSine, "InSine", &runCurve<E::sinusoidalInEasing>},
    Curve{Ease::OutSine, "OutSine", &runCurve<E::sinusoidalOutEasing>},
    Curve{Ease::InOutSine, "InOutSine", &runCurve<E::sinusoidalInOutEasing>},
    Curve{Ease::InExpo, "InExpo", &runCurve<E::exponentialInEasing>},
    Curve{Ease::OutExpo, "OutExpo", &runCurve<E::exponentialOutEasing>},
    Curve{Ease::InOutExpo, "InOutExpo", &runCurve<E::exponentialInOutEasing>},
    Curve{Ease::InCirc, "InCirc", &runCurve<E::circularInEasing>},
    Curve{Ease::OutCirc, "OutCirc", &runCurve<E::circularOutEasing>},
    Curve{Ease::InOutCirc, "InOutCirc", &runCurve<E::circularInOutEasing>},
    Curve{Ease::InBack, "InBack", &runCurve<E::backInEasing>},
    Curve{Ease::OutBack, "OutBack", &runCurve<E::backOutEasing>},
    Curve{Ease::InOutBack, "InOutBack", &runCurve<E::backInOutEasing>},
    Curve{Ease::InElastic, "InElastic", &runCurve<E::elasticInEasing>},
    Curve{Ease::OutElastic, "OutElastic", &runCurve<E::elasticOutEasing>},
    Curve{Ease::InOutElastic, "InOutElastic", &runCurve<E::elasticInOutEasing>},
    Curve{Ease::InBounce, "InBounce", &runCurve<E::bounceInEasing>},
    Curve{Ease::OutBounce, "OutBounce", &runCurve<E::bounceOutEasing>},
    Curve{Ease::InOutBounce, "InOutBounce", &runCurve<E::bounceInOutEasing>},
};

// The table is in enum order, so a curve is found by its index (every tween evaluates one
// per frame).
constexpr bool inEnumOrder() {
    for (std::size_t i = 0; i < kCurves.size(); ++i)
        if (static_cast<std::size_t>(kCurves[i].ease) != i) return false;
    return true;
}
static_assert(inEnumOrder());

const Curve& curveOf(Ease e) {
    const auto i = static_cast<std::size_t>(e);
    return i < kCurves.size() ? kCurves[i] : kCurves[0];
}
} // namespace

std::string_view easeName(Ease e) {
    return curveOf(e).name;
}

std::optional<Ease> easeFromName(std::string_view name) {
    for (auto& c : kCurves) {
        if (c.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower((unsigned char)c.name[i]) == std::tolower((unsigned char)name[i]);
        if (same) return c.ease;
    }
    return std::nullopt;
}

float evaluateEase(Ease e, float t) {
    // tweeny's exponential curves miss their ends by 2^-10 and a few others by a rounding
    // error; a tween must rest exactly on its start and end values.
    if (t == 0.f) return 0.f;
    if (t == 1.f) return 1.f;
    return curveOf(e).run(t);
}

} // namespace pp
