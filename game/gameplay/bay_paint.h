// BayPaint: the colour of a bay's painted lines as the parking aids and the parking check set
// it. The lines keep their own colour (yellow) until told otherwise: a refused parking turns the
// lines of the sides at fault red for 2 s (ShowFault), and while the car would be accepted
// where it stands the green-lines aid turns them all green (SetAccepted). Red wins over green.
//
// On each bay, with its four line renderers in front, back, left, right order. Main thread only.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "game/gameplay/park_fit.h"

namespace bp {
class MeshRenderer;
}

class BayPaint : public bp::Component {
 public:
  /// The painted lines, front, back, left, right.
  std::vector<bp::MeshRenderer*> mr_lines;

  /// Seconds a fault stays red.
  static constexpr float kFaultSeconds = 2.0f;
  static constexpr bp::Color kFaultColor{0.91f, 0.16f, 0.13f, 1.0f};
  static constexpr bp::Color kAcceptedColor{0.18f, 0.84f, 0.38f, 1.0f};

  static void describe(bp::TypeBuilder<BayPaint>& t);

  /// The lines of the `failing` sides turn red for kFaultSeconds (a new fault restarts it).
  void ShowFault(const std::array<bool, kBaySides>& failing);
  /// Green while `on` (the car would be accepted where it stands).
  void SetAccepted(bool on);
  /// The colour side `side`'s line shows now (its renderer's material holds it).
  bp::Color lineColor(BaySide side) const;

 protected:
  void awake() override;
  void update() override;

 private:
  void paint();
  std::vector<bp::Color> own_;
  std::array<bool, kBaySides> failing_{};
  float faultLeft_ = 0.0f;
  bool accepted_ = false;
};
