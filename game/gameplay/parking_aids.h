// ParkingAids: the driver's helpers while parking, each a setting of its own (PlayerSettings,
// on unless switched off; read every frame, so a change in the pause panel holds at once):
//
// - Reverse guide lines: while the car is in reverse, two lines on the ground behind it show
//   where its rear corners will go, bending with the steering angle (red for the first metre,
//   yellow for the second, green beyond), with a bar across at each metre.
// - Parking sensors: the distance from the bumper on the side the car is driving towards
//   (the front in drive, the back in reverse; a fan of rays against solid colliders) lights
//   coloured bars on the HUD and beeps quicker as an obstacle comes nearer (the sound
//   manager's sensor beep, on the effects volume, pitched up when near). Parked (neutral),
//   nothing beeps.
// - Green bay lines: the active bay's lines turn green while selecting P would be accepted
//   with the car as it is (PlayerManager::WouldBeAccepted: the park check's own rule, so a car
//   rolling through the bay or with an indicator still lit gets no green).
//
// Everything works only while the level is played (Gameplay). The component sits on the HUD's
// sensor panel inside the driving controls, so it sleeps with them (pause, result panels) and
// the guide lines go with it. It makes the guide-line objects itself at awake. Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {
class Image;
class MeshRenderer;
class Text;
}  // namespace bp
class BayPaint;

/// Seconds between two sensor beeps for an obstacle `distance` metres away with sensors that
/// reach `range` metres: none at or beyond the range, 0.9 s just inside it, falling in step
/// with the distance to 0.1 s at 0.3 m and nearer.
std::optional<float> sensorBeepInterval(float distance, float range);
/// How many of `bars` bars light for an obstacle `distance` metres away (0 at or beyond
/// `range`, all at 0.3 m and nearer).
int sensorBarsLit(float distance, float range, int bars);
/// The colour of the bars for an obstacle `distance` metres away: green beyond 1.2 m, yellow to
/// 0.6 m, red nearer.
bp::Color sensorColor(float distance);

/// Where a reversing car's point `from` (car-local metres, x right, z forward) will be after
/// it has backed `travel` metres with the steering at `steerDeg` (positive right) on a car of
/// `wheelbase` metres whose rear axle is at z = `rearAxleZ`: every point turns about the centre
/// of the turn on the rear axle's line (straight back without steering). Car-local metres.
bp::Vec3 reversedPoint(const bp::Vec3& from, float travel, float steerDeg, float wheelbase,
                       float rearAxleZ);

class ParkingAids : public bp::Component {
 public:
  /// The HUD's sensor panel, shown while the sensors are on; its bars for the front and the
  /// back, nearest last; the distance text.
  bp::GameObject* mg_sensorPanel = nullptr;
  std::vector<bp::Image*> mImg_frontBars;
  std::vector<bp::Image*> mImg_backBars;
  bp::Text* mtext_distance = nullptr;
  /// How far the sensors reach (metres) and how long the guide lines are (metres).
  float mf_sensorRange = 2.5f;
  float mf_guideLength = 3.0f;

  /// Colour of an unlit bar.
  static constexpr bp::Color kBarOff{0.22f, 0.27f, 0.36f, 0.85f};

  static void describe(bp::TypeBuilder<ParkingAids>& t);

  /// The nearest obstacle ahead of the front and behind the back (metres; the range when none).
  float frontDistance() const { return front_; }
  float backDistance() const { return back_; }
  /// Beeps played so far and the time (unscaled seconds since the scene started) of each.
  const std::vector<double>& beepTimes() const { return beepTimes_; }
  /// Whether the guide lines are on the ground now.
  bool guideShown() const;
  /// World positions of the guide lines' left and right ends (valid while shown).
  bp::Vec3 guideEnd(bool right) const;

 protected:
  void awake() override;
  void update() override;
  void onDisable() override;

 private:
  void makeGuide();
  void updateGreen(bool on);
  void updateSensors(bool on);
  void updateGuide(bool on);
  void showBars(const std::vector<bp::Image*>& bars, float distance);
  /// Nearest solid hit of a fan of rays from `origin` about `direction` (the range when none).
  float sense(const bp::Vec3& origin, const bp::Vec3& direction) const;

  bp::GameObject* guideRoot_ = nullptr;
  std::vector<bp::MeshRenderer*> guide_;
  bp::GameObject* greenBay_ = nullptr;
  float front_ = 0.0f, back_ = 0.0f;
  float sinceBeep_ = 0.0f;
  double clock_ = 0.0;
  std::vector<double> beepTimes_;
  bp::Vec3 guideEnds_[2]{};
};
