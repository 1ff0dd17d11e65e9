/*
 * Turns raw store entries into values in range: volume() and choice() repair what they read, and
 * the typed getters cast the result. The functions that take a GraphicsQuality only map it to
 * rendering numbers and do not touch the store.
 */
#include "game/core/player_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/store/prefs.h"

namespace {

// A stored 1.7 reads as 1 and -0.2 as 0. NaN has to be caught first, since clamp would pass it
// through.
float volume(const bp::Prefs& prefs, const std::string& key) {
  const float v = prefs.getFloat(key, 1.0f);
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

// An out-of-range value falls back to the default, not to the nearest choice: with count 3 and
// default 2, a stored -1 gives 2.
int choice(const bp::Prefs& prefs, const std::string& key, int count, int def) {
  const int v = prefs.getInt(key, def);
  return v >= 0 && v < count ? v : def;
}

}  // namespace

float PlayerSettings::MusicVolume(const bp::Prefs& prefs) {
  return volume(prefs, kMusicVolume);
}
float PlayerSettings::EffectsVolume(const bp::Prefs& prefs) {
  return volume(prefs, kEffectsVolume);
}
GraphicsQuality PlayerSettings::Quality(const bp::Prefs& prefs) {
  // The 3 must match the number of GraphicsQuality values, or a newly added one would read as
  // High.
  return static_cast<GraphicsQuality>(choice(prefs, kQuality, 3, 2));
}
SteeringControl PlayerSettings::Steering(const bp::Prefs& prefs) {
  return static_cast<SteeringControl>(choice(prefs, kSteering, 2, 0));
}
CameraView PlayerSettings::Camera(const bp::Prefs& prefs) {
  return static_cast<CameraView>(choice(prefs, kCamera, 2, 0));
}

bool PlayerSettings::AidOn(const bp::Prefs& prefs, ParkingAid aid) {
  // Only a stored 0 switches an aid off; a stored 7 is out of range and reads as on.
  return choice(prefs, AidKey(aid), 2, 1) == 1;
}

const std::string& PlayerSettings::AidKey(ParkingAid aid) {
  switch (aid) {
    case ParkingAid::GuideLines:
      return kAidGuideLines;
    case ParkingAid::Sensors:
      return kAidSensors;
    case ParkingAid::GreenLines:
      return kAidGreenLines;
  }
  return kAidGuideLines;
}

float PlayerSettings::RenderScale(GraphicsQuality q) {
  switch (q) {
    case GraphicsQuality::Low:
      return 0.5f;
    case GraphicsQuality::Medium:
      return 0.75f;
    case GraphicsQuality::High:
      break;
  }
  return 1.0f;
}

bool PlayerSettings::Shadows(GraphicsQuality q) {
  return q != GraphicsQuality::Low;
}

int PlayerSettings::Samples(GraphicsQuality q) {
  switch (q) {
    case GraphicsQuality::Low:
      return 1;
    case GraphicsQuality::Medium:
      return 2;
    case GraphicsQuality::High:
      break;
  }
  return 4;
}
