// The backdrop fade shared by the three panel animations (LevelWinTween, LevelFailTween,
// PauseUITween): a value tween on the panel's object that hands each alpha to the panel's
// FadeValue. Main thread only.
#pragma once

#include <functional>

#include "engine/tween/tween_system.h"

namespace bp {
class GameObject;
class Image;
}  // namespace bp

/// Seconds of the backdrop fade and of the wait before it.
inline constexpr float kPanelFadeTime = 0.35f;
inline constexpr float kPanelFadeDelay = 0.12f;

/// Starts the value tween from `from` to `to` (0.35 s after 0.12 s, linear) on `panel`, handing
/// each step's alpha to `onAlpha` (guard it with the panel component's guard()).
bp::TweenHandle startPanelFade(bp::GameObject& panel, float from, float to,
                               std::function<void(float)> onAlpha);
/// Sets the alpha of `image` to `alpha`, keeping red, green and blue. Nothing when null.
void setImageAlpha(bp::Image* image, float alpha);
