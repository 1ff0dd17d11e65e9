// ObjectRotateTo: a spinning prop that turns by (xSpeed, ySpeed, zSpeed) × frame time degrees in
// its own frame every frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

class ObjectRotateTo : public bp::Component {
 public:
  /// Degrees per second about x, y and z of the object's own frame.
  float xSpeed = 0.0f;
  float ySpeed = 0.0f;
  float zSpeed = 0.0f;

  static void describe(bp::TypeBuilder<ObjectRotateTo>& t) {
    t.field("xSpeed", &ObjectRotateTo::xSpeed)
        .field("ySpeed", &ObjectRotateTo::ySpeed)
        .field("zSpeed", &ObjectRotateTo::zSpeed);
  }

 protected:
  void update() override;
};
