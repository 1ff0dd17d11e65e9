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
    t.field("xSpeed", &ObjectRotateTo::xSpeed, bp::unit::deg_per_s,
            "turning speed about the object's own x")
        .field("ySpeed", &ObjectRotateTo::ySpeed, bp::unit::deg_per_s,
               "turning speed about the object's own y")
        .field("zSpeed", &ObjectRotateTo::zSpeed, bp::unit::deg_per_s,
               "turning speed about the object's own z");
  }

 protected:
  void update() override;
};
