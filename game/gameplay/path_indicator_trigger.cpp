/*
 * Handles one indicator, whose box collider being enabled is what marks it as lit. The route opens
 * it, the player's car closes it, and its object's name then tells the route which indicator
 * follows.
 */
#include "game/gameplay/path_indicator_trigger.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/gameplay/path_indicator.h"
#include "game/gameplay/player_collider.h"

namespace {
const bp::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const bp::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
}  // namespace

void PathIndicatorTrigger::onEnable() {
  mbox_col = gameObject().getComponent<bp::BoxCollider>();
  script_pathIndicator = gameObject().getComponentInParent<PathIndicator>();
  rend = gameObject().getComponent<bp::MeshRenderer>();
  if (mbox_col) mbox_col->setEnabled(false);
}

void PathIndicatorTrigger::start() {
  if (rend) rend->material().setColor("_SpecColor", kRed);
}

void PathIndicatorTrigger::ActivatePathTrigger() {
  if (mbox_col) mbox_col->setEnabled(true);
  // The red of start() goes to another property, so it does not overwrite this green if start()
  // runs later.
  if (rend) rend->material().setColor("_Color", kGreen);
}

void PathIndicatorTrigger::onTriggerEnter(bp::Collider& other) {
  if (!mbox_col || !mbox_col->enabled() || !isPlayerCollider(other)) return;
  // Closed first, so a further entry is turned away by the test above.
  mbox_col->setEnabled(false);
  if (script_pathIndicator) script_pathIndicator->ActivateNextPath(gameObject().name());
  // This is what PathIndicator::CheckIfAllPathSCrossed looks for.
  gameObject().setActive(false);
}
