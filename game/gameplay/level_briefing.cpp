#include "game/gameplay/level_briefing.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/car_model.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_data.h"
#include "game/gameplay/path_indicator.h"
#include "game/gameplay/path_indicator_trigger.h"

namespace {

const char* approachLine(BayApproach a) {
  switch (a) {
    case BayApproach::Reverse:
      return "Reverse into the bay";
    case BayApproach::Parallel:
      return "Parallel park between the cars";
    case BayApproach::NoseFirst:
      return "Drive in nose first";
  }
  return "";
}

bp::Vec3 groundDirection(const bp::Vec3& v) {
  const bp::Vec3 f(v.x, 0.0f, v.z);
  const float len = glm::length(f);
  return len > 1e-6f ? f / len : bp::Vec3(0, 0, 1);
}

bool anyInput(const bp::Input& in) {
  for (int k = static_cast<int>(bp::Key::Up); k <= static_cast<int>(bp::Key::LeftShift); ++k)
    if (in.getKeyDown(static_cast<bp::Key>(k))) return true;
  for (const bp::Touch& t : in.touches())
    if (t.phase == bp::TouchPhase::Began) return true;
  return in.mouseButtonDown(0) || in.padButtonDown(bp::PadButton::A) ||
         in.padButtonDown(bp::PadButton::B) || in.padButtonDown(bp::PadButton::Start);
}

}  // namespace

Briefing briefingFor(e_MissionType mission, int parkings, BayApproach firstBay) {
  Briefing b;
  std::vector<std::string> said;
  if (mission == e_MissionType::Crash) said.push_back("Crash level: no hits");
  if (parkings == 2) said.push_back("Two bays: park in each in turn");
  if (parkings > 2) said.push_back(std::to_string(parkings) + " bays: park in each in turn");
  said.push_back(approachLine(firstBay));
  if (firstBay == BayApproach::Parallel) said.push_back("Reverse in, facing the arrow");
  b.title = said.front();
  b.lines.assign(said.begin() + 1, said.end());
  return b;
}

BayApproach bayApproach(const bp::Vec3& bayCentre, const bp::Vec3& bayForward,
                        const bp::Vec3& arrivingFrom, const std::vector<bp::Vec3>& neighbours) {
  const bp::Vec3 fwd = groundDirection(bayForward);
  const bp::Vec3 right(fwd.z, 0.0f, -fwd.x);
  bool ahead = false, behind = false;
  for (const bp::Vec3& n : neighbours) {
    const bp::Vec3 d = n - bayCentre;
    const float along = glm::dot(d, fwd);
    if (std::abs(glm::dot(d, right)) > 1.2f || std::abs(along) > 8.0f) continue;
    (along > 0.0f ? ahead : behind) = true;
  }
  if (ahead && behind) return BayApproach::Parallel;
  return glm::dot(bayCentre - arrivingFrom, fwd) < 0.0f ? BayApproach::Reverse
                                                        : BayApproach::NoseFirst;
}

Briefing briefingOf(const LevelData& level) {
  const bp::GameObject& root = level.gameObject();
  bp::GameObject* bay = level.mg_parkingPathArray.empty() ? nullptr : level.mg_parkingPathArray[0];
  BayApproach approach = BayApproach::NoseFirst;
  if (bay) {
    bp::Vec3 from =
        level.mt_startPosition ? level.mt_startPosition->position() : root.transform().position();
    if (auto* route = root.getComponentInChildren<PathIndicator>(true))
      if (!route->script_pathArray.empty() && route->script_pathArray.back())
        from = route->script_pathArray.back()->transform().position();
    std::vector<bp::Vec3> parked;
    for (auto* model : root.getComponentsInChildren<bp::CarModel>(true))
      parked.push_back(model->transform().position());
    approach = bayApproach(bay->transform().position(), bay->transform().forward(), from, parked);
  }
  return briefingFor(level.enum_missionType, level.mi_numberOfParkings, approach);
}

void LevelBriefing::describe(bp::TypeBuilder<LevelBriefing>& t) {
  t.field("mg_panel", &LevelBriefing::mg_panel, "the briefing panel shown over the start")
      .field("mtext_title", &LevelBriefing::mtext_title, "the level's goal in one line")
      .field("mtext_lines", &LevelBriefing::mtext_lines, "what else the level asks, a line each")
      .field("mf_seconds", &LevelBriefing::mf_seconds, bp::unit::s, "how long it stays up")
      .op("Skip", &LevelBriefing::Skip);
}

void LevelBriefing::start() {
  // The level's data reach the controller at the level set-up's own start step, which may run
  // after this one: the briefing is written on the first frame.
  if (mg_panel && mg_panel != &gameObject()) bp::setActive(mg_panel, false);
  pending_ = true;
}

void LevelBriefing::show() {
  const GameManager* gm = GameManager::staticscript.get();
  if (!gm || !gm->script_levelData || !mg_panel) {
    Skip();
    return;
  }
  const Briefing b = briefingOf(*gm->script_levelData);
  if (mtext_title) mtext_title->text = b.title;
  if (mtext_lines) {
    std::string joined;
    for (const std::string& line : b.lines)
      joined += (joined.empty() ? "" : "\n") + line;
    mtext_lines->text = joined;
  }
  // A briefing of one line takes a shorter panel.
  if (auto* rect = mg_panel->getComponent<bp::RectTransform>())
    rect->sizeDelta.y = b.lines.empty() ? kOneLineHeight : kFullHeight;
  bp::log::info("Briefing: {}", b.title);
  bp::setActive(mg_panel, true);
  showing_ = true;
  shownFor_ = 0.0f;
}

void LevelBriefing::Skip() {
  showing_ = false;
  bp::setActive(mg_panel, false);
}

void LevelBriefing::update() {
  if (pending_) {
    pending_ = false;
    show();
  }
  if (!showing_) return;
  shownFor_ += time().unscaledDeltaTime;
  const bp::Input* in = engine().service<bp::Input>();
  if (shownFor_ >= mf_seconds ||
      StaticVariables::of(*this).enum_GameState == e_GameState::Tutorial || (in && anyInput(*in)))
    Skip();
}
