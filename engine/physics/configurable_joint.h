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
    t.field("connectedBody", &ConfigurableJoint::connectedBody,
            "body it ties this one to; none: tied to the world")
        .field("anchor", &ConfigurableJoint::anchor, unit::m,
               "joint position in the object's local space")
        .field("xMotion", &ConfigurableJoint::xMotion,
               "movement along local X: Locked, Limited (by linearLimit) or Free")
        .field("yMotion", &ConfigurableJoint::yMotion,
               "movement along local Y: Locked, Limited or Free")
        .field("zMotion", &ConfigurableJoint::zMotion,
               "movement along local Z: Locked, Limited or Free")
        .field("angularXMotion", &ConfigurableJoint::angularXMotion,
               "turning about local X: Locked, Limited (by the X limits) or Free")
        .field("angularYMotion", &ConfigurableJoint::angularYMotion,
               "turning about local Y: Locked, Limited (by angularYLimit) or Free")
        .field("angularZMotion", &ConfigurableJoint::angularZMotion,
               "turning about local Z: Locked, Limited (by angularZLimit) or Free")
        .field("linearLimit", &ConfigurableJoint::linearLimit, unit::m,
               "how far a Limited movement may go either way")
        .field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit, unit::deg,
               "lowest angle of a Limited turn about X")
        .field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit, unit::deg,
               "highest angle of a Limited turn about X")
        .field("angularYLimit", &ConfigurableJoint::angularYLimit, unit::deg,
               "how far a Limited turn about Y may go either way")
        .field("angularZLimit", &ConfigurableJoint::angularZLimit, unit::deg,
               "how far a Limited turn about Z may go either way");
  }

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
  bool built() const;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // The scene's PhysicsWorld builds the Bullet constraint between the two bodies, owns it and
  // rebuilds it when either body is rebuilt; the joint reaches it through the world.
  btGeneric6DofSpring2Constraint* constraint() const;
};

}  // namespace bp

BP_ENUM_NAMES(bp::JointMotion, {"Locked", 0}, {"Limited", 1}, {"Free", 2});
