// CarModel: builds a car's look from data — body, cabin with windows, bumpers, lights and four
// wheels — as child objects of its own object, so that every car of the garage can differ.
//
// Built once, when the component awakes. Children (names are the contract with the vehicle
// code, which drives the wheel transforms):
//   "Body"   paint (its material's "_Color" is the paint colour; change it to repaint)
//   "Trim"   glass, bumpers, grille and wheel arches (vertex colours)
//   "Lights" head and tail lamps (emissive)
//   "WheelFL", "WheelFR", "WheelRL", "WheelRR"  wheels, axle along local X, centred on the
//            wheel; spin is rotation about X, steering about Y.
// The object's origin is on the ground between the axles; the car faces +Z. Metres.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/render/mesh.h"

namespace bp {

class GameObject;

/// Body styles. Estate: a saloon whose cabin runs to the tail; Coupe: two doors, a low cabin set
/// back; Bus: a tall box with the cabin over its whole length.
enum class CarStyle { Hatchback, Sedan, Sports, Pickup, Van, Suv, Estate, Coupe, Bus };

/// The shape and colours of one car. Zero sizes take the style's defaults.
struct CarModelDef {
  CarStyle style = CarStyle::Hatchback;
  float length = 0.0f;
  float width = 0.0f;
  /// Height of the lower body (without the cabin).
  float bodyHeight = 0.0f;
  float groundClearance = 0.0f;
  float cabinLength = 0.0f;
  float cabinHeight = 0.0f;
  /// Cabin centre along Z relative to the body centre.
  float cabinOffset = 0.0f;
  float wheelRadius = 0.0f;
  float wheelWidth = 0.0f;
  /// Distance between the axles and between the left and right wheel centres.
  float wheelBase = 0.0f;
  float track = 0.0f;
  Color bodyColor{0.85f, 0.12f, 0.1f, 1.0f};
  Color glassColor{0.12f, 0.16f, 0.22f, 1.0f};
  Color trimColor{0.1f, 0.1f, 0.11f, 1.0f};
  Color rimColor{0.78f, 0.8f, 0.84f, 1.0f};
  Color headlightColor{1.0f, 0.95f, 0.75f, 1.0f};
  Color taillightColor{0.9f, 0.05f, 0.05f, 1.0f};
  bool spoiler = false;
  bool stripe = false;
  Color stripeColor{1.0f, 1.0f, 1.0f, 1.0f};

  /// The same definition with every zero size replaced by the style's default.
  CarModelDef resolved() const;
};

/// Meshes of a car (all in the car's frame). Pure function of the definition.
struct CarMeshes {
  MeshData body, trim, lights, wheel;
  /// Wheel centres: front left, front right, rear left, rear right.
  std::array<Vec3, 4> wheelPositions{};
};
CarMeshes buildCarMeshes(const CarModelDef& def);

class CarModel : public Component {
 public:
  /// Scene data: "car": { "style": "Sports", "bodyColor": [0, 0.4, 1, 1], ... }.
  CarModelDef def;
  /// Wheel spin for display (degrees per second of scaled time; 0 = still).
  float spinSpeed = 0.0f;
  /// Steering angle of the front wheels for display (degrees, positive = right).
  float steerAngle = 0.0f;

  static void describe(TypeBuilder<CarModel>& t);

  /// Wheel objects in the order FL, FR, RL, RR (nullptr before awake).
  GameObject* wheel(int index) const { return wheels_[static_cast<size_t>(index & 3)]; }
  /// Sets the wheels' spin (degrees about X) and the front wheels' steering (about Y).
  void setWheelPose(float spinDegrees, float steerDegrees);
  float wheelSpin() const { return spin_; }

 protected:
  void awake() override;
  void update() override;

 private:
  std::array<GameObject*, 4> wheels_{};
  float spin_ = 0.0f;
};

/// Reads a car definition from a JSON object whose keys are the CarModelDef member names
/// ("style", "length", "bodyColor", ...); unknown keys are errors.
template <>
struct FieldCodec<CarModelDef> {
  static std::string read(const nlohmann::json& j, CarModelDef& out, FieldContext& ctx);
};
template <>
struct FieldText<CarModelDef> {
  static std::string kind(const TypeRegistry&) { return "car shape {style, sizes, colours}"; }
  static std::string text(const CarModelDef& d);
};

}  // namespace bp

BP_ENUM_NAMES(bp::CarStyle, {"Hatchback", 0}, {"Sedan", 1}, {"Sports", 2}, {"Pickup", 3},
              {"Van", 4}, {"Suv", 5}, {"Estate", 6}, {"Coupe", 7}, {"Bus", 8});
