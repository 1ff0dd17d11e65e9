/*
 * Builds a car's geometry from its definition, hangs it on child objects and poses the wheels. The
 * JSON reader fills the definition; on awake, unset sizes are resolved from the style, the meshes
 * are built in the car's frame and each is moved into a child's renderer. The wheel objects are
 * remembered in a fixed order, front pair first, which the mesh builder, the child names and the
 * steering all share. Later changes to the definition do not rebuild the car.
 */
#include "engine/render/car_model.h"

#include <nlohmann/json.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"

namespace bp {

namespace {

// The rows in defaultsFor fill these by position, so a reordered or inserted field shifts the
// values in each row.
struct StyleDefaults {
  float length, width, bodyHeight, clearance, cabinLength, cabinHeight, cabinOffset, wheelRadius,
      wheelWidth, wheelBase, track;
};

StyleDefaults defaultsFor(CarStyle s) {
  switch (s) {
    case CarStyle::Sedan:
      return {4.6f, 1.82f, 0.62f, 0.18f, 2.3f, 0.5f, -0.15f, 0.33f, 0.23f, 2.75f, 1.56f};
    case CarStyle::Sports:
      return {4.4f, 1.9f, 0.5f, 0.12f, 1.8f, 0.42f, -0.25f, 0.34f, 0.27f, 2.6f, 1.62f};
    case CarStyle::Pickup:
      return {5.2f, 1.95f, 0.8f, 0.3f, 1.8f, 0.62f, 0.75f, 0.4f, 0.28f, 3.2f, 1.68f};
    case CarStyle::Van:
      return {4.9f, 1.95f, 0.9f, 0.2f, 3.9f, 0.95f, -0.3f, 0.34f, 0.24f, 3.0f, 1.66f};
    case CarStyle::Suv:
      return {4.6f, 1.92f, 0.85f, 0.28f, 2.7f, 0.62f, -0.2f, 0.39f, 0.27f, 2.8f, 1.64f};
    case CarStyle::Estate:
      return {4.75f, 1.82f, 0.62f, 0.18f, 3.0f, 0.55f, -0.55f, 0.33f, 0.23f, 2.8f, 1.56f};
    case CarStyle::Coupe:
      return {4.5f, 1.85f, 0.56f, 0.15f, 1.9f, 0.46f, -0.3f, 0.34f, 0.25f, 2.65f, 1.58f};
    case CarStyle::Bus:
      return {5.8f, 2.05f, 1.0f, 0.22f, 5.2f, 1.05f, -0.1f, 0.36f, 0.25f, 3.6f, 1.74f};
    case CarStyle::Hatchback:
    // Shares the default label, so a value outside the enum still gets usable sizes.
    default:
      return {3.9f, 1.76f, 0.62f, 0.17f, 2.2f, 0.58f, -0.3f, 0.31f, 0.21f, 2.5f, 1.5f};
  }
}

Mat4 at(const Vec3& p) {
  return glm::translate(Mat4(1.0f), p);
}

// Rounded box whose top is narrowed (roofs and cabins lean inward).
MeshData taperedBox(const Vec3& size, float radius, float taperX, float taperZ, float shiftZ) {
  MeshData m = shapes::roundedBox(size, radius, 1);
  for (Vertex& v : m.vertices) {
    // Height within the box, 0 at the bottom and 1 at the top: with size.y = 0.5, a vertex at y =
    // 0.25 gives 1. A taperX of 0.08 then leaves 92% of the width at the top and the full width at
    // the bottom.
    const float t = std::clamp(v.position.y / size.y + 0.5f, 0.0f, 1.0f);
    v.position.x *= 1.0f - taperX * t;
    // Scaled before it is shifted, so shiftZ is the full offset in metres at the top edge,
    // whatever the taper.
    v.position.z = v.position.z * (1.0f - taperZ * t) + shiftZ * t;
  }
  return m;
}

}  // namespace

CarModelDef CarModelDef::resolved() const {
  CarModelDef r = *this;
  const StyleDefaults d = defaultsFor(style);
  // Negative sizes count as unset too, so the builder gets positive ones.
  auto pick = [](float& v, float dflt) {
    if (v <= 0.0f) v = dflt;
  };
  pick(r.length, d.length);
  pick(r.width, d.width);
  pick(r.bodyHeight, d.bodyHeight);
  pick(r.groundClearance, d.clearance);
  pick(r.cabinLength, d.cabinLength);
  pick(r.cabinHeight, d.cabinHeight);
  // A negative offset is valid, since it moves the cabin towards the tail, so only an exact zero
  // means unset.
  if (r.cabinOffset == 0.0f) r.cabinOffset = d.cabinOffset;
  pick(r.wheelRadius, d.wheelRadius);
  pick(r.wheelWidth, d.wheelWidth);
  pick(r.wheelBase, d.wheelBase);
  pick(r.track, d.track);
  return r;
}

CarMeshes buildCarMeshes(const CarModelDef& in) {
  // Everything below must use the resolved copy; the sizes in the input may still be zero.
  const CarModelDef d = in.resolved();
  CarMeshes out;
  // The paint colour is not baked into the body mesh. The renderer gets it in awake, so a repaint
  // needs no new mesh.
  const Color white{};
  // Heights are measured from the ground. A default sedan has its body centre at 0.18 + 0.31 =
  // 0.49 and its top at 0.8.
  const float bodyY = d.groundClearance + d.bodyHeight * 0.5f;
  const float topY = d.groundClearance + d.bodyHeight;
  const float hl = d.length * 0.5f, hw = d.width * 0.5f;

  // Paint: lower body, roof panel, optional spoiler and bed walls.
  out.body.append(shapes::roundedBox({d.width, d.bodyHeight, d.length},
                                     std::min(0.16f, d.bodyHeight * 0.3f), 2),
                  at({0, bodyY, 0}), white);
  const float roofY = topY + d.cabinHeight;
  const bool boxy =
      d.style == CarStyle::Van || d.style == CarStyle::Bus || d.style == CarStyle::Estate;
  // Tied to taperZ below: 0.95 and 0.7 match the glass tops of vans and ordinary cabins, 1 - 0.05
  // and 1 - 0.3. An estate's glass narrows to 0.88, so its roof overhangs.
  const float roofLen = d.cabinLength * (boxy ? 0.95f : 0.7f);
  // Fraction of the cabin length by which the top leans back. The glass cabin below uses the same
  // value, which keeps the roof panel over it: a sports car's 1.8 m cabin leans 0.36 m.
  const float roofShift =
      d.style == CarStyle::Sports || d.style == CarStyle::Coupe ? -0.2f : -0.05f;
  out.body.append(shapes::roundedBox({d.width * 0.8f, 0.06f, roofLen}, 0.03f, 1),
                  at({0, roofY, d.cabinOffset + roofShift * d.cabinLength}), white);
  if (d.style == CarStyle::Pickup) {
    const float bedLen = hl - (d.cabinOffset + d.cabinLength * 0.5f) - 0.1f;
    const float bedZ = -hl + bedLen * 0.5f + 0.05f;
    for (int side = -1; side <= 1; side += 2)
      out.body.append(shapes::box({0.08f, 0.35f, bedLen}),
                      at({side * (hw - 0.05f), topY + 0.17f, bedZ}), white);
    out.body.append(shapes::box({d.width - 0.1f, 0.35f, 0.08f}), at({0, topY + 0.17f, -hl + 0.08f}),
                    white);
  }
  if (d.spoiler) {
    out.body.append(shapes::roundedBox({d.width * 0.9f, 0.05f, 0.35f}, 0.02f, 1),
                    at({0, topY + 0.28f, -hl + 0.25f}), white);
    // The posts stand on the body and end 0.26 m above it, just inside the blade, whose underside
    // is at 0.255 m.
    for (int side = -1; side <= 1; side += 2)
      out.body.append(shapes::box({0.06f, 0.26f, 0.12f}),
                      at({side * hw * 0.6f, topY + 0.13f, -hl + 0.25f}), white);
  }

  // Trim: glass cabin, bumpers, grille, wheel arches, stripe.
  const Color glass = d.glassColor, trim = d.trimColor;
  const float taperZ = d.style == CarStyle::Van || d.style == CarStyle::Bus ? 0.05f
                       : d.style == CarStyle::Estate                        ? 0.12f
                                                                            : 0.3f;
  // Lowered by 0.01 m so that the glass sinks into the body and its top edge ends inside the 0.06
  // m thick roof panel.
  out.trim.append(taperedBox({d.width * 0.86f, d.cabinHeight, d.cabinLength}, 0.08f, 0.08f, taperZ,
                             roofShift * d.cabinLength),
                  at({0, topY + d.cabinHeight * 0.5f - 0.01f, d.cabinOffset}), glass);
  // Slightly wider than the body, and 0.05 m beyond its end: half the depth, 0.11, less the 0.06
  // inset.
  out.trim.append(shapes::roundedBox({d.width * 1.02f, 0.2f, 0.22f}, 0.06f, 1),
                  at({0, d.groundClearance + 0.12f, hl - 0.06f}), trim);
  out.trim.append(shapes::roundedBox({d.width * 1.02f, 0.2f, 0.22f}, 0.06f, 1),
                  at({0, d.groundClearance + 0.12f, -hl + 0.06f}), trim);
  out.trim.append(shapes::box({d.width * 0.45f, d.bodyHeight * 0.35f, 0.04f}),
                  at({0, bodyY + 0.02f, hl + 0.005f}), trim);
  for (int axle = 0; axle < 2; ++axle)
    for (int side = -1; side <= 1; side += 2) {
      // The car faces +Z, so axle 0 is the front one.
      const float z = axle == 0 ? d.wheelBase * 0.5f : -d.wheelBase * 0.5f;
      // A flat panel whose outer face stands 0.025 m off the body side; flush faces would flicker
      // against the paint.
      out.trim.append(shapes::box({0.04f, d.wheelRadius * 1.1f, d.wheelRadius * 2.5f}),
                      at({side * (hw + 0.005f), d.wheelRadius + 0.05f, z}), trim);
    }
  if (d.stripe) {
    out.trim.append(shapes::box({0.35f, 0.02f, d.length * 0.98f}), at({0, topY + 0.005f, 0}),
                    d.stripeColor);
  }

  // Lamps.
  for (int side = -1; side <= 1; side += 2) {
    // Lamp colours go into the vertices, so head and tail lamps share one mesh and one renderer.
    out.lights.append(shapes::roundedBox({0.36f, 0.14f, 0.06f}, 0.03f, 1),
                      at({side * (hw - 0.3f), bodyY + 0.1f, hl - 0.005f}), d.headlightColor);
    out.lights.append(shapes::roundedBox({0.32f, 0.12f, 0.06f}, 0.03f, 1),
                      at({side * (hw - 0.28f), bodyY + 0.12f, -hl + 0.005f}), d.taillightColor);
  }

  // A single wheel around its own origin, reused at the four positions, so that it can turn about
  // its centre.
  out.wheel = shapes::wheel(d.wheelRadius, d.wheelWidth, 5, {0.07f, 0.07f, 0.08f, 1}, d.rimColor);
  const float wx = d.track * 0.5f, wz = d.wheelBase * 0.5f;
  // Keep this order: awake pairs it with the child names and setWheelPose steers the first two. At
  // a height of one radius the tyres touch the ground. A default sedan has x = ±0.78 and z =
  // ±1.375.
  out.wheelPositions = {Vec3(-wx, d.wheelRadius, wz), Vec3(wx, d.wheelRadius, wz),
                        Vec3(-wx, d.wheelRadius, -wz), Vec3(wx, d.wheelRadius, -wz)};
  return out;
}

std::string FieldText<CarModelDef>::text(const CarModelDef& d) {
  return "{style " + enumName(d.style) + "}";
}

std::string FieldCodec<CarModelDef>::read(const nlohmann::json& j, CarModelDef& out,
                                          FieldContext& ctx) {
  // An empty string means success. Values go straight into `out`: keys that are absent keep what
  // it held, and those read before an error stay written.
  if (!j.is_object()) return "expected an object of car settings";
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const nlohmann::json& v = it.value();
    std::string err;
    if (k == "style")
      err = FieldCodec<CarStyle>::read(v, out.style, ctx);
    else if (k == "length")
      err = readJson(v, out.length);
    else if (k == "width")
      err = readJson(v, out.width);
    else if (k == "bodyHeight")
      err = readJson(v, out.bodyHeight);
    else if (k == "groundClearance")
      err = readJson(v, out.groundClearance);
    else if (k == "cabinLength")
      err = readJson(v, out.cabinLength);
    else if (k == "cabinHeight")
      err = readJson(v, out.cabinHeight);
    else if (k == "cabinOffset")
      err = readJson(v, out.cabinOffset);
    else if (k == "wheelRadius")
      err = readJson(v, out.wheelRadius);
    else if (k == "wheelWidth")
      err = readJson(v, out.wheelWidth);
    else if (k == "wheelBase")
      err = readJson(v, out.wheelBase);
    else if (k == "track")
      err = readJson(v, out.track);
    else if (k == "bodyColor")
      err = readJson(v, out.bodyColor);
    else if (k == "glassColor")
      err = readJson(v, out.glassColor);
    else if (k == "trimColor")
      err = readJson(v, out.trimColor);
    else if (k == "rimColor")
      err = readJson(v, out.rimColor);
    else if (k == "headlightColor")
      err = readJson(v, out.headlightColor);
    else if (k == "taillightColor")
      err = readJson(v, out.taillightColor);
    else if (k == "spoiler")
      err = readJson(v, out.spoiler);
    else if (k == "stripe")
      err = readJson(v, out.stripe);
    else if (k == "stripeColor")
      err = readJson(v, out.stripeColor);
    else
      err =
          "unknown car setting (known: style, length, width, bodyHeight, groundClearance, "
          "cabinLength, cabinHeight, cabinOffset, wheelRadius, wheelWidth, wheelBase, track, "
          "bodyColor, glassColor, trimColor, rimColor, headlightColor, taillightColor, "
          "spoiler, stripe, stripeColor)";
    // Stops at the first bad key and puts its name in front of the message.
    if (!err.empty()) return "\"" + k + "\": " + err;
  }
  return {};
}

void CarModel::describe(TypeBuilder<CarModel>& t) {
  t.field("car", &CarModel::def, "the car drawn: body style, colours and trims")
      .field("spinSpeed", &CarModel::spinSpeed, unit::deg_per_s,
             "wheel spin for display (0: still)")
      .field("steerAngle", &CarModel::steerAngle, unit::deg,
             "front wheels' steering for display (positive: right)");
}

void CarModel::awake() {
  CarMeshes meshes = buildCarMeshes(def);
  GameObject& self = gameObject();
  const int layer = self.layer;
  // Creates one child and returns its renderer. The meshes are already in the car's frame, so the
  // child sits at the local origin. It takes the car's layer once, so that camera masks treat the
  // car as a whole.
  auto part = [&](const char* name) -> MeshRenderer& {
    GameObject& o = scene().createObject(name, &self);
    o.layer = layer;
    o.transform().setLocalPosition(Vec3(0.0f));
    return *o.addComponent<MeshRenderer>();
  };
  MeshRenderer& body = part("Body");
  body.color = def.bodyColor;
  body.specColor = {0.6f, 0.6f, 0.6f, 1};
  body.glossiness = 0.8f;
  // The move empties this mesh in the local struct; each part is handed over once.
  body.setMesh(std::make_shared<const MeshData>(std::move(meshes.body)));
  MeshRenderer& trim = part("Trim");
  trim.specColor = {0.5f, 0.5f, 0.55f, 1};
  trim.glossiness = 0.9f;
  trim.setMesh(std::make_shared<const MeshData>(std::move(meshes.trim)));
  MeshRenderer& lights = part("Lights");
  lights.emission = {0.9f, 0.85f, 0.7f, 1};
  lights.castShadows = false;
  lights.setMesh(std::make_shared<const MeshData>(std::move(meshes.lights)));
  // The four wheels share one copy of the geometry.
  auto wheelMesh = std::make_shared<const MeshData>(std::move(meshes.wheel));
  static const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    MeshRenderer& w = part(names[i]);
    w.specColor = {0.4f, 0.4f, 0.4f, 1};
    w.setMesh(wheelMesh);
    w.gameObject().transform().setLocalPosition(meshes.wheelPositions[static_cast<size_t>(i)]);
    wheels_[static_cast<size_t>(i)] = &w.gameObject();
  }
  // Needed even for a still car: with spinSpeed 0, update sets no pose and the starting steering
  // would not show. It must follow the loop that fills wheels_.
  setWheelPose(0.0f, steerAngle);
}

void CarModel::update() {
  // With spinSpeed 0 the wheels are left alone, so poses set from outside persist; otherwise each
  // frame overwrites them. At 360 degrees per second and a frame of 1/60 s, the step is 6 degrees.
  if (spinSpeed != 0.0f) setWheelPose(spin_ + spinSpeed * time().deltaTime, steerAngle);
}

void CarModel::setWheelPose(float spinDegrees, float steerDegrees) {
  // Wrapping keeps the angle small and thus precise over long runs. The sign survives: -370
  // becomes -10.
  spin_ = std::fmod(spinDegrees, 360.0f);
  for (int i = 0; i < 4; ++i) {
    GameObject* w = wheels_[static_cast<size_t>(i)];
    // Before awake there are no wheels; only the spin is stored then.
    if (!w) continue;
    const float steer = i < 2 ? steerDegrees : 0.0f;
    // The right-hand rotation applies first: the wheel spins about its axle, then the turned axle
    // is steered. Swapped, the steering axis would tumble with the spin.
    w->transform().setLocalRotation(angleAxis(steer, {0, 1, 0}) * angleAxis(spin_, {1, 0, 0}));
  }
}

}  // namespace bp
