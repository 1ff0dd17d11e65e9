// ConfigurableJoint: ties its object's rigid body to another body (or to the world) with each
// of the six motions locked, limited or free.
//
// The joint frame is the object's local frame placed at `anchor`: angular X is rotation about
// the object's local X (pitch), Y about local Y (yaw), Z about local Z (roll). The pose the two
// bodies have when the joint is built is its rest pose. Motions and limits can be switched at
// run time (a trailer reset locks angular X and Y, then limits them again); the change acts from
// the next step. Angular Y limits are capped at 85 degrees. The two connected bodies do not
// collide with each other.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

class btGeneric6DofSpring2Constraint;

namespace bp {

class RigidBody;

enum class JointMotion { Locked, Limited, Free };

class ConfigurableJoint : public Component {
 public:
  /// The other body; nullptr ties the body to the world.
  RigidBody* connectedBody = nullptr;
  /// Joint position in the object's local space (metres).
  Vec3 anchor{0};
  JointMotion xMotion = JointMotion::Locked;
  JointMotion yMotion = JointMotion::Locked;
  JointMotion zMotion = JointMotion::Locked;
  JointMotion angularXMotion = JointMotion::Free;
  JointMotion angularYMotion = JointMotion::Free;
  JointMotion angularZMotion = JointMotion::Free;
  /// Distance a Limited linear motion may move either way (metres).
  float linearLimit = 0.0f;
  /// Limits of a Limited angular X motion (degrees).
  float lowAngularXLimit = -30.0f;
  float highAngularXLimit = 30.0f;
  /// Symmetric limits of Limited angular Y and Z motions (degrees).
  float angularYLimit = 30.0f;
  float angularZLimit = 30.0f;

  static void describe(TypeBuilder<ConfigurableJoint>& t) {
    t.field("connectedBody", &ConfigurableJoint::connectedBody)
        .field("anchor", &ConfigurableJoint::anchor)
        .field("xMotion", &ConfigurableJoint::xMotion)
        .field("yMotion", &ConfigurableJoint::yMotion)
        .field("zMotion", &ConfigurableJoint::zMotion)
        .field("angularXMotion", &ConfigurableJoint::angularXMotion)
        .field("angularYMotion", &ConfigurableJoint::angularYMotion)
        .field("angularZMotion", &ConfigurableJoint::angularZMotion)
        .field("linearLimit", &ConfigurableJoint::linearLimit)
        .field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
        .field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
        .field("angularYLimit", &ConfigurableJoint::angularYLimit)
        .field("angularZLimit", &ConfigurableJoint::angularZLimit);
  }

  ConfigurableJoint();
  ~ConfigurableJoint() override;

  /// Applies the motion and limit fields now (call after changing them at run time).
  void applyLimits();
  void setAngularXMotion(JointMotion m) {
    angularXMotion = m;
    applyLimits();
  }
  void setAngularYMotion(JointMotion m) {
    angularYMotion = m;
    applyLimits();
  }
  void setAngularZMotion(JointMotion m) {
    angularZMotion = m;
    applyLimits();
  }
  /// Angles of the connected frame relative to this body's frame (degrees, X Y Z).
  Vec3 currentAngles() const;
  /// The body the joint sits on.
  RigidBody* body() const;
  /// True once the joint exists in the world.
  bool built() const { return constraint_ != nullptr; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
  RigidBody* builtA_ = nullptr;
  RigidBody* builtB_ = nullptr;
  int versionA_ = -1;
  int versionB_ = -1;
  bool registered_ = false;
};

}  // namespace bp

BP_ENUM_NAMES(bp::JointMotion, {"Locked", 0}, {"Limited", 1}, {"Free", 2});
