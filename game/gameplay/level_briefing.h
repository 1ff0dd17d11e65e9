// LevelBriefing: the goal of the level, stated over the frozen start. Written from the level's
// data: a crash level says so, a level of several bays says how many, a bay with parked cars
// just ahead and behind it on its own line is a parallel park, and otherwise the first bay's
// arrow against the way the car arrives (from the route's last indicator, else the start) says
// whether the car reverses in or drives in nose first.
//
// The component sits on the HUD's briefing panel; at its start it writes the briefing of the
// level being played and shows the panel for 2 s, inside the level's 3 s start delay, so the
// start timing is unchanged. Any key, click or tap hides it at once; the tutorial hides it too.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "game/core/static_variables.h"

namespace bp {
class Text;
}
class LevelData;

/// How a bay is parked in.
enum class BayApproach { NoseFirst, Reverse, Parallel };

/// What the briefing says: a title line and the lines under it.
struct Briefing {
  std::string title;
  std::vector<std::string> lines;
};

/// The briefing of a level of `mission` with `parkings` bays, the first parked `firstBay`.
Briefing briefingFor(e_MissionType mission, int parkings, BayApproach firstBay);
/// How a bay whose arrow points along `bayForward` from `bayCentre` is parked, for a car
/// arriving from `arrivingFrom`, with parked cars at `neighbours` (world positions): parallel
/// when one stands on the bay's line just ahead and one just behind it (within 1.2 m across
/// and 8 m of its centre along), else reverse when the arrow points back towards where the
/// car arrives from, else nose first.
BayApproach bayApproach(const bp::Vec3& bayCentre, const bp::Vec3& bayForward,
                        const bp::Vec3& arrivingFrom, const std::vector<bp::Vec3>& neighbours);
/// The briefing of `level` from its objects (bays, route, start, parked cars).
Briefing briefingOf(const LevelData& level);

class LevelBriefing : public bp::Component {
 public:
  /// The panel shown over the start, its title and its lines.
  bp::GameObject* mg_panel = nullptr;
  bp::Text* mtext_title = nullptr;
  bp::Text* mtext_lines = nullptr;
  /// How long the briefing stays up (seconds).
  float mf_seconds = 2.0f;

  /// Heights of the panel with the title alone and with lines under it (pixels).
  static constexpr float kOneLineHeight = 104.0f;
  static constexpr float kFullHeight = 170.0f;

  static void describe(bp::TypeBuilder<LevelBriefing>& t);

  /// Hides the briefing now.
  void Skip();
  bool showing() const { return showing_; }

 protected:
  void start() override;
  void update() override;

 private:
  void show();
  bool pending_ = false;
  float shownFor_ = 0.0f;
  bool showing_ = false;
};
