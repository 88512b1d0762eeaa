// Easing curves by name, as authored in content ("OutQuad", "InOutBounce", ...). The curves
// themselves are tweeny's.
#pragma once

#include <optional>
#include <string_view>

namespace pp {

// The curves in their families, one family a line.
// clang-format off
enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

/// The tweening service's own default curve.
constexpr Ease kDefaultEase = Ease::OutQuad;

/// Name of a curve, e.g. "OutQuad".
std::string_view easeName(Ease e);
/// Parses a curve name (case-insensitive); nullopt for an unknown name.
std::optional<Ease> easeFromName(std::string_view name);
/// Evaluates the curve at progress t in [0, 1]: exactly 0 at 0 and 1 at 1, tweeny's curve
/// in between (back and elastic overshoot; values outside [0, 1] are passed to the curve).
float evaluateEase(Ease e, float t);

} // namespace pp
