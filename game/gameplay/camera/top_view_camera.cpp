/*
 * Reads the saved camera choice once at start and, for the top view, overwrites the pose in each
 * lateUpdate; without a preferences service it stays off.
 */
#include "game/gameplay/camera/top_view_camera.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/store/prefs.h"
#include "game/core/player_settings.h"

void TopViewCamera::start() {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  active_ = prefs && PlayerSettings::Camera(*prefs) == CameraView::TopView;
}

void TopViewCamera::lateUpdate() {
  if (!active_) return;
  if (bp::Transform* pivot = transform().parent()) {
    // Keeps the pivot's yaw, so sideways drags still turn the view.
    const bp::Vec3 e = pivot->localEulerAngles();
    pivot->setLocalEulerAngles({pitch, e.y, 0.0f});
  }
  transform().setLocalPosition({0.0f, 0.0f, -distance});
  transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
}
