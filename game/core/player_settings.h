// PlayerSettings: the choices of the settings page as saved progress, with their defaults, for
// every screen that applies them (the menu's settings page writes them; the sound manager, the
// level HUD, the level camera and the renderer read them when their scene starts).
//
// Each value lives in its own entry of the key-value store and is read fresh on every call (no
// copy is kept); a missing or out-of-range entry reads as the default. Main thread only.
#pragma once

#include <string>

namespace bp {
class Prefs;
}

enum class SteeringControl { Buttons = 0, Wheel = 1 };
enum class CameraView { Follow = 0, TopView = 1 };
enum class GraphicsQuality { Low = 0, Medium = 1, High = 2 };
/// The parking aids, each a setting of its own (all on unless switched off).
enum class ParkingAid { GuideLines = 0, Sensors = 1, GreenLines = 2 };

class PlayerSettings {
 public:
  PlayerSettings() = delete;

  /// \name Entry names
  ///@{
  static inline const std::string kMusicVolume = "SettingsMusicVolume";      // float 0..1, 1
  static inline const std::string kEffectsVolume = "SettingsEffectsVolume";  // float 0..1, 1
  static inline const std::string kFullScreen = "SettingsFullScreen";        // int 0/1, absent
  static inline const std::string kQuality = "SettingsQuality";              // int 0..2, 2
  static inline const std::string kSteering = "SettingsSteering";            // int 0/1, 0
  static inline const std::string kCamera = "SettingsCamera";                // int 0/1, 0
  static inline const std::string kAidGuideLines = "SettingsAidGuideLines";  // int 0/1, 1
  static inline const std::string kAidSensors = "SettingsAidSensors";        // int 0/1, 1
  static inline const std::string kAidGreenLines = "SettingsAidGreenLines";  // int 0/1, 1
  ///@}

  static float MusicVolume(const bp::Prefs& prefs);
  static float EffectsVolume(const bp::Prefs& prefs);
  static GraphicsQuality Quality(const bp::Prefs& prefs);
  static SteeringControl Steering(const bp::Prefs& prefs);
  static CameraView Camera(const bp::Prefs& prefs);
  /// Whether the parking aid is on (reverse guide lines, parking sensors, green bay lines).
  static bool AidOn(const bp::Prefs& prefs, ParkingAid aid);
  /// The entry of a parking aid's setting.
  static const std::string& AidKey(ParkingAid aid);

  /// Render scale of the 3D world for a quality (Low 0.5, Medium 0.75, High 1).
  static float RenderScale(GraphicsQuality q);
  /// Whether sun shadows are drawn at a quality (all but Low).
  static bool Shadows(GraphicsQuality q);
  /// Samples per pixel of the 3D world's edge smoothing at a quality (Low 1: none, Medium 2,
  /// High 4); a software rasteriser leaves edges unsmoothed whatever this says.
  static int Samples(GraphicsQuality q);
};
