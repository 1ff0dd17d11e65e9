/*
 * Swaps the scene's sky, fog and sun values for this level's own and later puts them back.
 * onEnable finds the two targets and fills saved_; onDisable writes saved_ back, which also
 * overwrites changes made by other code in between. The two targets are handled separately.
 */
#include "game/gameplay/props/level_lighting.h"

#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"

void LevelLighting::onEnable() {
  settings_ = scene().findComponent<bp::RenderSettings>();
  sun_ = scene().findComponent<bp::Light>();
  // The owning objects are kept beside the components so that onDisable can ask the scene about
  // them without first touching a component that may be gone.
  settingsObject_ = settings_ ? &settings_->gameObject() : nullptr;
  sunObject_ = sun_ ? &sun_->gameObject() : nullptr;
  if (settings_) {
    // Saving has to come before the writes below, or the level's own values would be stored as the
    // scene's.
    saved_.ambient = settings_->ambientColor;
    saved_.top = settings_->skyTopColor;
    saved_.horizon = settings_->skyHorizonColor;
    saved_.fog = settings_->fog;
    saved_.fogColor = settings_->fogColor;
    saved_.fogStart = settings_->fogStart;
    saved_.fogEnd = settings_->fogEnd;
    settings_->ambientColor = ambientColor;
    settings_->skyTopColor = skyTopColor;
    settings_->skyHorizonColor = skyHorizonColor;
    settings_->fog = fog;
    settings_->fogColor = fogColor;
    settings_->fogStart = fogStart;
    settings_->fogEnd = fogEnd;
  }
  if (sun_) {
    saved_.sun = sun_->color;
    saved_.intensity = sun_->intensity;
    saved_.shadow = sun_->shadowStrength;
    sun_->color = sunColor;
    sun_->intensity = sunIntensity;
    sun_->shadowStrength = shadowStrength;
  }
}

void LevelLighting::onDisable() {
  // Only while their objects still live (the scene may have removed them).
  if (settings_ && scene().alive(settingsObject_)) {
    settings_->ambientColor = saved_.ambient;
    settings_->skyTopColor = saved_.top;
    settings_->skyHorizonColor = saved_.horizon;
    settings_->fog = saved_.fog;
    settings_->fogColor = saved_.fogColor;
    settings_->fogStart = saved_.fogStart;
    settings_->fogEnd = saved_.fogEnd;
  }
  if (sun_ && scene().alive(sunObject_)) {
    sun_->color = saved_.sun;
    sun_->intensity = saved_.intensity;
    sun_->shadowStrength = saved_.shadow;
  }
  // The next onEnable looks both up again.
  settings_ = nullptr;
  sun_ = nullptr;
}
