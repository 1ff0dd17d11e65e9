// GarageCamera: frames the car on the stage of the car selection garage. The camera keeps the
// direction the scene gives it and moves along it, so that the whole car (a truck with its
// trailer too) fills the part of the screen right of the car card; a change of car glides there
// in about half a second. The car on show is CarSelectionHandler::Instance's; its size comes
// from the solid box colliders of the car and what it carries (the trailer is its child on a
// garage stage). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

class GarageCamera : public bp::Component {
 public:
  /// The camera object to move.
  bp::GameObject* camera = nullptr;
  /// Share of the screen width the car is moved right of the centre (0 = centred).
  float mf_screenShift = 0.12f;
  /// Distance added around the car (metres).
  float mf_margin = 1.2f;
  /// Glide speed toward the framed position (1/seconds).
  float mf_follow = 6.0f;

  static void describe(bp::TypeBuilder<GarageCamera>& t);

  /// Where the camera would stand to frame `car` (world position).
  bp::Vec3 framedPosition(bp::GameObject& car) const;

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  bp::Vec3 direction_{0.0f, 0.0f, 1.0f};
  bool placed_ = false;
};
