/*
 * Checks our easing curves against tweeny's and the curve names against the parser. One table
 * pairs each listed Ease with the tweeny function it must match. The parameterised test runs once
 * per row, comparing the two inside the range and demanding exact values at 0 and 1, and the name
 * test walks the same table. A curve without a row is therefore covered by neither.
 */
#include <cstdint> // tweeny's headers use fixed-width types without including this

#include <gtest/gtest.h>
#include <tweeny/easing.h>

#include "platform/tween/ease.h"

namespace pp {
namespace {

using E = tweeny::easing;
// Fixing the range at 0 to 1 makes the result the eased fraction itself. Each instantiation has
// the same plain signature, so its address fits in the table.
template <class Easing> float reference(float t) {
    return Easing::run(t, 0.f, 1.f);
}

struct CurveCase {
    Ease ease;
    float (*tweeny)(float);
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CurveCase; without it a failure would print the row as raw bytes.
void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << easeName(c.ease);
}

const CurveCase kCases[] = {
    {Ease::Linear, &reference<E::linearEasing>},
    {Ease::InQuad, &reference<E::quadraticInEasing>},
    {Ease::OutQuad, &reference<E::quadraticOutEasing>},
    {Ease::InOutQuad, &reference<E::quadraticInOutEasing>},
    {Ease::InCubic, &reference<E::cubicInEasing>},
    {Ease::OutCubic, &reference<E::cubicOutEasing>},
    {Ease::InOutCubic, &reference<E::cubicInOutEasing>},
    {Ease::InQuart, &reference<E::quarticInEasing>},
    {Ease::OutQuart, &reference<E::quarticOutEasing>},
    {Ease::InOutQuart, &reference<E::quarticInOutEasing>},
    {Ease::InQuint, &reference<E::quinticInEasing>},
    {Ease::OutQuint, &reference<E::quinticOutEasing>},
    {Ease::InOutQuint, &reference<E::quinticInOutEasing>},
    {Ease::InSine, &reference<E::sinusoidalInEasing>},
    {Ease::OutSine, &reference<E::sinusoidalOutEasing>},
    {Ease::InOutSine, &reference<E::sinusoidalInOutEasing>},
    {Ease::InExpo, &reference<E::exponentialInEasing>},
    {Ease::OutExpo, &reference<E::exponentialOutEasing>},
    {Ease::InOutExpo, &reference<E::exponentialInOutEasing>},
    {Ease::InCirc, &reference<E::circularInEasing>},
    {Ease::OutCirc, &reference<E::circularOutEasing>},
    {Ease::InOutCirc, &reference<E::circularInOutEasing>},
    {Ease::InBack, &reference<E::backInEasing>},
    {Ease::OutBack, &reference<E::backOutEasing>},
    {Ease::InOutBack, &reference<E::backInOutEasing>},
    {Ease::InElastic, &reference<E::elasticInEasing>},
    {Ease::OutElastic, &reference<E::elasticOutEasing>},
    {Ease::InOutElastic, &reference<E::elasticInOutEasing>},
    {Ease::InBounce, &reference<E::bounceInEasing>},
    {Ease::OutBounce, &reference<E::bounceOutEasing>},
    {Ease::InOutBounce, &reference<E::bounceInOutEasing>},
};

class EaseCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EaseCurve, FollowsTweenyInsideAndRestsExactlyOnTheEnds) {
    const CurveCase& c = GetParam();
    // The ends are left out because the two sides may differ there. 0.5 is included because the
    // InOut curves change halves at it.
    for (float t : {0.05f, 0.2f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 0.98f})
        EXPECT_FLOAT_EQ(evaluateEase(c.ease, t), c.tweeny(t)) << easeName(c.ease) << " at " << t;
    // tweeny's exponential curves miss these by 2^-10; a tween must not
    EXPECT_EQ(evaluateEase(c.ease, 0.f), 0.f) << easeName(c.ease);
    EXPECT_EQ(evaluateEase(c.ease, 1.f), 1.f) << easeName(c.ease);
}

// The curve's name becomes the test's name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(AllCurves, EaseCurve, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(easeName(info.param.ease)); });

TEST(EaseNames, RoundTripAndParseCaseInsensitively) {
    // Two curves sharing a name would fail here, as one of them would parse back as the other.
    for (const CurveCase& c : kCases)
        EXPECT_EQ(easeFromName(easeName(c.ease)), c.ease);
    EXPECT_EQ(easeFromName("outback"), Ease::OutBack);
    EXPECT_EQ(easeFromName("INOUTBOUNCE"), Ease::InOutBounce);
    // The whole name has to match: a valid name with one letter more gives nothing, and so does an
    // empty string.
    EXPECT_EQ(easeFromName("OutBackk"), std::nullopt);
    EXPECT_EQ(easeFromName(""), std::nullopt);
}

} // namespace
} // namespace pp
