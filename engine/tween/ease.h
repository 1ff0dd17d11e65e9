// Ease: the shape of a tween's progress over time.
//
// Every one of Robert Penner's easing equations (quad, cubic, quart, quint, sine, expo, circ,
// back, bounce, elastic; each in, out and in-out), linear, and a springy settle. Scene data
// names them as the game writes them: "linear", "easeInQuad", "easeOutQuad", "easeInOutQuad",
// ... "easeOutBack", "easeOutBounce", "easeOutElastic", "spring". Tweens that name no ease use
// easeOutExpo. Pure functions, safe anywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/type_registry.h"

namespace bp {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  InElastic,
  OutElastic,
  InOutElastic,
  Spring,
};

/// Eased progress for linear progress `t` (clamped to [0, 1]). 0 maps to 0 and 1 to 1; back,
/// elastic and spring overshoot in between. A few flops, plus one pow/sin for some shapes.
float ease(Ease e, float t);

/// \name Names
/// Names are case-sensitive and match the scene data ("easeOutBack"); "easeOutExpo" is the
/// default of every tween.
///@{
/// The ease called `name`, or nothing when no ease has that name.
std::optional<Ease> easeFromName(std::string_view name);
/// Name of an ease as scene data writes it.
std::string_view easeName(Ease e);
/// Every accepted name, comma separated (for error messages).
std::string easeNameList();
///@}

}  // namespace bp

BP_ENUM_NAMES(bp::Ease, {"linear", 0}, {"easeInQuad", 1}, {"easeOutQuad", 2}, {"easeInOutQuad", 3},
              {"easeInCubic", 4}, {"easeOutCubic", 5}, {"easeInOutCubic", 6}, {"easeInQuart", 7},
              {"easeOutQuart", 8}, {"easeInOutQuart", 9}, {"easeInQuint", 10}, {"easeOutQuint", 11},
              {"easeInOutQuint", 12}, {"easeInSine", 13}, {"easeOutSine", 14},
              {"easeInOutSine", 15}, {"easeInExpo", 16}, {"easeOutExpo", 17}, {"easeInOutExpo", 18},
              {"easeInCirc", 19}, {"easeOutCirc", 20}, {"easeInOutCirc", 21}, {"easeInBack", 22},
              {"easeOutBack", 23}, {"easeInOutBack", 24}, {"easeInBounce", 25},
              {"easeOutBounce", 26}, {"easeInOutBounce", 27}, {"easeInElastic", 28},
              {"easeOutElastic", 29}, {"easeInOutElastic", 30}, {"spring", 31});
