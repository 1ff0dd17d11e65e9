/*
 * Places the lens once per frame, late, from one of three views. lateUpdate builds a pose (pivot,
 * yaw, pitch, distance) for the current view and place() turns it into a lens position, pulling it
 * in or tilting it when a solid collider is in the way. The poses use roofTop_ and levelYaw_,
 * which are measured when the car changes, so that step comes first. While snap_ is set the eased
 * values jump to their targets; start, a view change and a new car set it, and the end of a placed
 * frame clears it.
 */
#include "game/gameplay/camera/level_camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/store/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/vehicle/car_camera.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/player_settings.h"

namespace {

using bp::Vec3;

// Share of the remaining gap to close in this step. The exponential makes the result independent
// of the frame rate: two steps of half the length leave the same gap as one full step. Rate 4 over
// 0.1 s closes about 33 %; a negative rate or time closes nothing.
float easeIn(float rate, float dt) {
  return 1.0f - std::exp(-std::max(rate, 0.0f) * std::max(dt, 0.0f));
}

// Yaw in degrees with +Z as 0 and +X as 90, hence x before z in atan2.
float headingOf(const Vec3& dir) {
  return glm::degrees(std::atan2(dir.x, dir.z));
}

float flatDistance(const Vec3& a, const Vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

/// Degrees in (-180, 180].
float signedPitch(float degrees) {
  // Euler angles may come back as 0 to 360, where a slight upward tilt reads 350; here it becomes
  // -10, so pitches can be compared and blended without going the long way round.
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

/// Every layer: the lens keeps out of every solid collider, whatever its layer.
constexpr uint32_t kAllLayers = ~0u;

/// The four corners of the painted box of `bay` on the ground (its lines' places; a bay without
/// them counts as a car bay of 3 × 5.8 m).
std::array<Vec3, 4> bayCorners(const bp::Transform& bay) {
  // Half width and half length. The lines' local offsets from the bay's centre replace them, each
  // on its own, so a bay with only one of the two lines found still gets a box.
  float hw = 1.5f, hl = 2.9f;
  if (const bp::GameObject* left = bay.gameObject().find("LineLeft"))
    hw = std::abs(left->transform().localPosition().x);
  if (const bp::GameObject* front = bay.gameObject().find("LineFront"))
    hl = std::abs(front->transform().localPosition().z);
  return {bay.transformPoint({-hw, 0.02f, -hl}), bay.transformPoint({hw, 0.02f, -hl}),
          bay.transformPoint({hw, 0.02f, hl}), bay.transformPoint({-hw, 0.02f, hl})};
}

}  // namespace

std::string_view levelViewLabel(LevelView v) {
  switch (v) {
    case LevelView::Chase:
      return "CHASE";
    case LevelView::Top:
      return "TOP";
    case LevelView::Bay:
      return "BAY";
  }
  return "CHASE";
}

void LevelCamera::describe(bp::TypeBuilder<LevelCamera>& t) {
  t.field("chaseDistance", &LevelCamera::chaseDistance, bp::unit::m,
          "distance from the pivot over the car to the lens in the chase view")
      .field("roofClearance", &LevelCamera::roofClearance, bp::unit::m,
             "height the line of sight starts above the top of the car")
      .field("parkRange", &LevelCamera::parkRange, bp::unit::m,
             "within this distance of the bay the chase rises into the parking overview")
      .field("parkPitch", &LevelCamera::parkPitch, bp::unit::deg,
             "angle below the horizon of the parking overview")
      .field("parkMinDistance", &LevelCamera::parkMinDistance, bp::unit::m,
             "closest the parking overview's lens comes to its pivot")
      .field("parkMaxDistance", &LevelCamera::parkMaxDistance, bp::unit::m,
             "farthest the parking overview's lens goes to fit the car and the bay")
      .field("parkSmoothing", &LevelCamera::parkSmoothing, bp::unit::per_s,
             "rate at which the chase rises into the overview and settles back")
      .field("topHeight", &LevelCamera::topHeight, bp::unit::m,
             "height of the top view's lens over the car")
      .field("topPitch", &LevelCamera::topPitch, bp::unit::deg,
             "angle below the horizon of the top view (90: straight down)")
      .field("bayViewRange", &LevelCamera::bayViewRange, bp::unit::m,
             "the bay view is offered while the car is this close to the bay")
      .field("bayViewPitch", &LevelCamera::bayViewPitch, bp::unit::deg,
             "angle below the horizon of the bay view")
      .field("bayViewDistance", &LevelCamera::bayViewDistance, bp::unit::m,
             "least distance of the bay view's lens from the bay")
      .field("lensRadius", &LevelCamera::lensRadius, bp::unit::m,
             "how far the lens keeps from every collider (covers the near plane)")
      .field("easeOut", &LevelCamera::easeOut, bp::unit::per_s,
             "rate at which a pulled-in or tilted lens eases back once the way is clear")
      .field("maxTilt", &LevelCamera::maxTilt, bp::unit::deg,
             "steepest the chase tilts to look over an obstacle")
      .field("safeLeft", &LevelCamera::safeLeft,
             "inset from the left edge (720-high screen units) the overview keeps the bay inside")
      .field("safeRight", &LevelCamera::safeRight,
             "inset from the right edge (720-high screen units) the overview keeps the bay inside")
      .field("safeTop", &LevelCamera::safeTop,
             "inset from the top edge (720-high screen units) the overview keeps the bay inside")
      .field("safeBottom", &LevelCamera::safeBottom,
             "inset from the bottom edge (720-high screen units) the overview keeps the bay inside")
      .op("Cycle", &LevelCamera::Cycle);
}

// Without stored preferences the level opens in the chase view. The flag lets the first placed
// frame jump to its pose instead of easing in from the scene's position.
void LevelCamera::start() {
  camera_ = gameObject().getComponent<bp::Camera>();
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  view_ = prefs && PlayerSettings::Camera(*prefs) == CameraView::TopView ? LevelView::Top
                                                                         : LevelView::Chase;
  snap_ = true;
}

// Searches from the parent upwards, so the nearest CarCamera above the lens supplies both the car
// and the bay.
bp::CarCamera* LevelCamera::anchor() const {
  for (bp::Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().getComponent<bp::CarCamera>()) return c;
  return nullptr;
}

bp::Transform* LevelCamera::car() const {
  const bp::CarCamera* a = anchor();
  if (!a || !a->playerCar || !scene().alive(&a->playerCar->gameObject())) return nullptr;
  return a->playerCar;
}

// The bay is the anchor's focus, and one that is inactive in the hierarchy counts as no bay.
bp::Transform* LevelCamera::bay() const {
  const bp::CarCamera* a = anchor();
  if (!a || !a->focus || !scene().alive(&a->focus->gameObject())) return nullptr;
  return a->focus->gameObject().activeInHierarchy() ? a->focus : nullptr;
}

bool LevelCamera::bayInReach() const {
  const bp::Transform* c = car();
  const bp::Transform* b = bay();
  return c && b && flatDistance(c->position(), b->position()) <= bayViewRange;
}

void LevelCamera::setView(LevelView v) {
  // A request for the bay view out of range becomes the chase view before the comparison below, so
  // asking for it while already in the chase view causes no jump.
  if (v == LevelView::Bay && !bayInReach()) v = LevelView::Chase;
  if (v != view_) snap_ = true;
  view_ = v;
}

void LevelCamera::Cycle() {
  switch (view_) {
    case LevelView::Chase:
      setView(LevelView::Top);
      break;
    case LevelView::Top:
      setView(bayInReach() ? LevelView::Bay : LevelView::Chase);
      break;
    case LevelView::Bay:
      setView(LevelView::Chase);
      break;
  }
}

float LevelCamera::roofTop(const bp::Transform& c) {
  // The highest solid collider of the car's own object tree, in the car's frame.
  float top = 0.0f;
  // Tells whether a box has been found, so the first one sets the height even when its top lies
  // below the car's origin.
  bool any = false;
  for (const bp::BoxCollider* box : c.gameObject().getComponentsInChildren<bp::BoxCollider>()) {
    if (box->isTrigger) continue;
    const bp::Transform& bt = box->transform();
    const Vec3 s = bt.lossyScale();
    // Top of the box above its own origin. With centre 0.5, size 1 and scale 1 it is 1.0, and a
    // box origin 0.3 above the car's gives a roof at 1.3. The absolute value keeps the half height
    // positive under a mirrored scale.
    const float h = box->center.y * s.y + 0.5f * box->size.y * std::abs(s.y);
    const float y = c.inverseTransformPoint(bt.position()).y + h;
    top = any ? std::max(top, y) : y;
    any = true;
  }
  return any ? top : 1.4f;
}

bool LevelCamera::bayScreenRect(bp::Rect& out) const {
  const bp::Transform* b = bay();
  if (!b || !camera_) return false;
  bp::Vec2 size{1280.0f, 720.0f};
  if (const bp::Screen* screen = engine().service<bp::Screen>())
    if (screen->size().x > 0 && screen->size().y > 0) size = screen->size();
  // Starts inside out, so if no corner is in front of the lens the rectangle stays inverted and
  // the test below returns false.
  bp::Vec2 lo{1e9f}, hi{-1e9f};
  const std::array<Vec3, 4> corners = bayCorners(*b);
  std::array<Vec3, 4> onScreen;
  camera_->worldToScreenPoints(corners.data(), 4, size, onScreen.data());
  for (const Vec3& s : onScreen) {
    // Corners behind the lens have no meaningful screen position and are left out.
    if (s.z <= 0.0f) continue;
    lo = glm::min(lo, bp::Vec2(s.x, s.y));
    hi = glm::max(hi, bp::Vec2(s.x, s.y));
  }
  // Clipped to the screen, so a bay wholly outside it also returns false. On false, out is left
  // unchanged.
  lo = glm::max(lo, bp::Vec2(0.0f));
  hi = glm::min(hi, size);
  if (hi.x <= lo.x || hi.y <= lo.y) return false;
  out.min = lo;
  out.size = hi - lo;
  return true;
}

// ---- Views ------------------------------------------------------------------------------------

LevelCamera::Pose LevelCamera::chasePose(const bp::Transform& c, float dt) {
  Pose chase;
  const bp::Transform* orbit = transform().parent();
  const Vec3 carPos = c.position();
  chase.pivot = orbit ? orbit->position() : carPos + Vec3(0, 1, 0);
  // The pivot never sits lower than the point where the line of sight starts, so a low pivot does
  // not aim the view through the car's roof.
  chase.pivot.y = std::max(chase.pivot.y, carPos.y + roofTop_ + lensRadius + roofClearance);
  const Vec3 fwd = orbit ? orbit->forward() : c.forward();
  // A rig looking straight up or down has no usable heading, so the car's is taken.
  chase.yaw = std::abs(fwd.x) + std::abs(fwd.z) > 1e-4f ? headingOf(fwd) : headingOf(c.forward());
  chase.pitch = orbit ? signedPitch(orbit->localEulerAngles().x) : 27.0f;
  chase.distance = chaseDistance;

  // The parking overview: near the bay, or in reverse, the chase rises so that the car and the
  // bay (or what lies behind a reversing car) are both in the free part of the screen. The
  // heading stays the car's: the overview only climbs and widens, it never turns.
  const bp::Transform* b = bay();
  const bool nearBay = b && flatDistance(carPos, b->position()) <= parkRange;
  const auto* controller = c.gameObject().getComponent<bp::CarController>();
  const bool reversing = controller && controller->reverseGear && !controller->neutralGear;
  const float want = nearBay || reversing ? 1.0f : 0.0f;
  // Progress of the rise, 0 for the plain chase and 1 for the full overview. It is eased even when
  // the wish flips, so passing the edge of parkRange does not make the view jump.
  parking_ = snap_ ? want : parking_ + (want - parking_) * easeIn(parkSmoothing, dt);
  // Below this the overview would not be visible, and returning here skips the distance search.
  if (parking_ < 1e-3f) return chase;

  // What the overview keeps in the free part of the screen: the car, what lies behind it in
  // reverse, and the bay (a car backing away from a far bay keeps itself and what is behind it
  // in view rather than the bay).
  std::vector<Vec3> pts;
  const Vec3 f = c.forward(), r = c.right();
  for (const float along : {-2.6f, 2.6f})
    for (const float side : {-1.0f, 1.0f})
      pts.push_back(carPos + f * along + r * side);
  if (reversing) pts.push_back(carPos - f * 8.0f);
  // The points before this index are the car's own and the one behind it; the bay's corners
  // follow. That order lets the fallback below frame only the first ownPts points.
  const size_t ownPts = pts.size();
  // The bay is framed out to 1.5 times parkRange, so it stays in the frame while the overview
  // fades out past parkRange.
  if (b && flatDistance(carPos, b->position()) <= parkRange * 1.5f)
    for (const Vec3& p : bayCorners(*b))
      pts.push_back(p);
  Pose over;
  over.yaw = chase.yaw;
  over.pitch = parkPitch;
  auto frame = [&](size_t n) {
    Vec3 centre{0};
    for (size_t i = 0; i < n; ++i)
      centre += pts[i];
    centre /= static_cast<float>(n);
    // Centred on the points' average on the ground plane but kept at the chase pivot's height,
    // above the roof.
    over.pivot = {centre.x, chase.pivot.y, centre.z};
    return fitDistance(over, pts.data(), static_cast<int>(n), parkMinDistance, parkMaxDistance);
  };
  over.distance = frame(pts.size());
  // A negative distance means the points do not fit even at parkMaxDistance. In reverse the bay is
  // then dropped and the pivot moves back over the car's own points; otherwise the farthest
  // distance is used.
  if (over.distance < 0.0f && reversing) over.distance = frame(ownPts);
  if (over.distance < 0.0f) over.distance = parkMaxDistance;

  // Smoothstep, which starts and ends the move gently: a progress of 0.25 gives 0.16 and 0.5 gives
  // 0.5.
  const float k = parking_ * parking_ * (3.0f - 2.0f * parking_);
  Pose out;
  out.pivot = glm::mix(chase.pivot, over.pivot, k);
  out.yaw = chase.yaw;
  out.pitch = glm::mix(chase.pitch, over.pitch, k);
  out.distance = glm::mix(chase.distance, over.distance, k);
  return out;
}

LevelCamera::Pose LevelCamera::topPose(const bp::Transform& c, float dt) {
  const Vec3 carPos = c.position();
  topPivot_ = snap_ ? carPos : glm::mix(topPivot_, carPos, easeIn(4.0f, dt));
  Pose p;
  // Only the ground position trails the car; the height follows it directly.
  p.pivot = {topPivot_.x, carPos.y + roofTop_ + lensRadius + roofClearance, topPivot_.z};
  p.yaw = levelYaw_;
  p.pitch = topPitch;
  // Distance along the slanted line that gives the wanted height: 10 m at a pitch of 30 degrees
  // needs 20 m. The floor of 0.2 keeps a shallow pitch from sending the lens farther than five
  // times topHeight.
  p.distance = topHeight / std::max(std::sin(glm::radians(topPitch)), 0.2f);
  return p;
}

LevelCamera::Pose LevelCamera::bayPose(const bp::Transform& b, const bp::Transform& c) {
  // From the bay's side the car is on, squared to the bay, so the view stays put as the car
  // moves; it turns only when another bay becomes the active one.
  if (snap_ || &b != lastBay_) {
    const float toBay = headingOf(b.position() - c.position());
    const float axis = headingOf(b.forward());
    // Tries the bay's axis and its three quarter turns and keeps the one nearest the direction
    // from the car to the bay. With the axis at 0 and the car looking along 80 towards the bay, 90
    // wins, being 10 degrees off.
    float best = axis;
    for (int q = 1; q < 4; ++q) {
      const float cand = axis + 90.0f * static_cast<float>(q);
      if (std::abs(bp::deltaAngle(toBay, cand)) < std::abs(bp::deltaAngle(toBay, best)))
        best = cand;
    }
    bayYaw_ = best;
    lastBay_ = &b;
  }
  Pose p;
  p.pivot = b.position() + Vec3(0, 1.0f, 0);
  p.yaw = bayYaw_;
  p.pitch = bayViewPitch;
  const std::array<Vec3, 4> corners = bayCorners(b);
  p.distance = fitDistance(p, corners.data(), 4, bayViewDistance, bayViewDistance * 3.0f);
  if (p.distance < 0.0f) p.distance = bayViewDistance * 3.0f;
  return p;
}

// Smallest distance between lo and hi at which every point lies inside the free part of the
// screen, or -1 when even hi is too close. Without a camera or points it returns lo.
float LevelCamera::fitDistance(const Pose& pose, const Vec3* pts, int n, float lo, float hi) const {
  if (!camera_ || n == 0) return lo;
  bp::Vec2 size{1280.0f, 720.0f};
  if (const bp::Screen* screen = engine().service<bp::Screen>())
    if (screen->size().x > 0 && screen->size().y > 0) size = screen->size();
  // The insets are given for a screen 720 high, so on one 1440 high an inset of 50 takes 100
  // pixels.
  const float u = size.y / 720.0f;
  const float x0 = safeLeft * u, x1 = size.x - safeRight * u;
  const float y0 = safeBottom * u, y1 = size.y - safeTop * u;
  const bp::Quat rot = bp::quatFromEuler({pose.pitch, pose.yaw, 0.0f});
  // Each trial moves the real camera object, because the projection uses its transform. The pose
  // is saved here and has to be put back before returning, or the lens would stay at the last
  // trial.
  bp::Transform& t = const_cast<bp::Transform&>(transform());
  const Vec3 keepPos = t.position();
  const bp::Quat keepRot = t.rotation();
  std::vector<Vec3> screen(static_cast<size_t>(n));
  auto fits = [&](float d) {
    t.setPositionAndRotation(pose.pivot + rot * Vec3(0, 0, -d), rot);
    camera_->worldToScreenPoints(pts, n, size, screen.data());
    for (const Vec3& s : screen)
      if (s.z <= 0.0f || s.x < x0 || s.x > x1 || s.y < y0 || s.y > y1) return false;
    return true;
  };
  float out = hi;
  if (fits(lo)) {
    out = lo;
  } else if (!fits(hi)) {
    out = -1.0f;
  } else {
    // From here lo does not fit and hi does, and each halving keeps it so, which is why hi is the
    // result. Ten halvings narrow a 12 m range to about 1 cm.
    for (int i = 0; i < 10; ++i) {
      const float mid = 0.5f * (lo + hi);
      if (fits(mid))
        hi = mid;
      else
        lo = mid;
    }
    out = hi;
  }
  t.setPositionAndRotation(keepPos, keepRot);
  return out;
}

// ---- Line of sight ----------------------------------------------------------------------------

void LevelCamera::place(const Pose& pose, Vec3 origin, bool tiltable, float dt) {
  bp::PhysicsWorld& world = bp::PhysicsWorld::of(scene());
  bp::QueryOptions q;
  q.layerMask = kAllLayers;
  q.triggers = bp::QueryTriggers::Ignore;
  // The line of sight starts from a point clear of everything (one under an overhang is lifted
  // out of it).
  for (int i = 0; i < 12 && !world.overlapSphere(origin, lensRadius, q).empty(); ++i)
    origin.y += 0.5f;

  auto eyeAt = [&](float pitch) {
    return pose.pivot + bp::quatFromEuler({pitch, pose.yaw, 0.0f}) * Vec3(0, 0, -pose.distance);
  };
  // Share of the way from the origin to the lens that is clear.
  auto clearShare = [&](const Vec3& eye) {
    const Vec3 ray = eye - origin;
    const float len = glm::length(ray);
    if (len < 1e-3f) return 1.0f;
    bp::RaycastHit hit;
    q.maxDistance = len;
    if (!world.sphereCast(origin, lensRadius, ray / len, hit, q)) return 1.0f;
    // Stops 5 cm short of the contact: a hit at 3.05 m on a 10 m line gives 0.3.
    return std::clamp((hit.distance - 0.05f) / len, 0.0f, 1.0f);
  };

  if (tiltable) {
    // Tilt up over what blocks the view, as little as lets the lens keep most of its distance.
    float need = std::max(maxTilt - pose.pitch, 0.0f);
    for (float t = 0.0f; pose.pitch + t <= maxTilt; t += 6.0f)
      if (clearShare(eyeAt(pose.pitch + t)) >= 0.8f) {
        need = t;
        break;
      }
    if (snap_)
      tilt_ = need;
    else if (need > tilt_)
      tilt_ = std::min(need, tilt_ + 90.0f * std::max(dt, 0.0f));
    else
      tilt_ += (need - tilt_) * easeIn(easeOut, dt);
  } else {
    tilt_ = 0.0f;
  }
  // The tilt carried over from earlier frames may be too much for a steeper pose, so the sum is
  // capped: pitch 40 plus tilt 30 with maxTilt 60 gives 60. A pose already steeper than maxTilt
  // keeps its own pitch.
  const float pitch = std::min(pose.pitch + tilt_, std::max(maxTilt, pose.pitch));
  const Vec3 wanted = eyeAt(pitch);
  const float allowed = clearShare(wanted);
  // A negative reach_ means that no share has been set yet.
  if (snap_ || reach_ < 0.0f || allowed < reach_)
    reach_ = allowed;  // in at once: never through a wall
  else
    reach_ += (allowed - reach_) * easeIn(easeOut, dt);
  // A lens that would still touch something (a body that moved into the line since the sweep)
  // comes in until it is clear.
  const Vec3 line = wanted - origin;
  const float len = std::max(glm::length(line), 1e-3f);
  float share = reach_;
  // Steps back a quarter of a metre at a time, ending at the origin at the latest.
  while (share > 0.0f && !world.overlapSphere(origin + line * share, lensRadius, q).empty())
    share = std::max(share - 0.25f / len, 0.0f);
  // Remembers the shorter share, so the next frame eases out from where the lens really is.
  reach_ = std::min(reach_, share);
  const Vec3 eye = origin + line * share;
  // Pulled in, the lens still looks at the view's pivot.
  bp::Quat rot = bp::quatFromEuler({pitch, pose.yaw, 0.0f});
  const Vec3 look = pose.pivot - eye;
  // A lens within 1 m of the pivot keeps the pose's rotation, since the direction to so near a
  // point would swing with small moves.
  if (share < 0.999f && glm::length(look) > 1.0f) {
    const Vec3 f = glm::normalize(look);
    // Positive pitch looks down, hence the minus: a direction with y of -0.5 gives 30 degrees.
    const float lookPitch = glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
    const float lookYaw = std::abs(f.x) + std::abs(f.z) > 1e-3f ? headingOf(f) : pose.yaw;
    rot = bp::quatFromEuler({lookPitch, lookYaw, 0.0f});
  }
  transform().setPositionAndRotation(eye, rot);
}

void LevelCamera::lateUpdate() {
  bp::Transform* c = car();
  // Returning here leaves snap_ set, so a pending jump waits until there is a car.
  if (!c) return;
  const float dt = time().deltaTime;
  if (c != lastCar_) {
    // The car has just been put at the level's start: its heading there is the level's forward.
    lastCar_ = c;
    // Rounded to a quarter turn, so a start heading of 100 gives 90 and the top view stays square
    // to the world axes.
    levelYaw_ = 90.0f * std::round(headingOf(c->forward()) / 90.0f);
    roofTop_ = roofTop(*c);
    snap_ = true;
  }
  // Done before the pose is chosen, so when the car leaves the range or the bay goes inactive this
  // same frame already shows the chase view.
  if (view_ == LevelView::Bay && !bayInReach()) setView(LevelView::Chase);
  // Start of the line of sight, above the car's own roof by the lens radius and the clearance, so
  // the car's colliders do not block it.
  const Vec3 roof = c->position() + Vec3(0, roofTop_ + lensRadius + roofClearance, 0);
  switch (view_) {
    case LevelView::Chase:
      place(chasePose(*c, dt), roof, true, dt);
      break;
    case LevelView::Top:
      place(topPose(*c, dt), roof, false, dt);
      break;
    case LevelView::Bay:
      if (const bp::Transform* b = bay()) {
        const Pose p = bayPose(*b, *c);
        // Sight starts at the bay's pivot, because this view looks at the bay and not at the car.
        place(p, p.pivot, false, dt);
      }
      break;
  }
  snap_ = false;
}
