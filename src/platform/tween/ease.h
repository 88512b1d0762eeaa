// Easing curves by name, as authored in content ("outQuad", "inOutBounce", ...). The curves
// themselves are tweeny's.
#pragma once

#include <optional>
#include <string_view>

#include "platform/scene/enum_names.h"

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

/// Content names: "outQuad" (the capitalised "OutQuad" of older content still reads).
template <> struct EnumNames<Ease> {
    static constexpr std::string_view what = "an easing curve";
    static constexpr std::string_view expected =
        "an easing curve such as \"linear\", \"outQuad\", \"inOutCubic\", \"outBack\", "
        "\"outBounce\" or \"outElastic\"";
    using C = EnumChoice<Ease>;
    static constexpr std::array choices{
        C{Ease::Linear, "linear", "Linear"},
        C{Ease::InQuad, "inQuad", "InQuad"},
        C{Ease::OutQuad, "outQuad", "OutQuad"},
        C{Ease::InOutQuad, "inOutQuad", "InOutQuad"},
        C{Ease::InCubic, "inCubic", "InCubic"},
        C{Ease::OutCubic, "outCubic", "OutCubic"},
        C{Ease::InOutCubic, "inOutCubic", "InOutCubic"},
        C{Ease::InQuart, "inQuart", "InQuart"},
        C{Ease::OutQuart, "outQuart", "OutQuart"},
        C{Ease::InOutQuart, "inOutQuart", "InOutQuart"},
        C{Ease::InQuint, "inQuint", "InQuint"},
        C{Ease::OutQuint, "outQuint", "OutQuint"},
        C{Ease::InOutQuint, "inOutQuint", "InOutQuint"},
        C{Ease::InSine, "inSine", "InSine"},
        C{Ease::OutSine, "outSine", "OutSine"},
        C{Ease::InOutSine, "inOutSine", "InOutSine"},
        C{Ease::InExpo, "inExpo", "InExpo"},
        C{Ease::OutExpo, "outExpo", "OutExpo"},
        C{Ease::InOutExpo, "inOutExpo", "InOutExpo"},
        C{Ease::InCirc, "inCirc", "InCirc"},
        C{Ease::OutCirc, "outCirc", "OutCirc"},
        C{Ease::InOutCirc, "inOutCirc", "InOutCirc"},
        C{Ease::InBack, "inBack", "InBack"},
        C{Ease::OutBack, "outBack", "OutBack"},
        C{Ease::InOutBack, "inOutBack", "InOutBack"},
        C{Ease::InElastic, "inElastic", "InElastic"},
        C{Ease::OutElastic, "outElastic", "OutElastic"},
        C{Ease::InOutElastic, "inOutElastic", "InOutElastic"},
        C{Ease::InBounce, "inBounce", "InBounce"},
        C{Ease::OutBounce, "outBounce", "OutBounce"},
        C{Ease::InOutBounce, "inOutBounce", "InOutBounce"},
    };
};

/// The tweening service's own default curve.
constexpr Ease kDefaultEase = Ease::OutQuad;

/// Name of a curve, e.g. "outQuad".
std::string_view easeName(Ease e);
/// Parses a curve name in any case ("OutQuad", "outquad"); nullopt for an unknown name.
/// Content reads only the table's spellings (the field traits).
std::optional<Ease> easeFromName(std::string_view name);
/// Evaluates the curve at progress t in [0, 1]: exactly 0 at 0 and 1 at 1, tweeny's curve
/// in between (back and elastic overshoot; values outside [0, 1] are passed to the curve).
float evaluateEase(Ease e, float t);

} // namespace pp
