/*
 * Polls the input each frame and passes a press on to the live LevelCamera, which owns the view.
 * Nothing about the view is stored here: the label is worked out again after the input is handled,
 * so it names the new view in the same frame.
 */
#include "game/gameplay/camera/camera_view_button.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/gameplay/camera/level_camera.h"

void CameraViewButton::describe(bp::TypeBuilder<CameraViewButton>& t) {
  t.field("mtext_view", &CameraViewButton::mtext_view,
          "label that names the camera's view (optional)")
      .op("Cycle", &CameraViewButton::Cycle);
}

void CameraViewButton::Cycle() {
  if (LevelCamera* cam = LevelCamera::Instance.get()) cam->Cycle();
}

void CameraViewButton::update() {
  if (const bp::Input* in = engine().service<bp::Input>())
    if (in->getKeyDown(bp::Key::C) || in->padButtonDown(bp::PadButton::Y)) Cycle();
  if (!mtext_view) return;
  const LevelCamera* cam = LevelCamera::Instance.get();
  // With no live level camera the label reads CHASE.
  const std::string label(levelViewLabel(cam ? cam->view() : LevelView::Chase));
  if (mtext_view->text != label) mtext_view->text = label;
}
