// LevelCamera: the views of level play and how the camera keeps the car, the bay and a clear
// line of sight in them. It owns the level camera's final place every frame; the follow anchor
// (bp::CarCamera, which trails the car's heading with damping), the touch orbit
// (CameraTouchMovementControl: the player's drags and the result screens' circling) and the
// per-car framing (CarCameraFraming) feed it.
//
// Views, cycled by Cycle() (the HUD's camera button, key C, pad Y):
//  - Chase: behind the car's heading, as the orbit pivot and drags give it. It never turns
//    toward the bay and never flips round in reverse: the heading stays the car's forward. Near
//    the active bay, or while the car is in reverse, it rises into a parking overview (steeper,
//    its pivot between the car and the bay, pulled out just far enough that both fit inside the
//    part of the screen that the HUD's controls leave free), so the bay is in sight whichever
//    way the car comes at it.
//  - Top: high over the car, fixed to the level: screen-up is the level's forward (the car's
//    heading when it was put at the start, to the nearest quarter turn); it never turns.
//  - Bay: a close, fixed view of the active bay from its open side, offered only while the car
//    is within bayViewRange of it; driving away goes back to the chase.
// The settings page's camera choice (PlayerSettings::Camera) is the view a level starts in.
//
// Line of sight: from a point over the car's roof (over the bay in the bay view) a sphere of
// lensRadius is swept to where the view wants the lens, against every solid collider (cars,
// containers, walls, kerbs, the player's own car). A blocked chase first tilts up over what is
// in the way (so after a wall hit the camera looks down past the roof instead of into it), and
// is pulled in to short of the hit when tilting is not enough; it comes back out gently once
// clear. The lens never ends inside a collider: lensRadius covers the near plane's corners.
//
// Put it on the level camera object (the one with the Camera, "Car Camera Rig/Orbit/Main
// Camera"), below the orbit pivot and the follow anchor. LevelCamera::Instance points at the live
// one (set when enabled, cleared when disabled). The camera never touches the physics: it only
// queries it. Main thread only.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {
struct Rect;
class CarCamera;
class Camera;
class Transform;
}  // namespace bp

enum class LevelView { Chase = 0, Top = 1, Bay = 2 };

/// "CHASE", "TOP", "BAY": the view's name on the camera button.
std::string_view levelViewLabel(LevelView v);

class LevelCamera : public bp::Component {
 public:
  static inline bp::LiveInstance<LevelCamera> Instance;

  /// Metres from the orbit pivot to the lens in the chase (CarCameraFraming sets it per car).
  float chaseDistance = 11.5f;
  /// Metres the line-of-sight pivot keeps above the top of the car's body.
  float roofClearance = 0.5f;

  /// Metres from the active bay within which the chase rises into the parking overview.
  float parkRange = 40.0f;
  /// Pitch of the parking overview (degrees below the horizon).
  float parkPitch = 60.0f;
  /// Closest and farthest the overview's lens comes to its pivot (metres).
  float parkMinDistance = 12.0f;
  float parkMaxDistance = 45.0f;
  /// Rate at which the chase rises into the overview and settles back (1/s).
  float parkSmoothing = 2.0f;

  /// Height of the top view's lens over the car (metres) and its pitch (degrees).
  float topHeight = 26.0f;
  float topPitch = 80.0f;

  /// Metres from the active bay within which the bay view is offered.
  float bayViewRange = 22.0f;
  /// Pitch of the bay view (degrees) and the least distance of its lens from the bay (metres).
  float bayViewPitch = 62.0f;
  float bayViewDistance = 10.0f;

  /// Radius of the swept lens (metres): at least the distance to the near plane's corners.
  float lensRadius = 0.55f;
  /// Rate at which a pulled-in lens, or a chase tilted over an obstacle, eases back (1/s).
  float easeOut = 2.0f;
  /// Highest pitch the chase tilts to over an obstacle (degrees).
  float maxTilt = 84.0f;

  /// Part of the screen the parking overview and the bay view keep the car and the bay in,
  /// as insets from the screen's edges in units of a 720-high screen (the HUD's canvas units):
  /// the left and right columns of controls, the top bar and the pedals.
  float safeLeft = 250.0f;
  float safeRight = 200.0f;
  float safeTop = 150.0f;
  float safeBottom = 230.0f;

  LevelCamera() { Instance.bind(this); }
  static void describe(bp::TypeBuilder<LevelCamera>& t);

  /// The view now.
  LevelView view() const { return view_; }
  /// Goes to the next view: chase, top, bay (the bay only while the car is near it), chase.
  void Cycle();
  /// Goes to `v` now (the bay view only while the car is near the bay; else the chase).
  void setView(LevelView v);
  /// True while the car is within bayViewRange of the active bay.
  bool bayInReach() const;
  /// How far the chase has risen into the parking overview (0 to 1).
  float parking() const { return parking_; }
  /// Screen rectangle (pixels, origin bottom left) round the active bay's painted box as the
  /// camera sees it now, clipped to the screen; false when there is no active bay in view.
  bool bayScreenRect(bp::Rect& out) const;
  /// The level's forward (degrees about the vertical): screen-up of the top view.
  float levelYaw() const { return levelYaw_; }

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  struct Pose {
    bp::Vec3 pivot{0};  // what the lens looks from behind; the line of sight starts above it
    float yaw = 0.0f;
    float pitch = 0.0f;
    float distance = 0.0f;
  };
  bp::CarCamera* anchor() const;
  bp::Transform* car() const;
  bp::Transform* bay() const;
  Pose chasePose(const bp::Transform& car, float dt);
  Pose topPose(const bp::Transform& car, float dt);
  Pose bayPose(const bp::Transform& bay, const bp::Transform& car);
  /// Least distance (between lo and hi) at which every point of `pts` lies in the safe part of
  /// the screen, seen from `pose`; -1 when they do not fit even at hi.
  float fitDistance(const Pose& pose, const bp::Vec3* pts, int n, float lo, float hi) const;
  /// Places the lens for `pose`, keeping the line of sight from `origin` (a point known to be
  /// clear: over the car's roof) to the lens clear; a tiltable view first tilts up over a block.
  void place(const Pose& pose, bp::Vec3 origin, bool tiltable, float dt);
  float roofTop(const bp::Transform& car);

  LevelView view_ = LevelView::Chase;
  bp::Transform* lastCar_ = nullptr;
  float levelYaw_ = 0.0f;
  float parking_ = 0.0f;
  float roofTop_ = 1.4f;
  bp::Vec3 topPivot_{0};
  const bp::Transform* lastBay_ = nullptr;
  float bayYaw_ = 0.0f;
  float tilt_ = 0.0f;    // degrees the chase is tilted up over an obstacle
  float reach_ = -1.0f;  // share of the line of sight the lens is at; -1: not placed yet
  bool snap_ = true;
  bp::Camera* camera_ = nullptr;
};
