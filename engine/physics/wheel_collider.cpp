#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_solver.h"

namespace bp {

namespace {
// Friction passes per step; more bring wheels that share a body closer to agreement, at a cost
// that grows with the wheel count.
constexpr int kIterations = 12;
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

void WheelCollider::onEnable() {
  PhysicsWorld::of(scene()).addWheel(*this);
}

void WheelCollider::onDisable() {
  // The physics system may already be gone from the scene here, so it is looked up and tested
  // rather than required.
  if (auto* w = scene().findSystem<PhysicsWorld>()) w->removeWheel(*this);
}

void WheelCollider::worldPose(Vec3& position, Quat& rotation) const {
  if (!body_) {
    // With no body there is no solved state, so the wheel is shown at full extension, without
    // steering or spin.
    position = transform().position() - transform().up() * suspensionDistance;
    rotation = transform().rotation();
    return;
  }
  const Transform& bt = body_->transform();
  const Quat bq = bt.rotation();
  const Vec3 up = bq * Vec3(0, 1, 0);
  position = bt.position() + bq * anchorLocal_ - up * length_;
  // Read right to left: spin about the axle first, then steering about the wheel's up, then the
  // mounting rotation, then the body's. Swapping spin and steering would tilt the steering axis as
  // the wheel turns.
  rotation =
      bq * rotLocal_ * angleAxis(steerAngle, Vec3(0, 1, 0)) * glm::angleAxis(spin_, Vec3(1, 0, 0));
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelSolver::hang(WheelCollider& w, RigidBody* body) {
  w.body_ = body;
  if (!body) return;
  const Transform& bt = body->transform();
  const Quat bq = glm::inverse(bt.rotation());
  // The offset is unrotated but not divided by any scale, which matches worldPose and run: both
  // only rotate it back.
  w.anchorLocal_ = bq * (w.transform().position() - bt.position());
  w.rotLocal_ = glm::normalize(bq * w.transform().rotation());
}

void WheelSolver::release(WheelCollider& w) {
  w.body_ = nullptr;
  w.grounded_ = false;
}

void WheelSolver::afterStep(WheelCollider& w) {
  // Wrapping at a full turn keeps the angle small, so float precision does not fade on a long
  // drive.
  w.spin_ = std::fmod(w.spin_ + w.omega_ * PhysicsWorld::kStep, kTwoPi);
  // At 20 rad/s this gives 20 * 60 / 6.283, about 191 rpm.
  w.rpm_ = w.omega_ * 60.0f / kTwoPi;
}

// One step of the wheels of one body: the body's pose and velocities, which the wheels' impulses
// change in place before they are written back, and the contact of every wheel on the ground.
/// A wheel on the ground during one step.
struct WheelSolver::Contact {
  WheelCollider* w;
  btVector3 p, r, n, f, s, groundVel;
  btRigidBody* ground = nullptr;
  float load = 0, mf = 0, ms = 0;  // effective masses
  float drive = 0, brakeMax = 0, gripF = 0, gripS = 0;
  float jb = 0, js = 0;
  btVector3 total{0, 0, 0};
};

struct WheelSolver::Step {
  Step(RigidBody& body, btRigidBody& b)
      : rb(body),
        T(b.getWorldTransform()),
        com(T.getOrigin()),
        R(T.getBasis()),
        up(R.getColumn(1)),
        bodyFwd(R.getColumn(2)),
        bodyRight(R.getColumn(0)),
        objPos(com - R * toBt(body.centerOfMassOffset())),
        invMass(b.getInvMass()),
        invI(b.getInvInertiaTensorWorld()),
        v(b.getLinearVelocity()),
        av(b.getAngularVelocity()) {}

  void applyImpulse(const btVector3& J, const btVector3& r) {
    v += J * invMass;
    av += invI * r.cross(J);
  }
  float effMass(const btVector3& r, const btVector3& d) const {
    const btVector3 rxd = r.cross(d);
    const btScalar k = invMass + rxd.dot(invI * rxd);
    return k > 0 ? 1.0f / k : 0.0f;
  }

  RigidBody& rb;
  const btTransform& T;
  const btVector3 com;
  const btMatrix3x3& R;
  const btVector3 up, bodyFwd, bodyRight, objPos;
  const btScalar invMass;
  const btMatrix3x3& invI;
  btVector3 v, av;
  /// What the world adds during the step (gravity, constant and pending forces), per second.
  btVector3 ext{0, 0, 0};
  Contact contacts[16];
  int n = 0;
};

void WheelSolver::run(PhysicsWorld& world, RigidBody& rb, float dt) {
  btRigidBody* b = rb.bulletBody();
  if (!awake(rb, b)) return;
  Step step(rb, *b);
  suspension(world, step, dt);
  tyreFriction(step, dt);
  b->setLinearVelocity(step.v);
  b->setAngularVelocity(step.av);
  spinWithTheGround(step, dt);
}

bool WheelSolver::awake(RigidBody& rb, btRigidBody* b) {
  const auto& wheels = rb.wheels();
  if (!b || rb.isKinematic) {
    for (WheelCollider* w : wheels)
      w->grounded_ = false;
    return false;
  }
  bool changed = false;
  for (WheelCollider* w : wheels) {
    changed = changed || w->motorTorque != 0.0f || w->motorTorque != w->lastMotor_ ||
              w->brakeTorque < w->lastBrake_ || w->steerAngle != w->lastSteer_;
    w->lastMotor_ = w->motorTorque;
    w->lastBrake_ = w->brakeTorque;
    w->lastSteer_ = w->steerAngle;
  }
  if (changed) b->activate(true);
  return b->isActive();  // asleep: nothing moves, the last contact stays valid
}

// Suspension: spring and damper along the body's up, from a ray per wheel; a wheel in the air
// spins freely under its motor and brake.
void WheelSolver::suspension(PhysicsWorld& world, Step& st, float dt) {
  QueryOptions q;
  q.layerMask = world.collisionMask(st.rb.gameObject().layer);
  q.triggers = QueryTriggers::Ignore;
  q.ignoreBody = &st.rb;
  for (WheelCollider* w : st.rb.wheels()) {
    const btVector3 top = st.objPos + st.R * toBt(w->anchorLocal_);
    const float reach = w->suspensionDistance + w->radius;
    RaycastHit hit;
    q.maxDistance = reach;
    w->grounded_ = false;
    w->hit_ = WheelHit{};
    if (!world.raycast(toVec(top), toVec(-st.up), hit, q)) {
      w->length_ = w->suspensionDistance;
      w->warmBrake_ = w->warmSide_ = 0;
      const float inertia = std::max(0.5f * w->wheelMass * w->radius * w->radius, 1e-3f);
      w->omega_ += (w->motorTorque / inertia) * dt;
      const float brake = (w->brakeTorque / inertia) * dt;
      w->omega_ = std::abs(w->omega_) <= brake ? 0.0f : w->omega_ - std::copysign(brake, w->omega_);
      w->omega_ *= 0.995f;
      continue;
    }
    if (st.n >= 16) break;
    contact(st, st.contacts[st.n++], *w, hit, dt);
  }
}

// A wheel on the ground: its spring's impulse, its tyre's axes on the ground plane and what its
// tyre can grip, drive and brake this step.
void WheelSolver::contact(Step& st, Contact& s, WheelCollider& wheel, const RaycastHit& hit,
                          float dt) {
  WheelCollider* w = &wheel;
  s.w = w;
  s.p = toBt(hit.point);
  s.r = s.p - st.com;
  s.n = toBt(hit.normal);
  s.ground = hit.rigidbody ? hit.rigidbody->bulletBody() : nullptr;
  if (s.ground && s.ground->isStaticOrKinematicObject() && !s.ground->isKinematicObject())
    s.ground = nullptr;
  s.groundVel = s.ground
                    ? s.ground->getVelocityInLocalPoint(s.p - s.ground->getCenterOfMassPosition())
                    : btVector3(0, 0, 0);
  const float len = std::clamp(hit.distance - w->radius, 0.0f, w->suspensionDistance);
  w->length_ = len;
  w->grounded_ = true;
  const btVector3 vp = st.v + st.av.cross(s.r) - s.groundVel;
  const float compSpeed = -vp.dot(st.up);
  float force = w->spring * (w->suspensionDistance - len) + w->damper * compSpeed;
  if (hit.distance < w->radius) force += w->spring * 4.0f * (w->radius - hit.distance);
  force = std::max(force, 0.0f);
  s.load = force;
  const btVector3 J = st.up * (force * dt);
  st.applyImpulse(J, s.r);
  s.total += J;

  // Tyre axes on the ground plane.
  const float steer = w->steerAngle * (kTwoPi / 360.0f);
  btVector3 fw = st.bodyFwd * std::cos(steer) + st.bodyRight * std::sin(steer);
  fw -= s.n * fw.dot(s.n);
  if (fw.length2() < 1e-8f) fw = st.bodyFwd;
  s.f = fw.normalized();
  s.s = s.n.cross(s.f).normalized();
  s.mf = st.effMass(s.r, s.f);
  s.ms = st.effMass(s.r, s.s);
  s.gripF = w->forwardFriction * force * dt;
  s.gripS = w->sidewaysFriction * force * dt;
  s.drive = std::clamp(w->motorTorque / std::max(w->radius, 1e-3f) * dt, -s.gripF, s.gripF);
  s.brakeMax = std::min(
      (std::max(w->brakeTorque, 0.0f) / std::max(w->radius, 1e-3f) + w->rollingResistance * force) *
          dt,
      s.gripF);
  w->hit_.point = hit.point;
  w->hit_.normal = hit.normal;
  w->hit_.forwardDir = toVec(s.f);
  w->hit_.sidewaysDir = toVec(s.s);
  w->hit_.force = force;
  w->hit_.collider = hit.collider;
  w->hit_.sidewaysSlip = vp.dot(s.s);
}

// Drive, then brake/rolling and sideways friction solved together (warm started), against what
// the world will add during the step, so that a braked car on a slope does not creep; the ground
// under a wheel gets the opposite impulse.
void WheelSolver::tyreFriction(Step& st, float dt) {
  btRigidBody* b = st.rb.bulletBody();
  st.ext = b->getGravity();
  if (st.invMass > 0) st.ext += toBt(st.rb.constantForce + st.rb.pendingForce()) * st.invMass;
  st.v += st.ext * dt;

  for (int i = 0; i < st.n; ++i) {
    Contact& s = st.contacts[i];
    if (s.drive != 0.0f) {
      const btVector3 J = s.f * s.drive;
      st.applyImpulse(J, s.r);
      s.total += J;
    }
    s.jb = std::clamp(s.w->warmBrake_, -s.brakeMax, s.brakeMax);
    s.js = std::clamp(s.w->warmSide_, -s.gripS, s.gripS);
    const btVector3 J = s.f * s.jb + s.s * s.js;
    st.applyImpulse(J, s.r);
  }
  for (int it = 0; it < kIterations; ++it) {
    for (int i = 0; i < st.n; ++i) {
      Contact& s = st.contacts[i];
      btVector3 vp = st.v + st.av.cross(s.r) - s.groundVel;
      if (s.brakeMax > 0.0f) {
        const float old = s.jb;
        s.jb = std::clamp(old - vp.dot(s.f) * s.mf, -s.brakeMax, s.brakeMax);
        st.applyImpulse(s.f * (s.jb - old), s.r);
        vp = st.v + st.av.cross(s.r) - s.groundVel;
      }
      // Friction circle: what the rolling direction uses is not available sideways.
      const float longUsed = std::abs(s.drive + s.jb);
      const float sideMax =
          s.gripF > 0
              ? s.gripS *
                    std::sqrt(std::max(0.0f, 1.0f - (longUsed / s.gripF) * (longUsed / s.gripF)))
              : 0.0f;
      const float old = s.js;
      s.js = std::clamp(old - vp.dot(s.s) * s.ms, -sideMax, sideMax);
      st.applyImpulse(s.s * (s.js - old), s.r);
    }
  }
  for (int i = 0; i < st.n; ++i) {
    Contact& s = st.contacts[i];
    s.w->warmBrake_ = s.jb;
    s.w->warmSide_ = s.js;
    s.total += s.f * s.jb + s.s * s.js;
    if (s.ground) {
      s.ground->applyImpulse(-s.total, s.p - s.ground->getCenterOfMassPosition());
      s.ground->activate(true);
    }
  }
  st.v -= st.ext * dt;
}

// Wheel spin follows the ground when rolling.
void WheelSolver::spinWithTheGround(Step& st, float dt) {
  for (int i = 0; i < st.n; ++i) {
    Contact& s = st.contacts[i];
    const btVector3 vp = st.v + st.ext * dt + st.av.cross(s.r) - s.groundVel;
    const float roll = vp.dot(s.f);
    s.w->omega_ = roll / std::max(s.w->radius, 1e-3f);
    s.w->hit_.forwardSlip = 0.0f;
  }
}

}  // namespace bp
