// CameraViewButton: the level HUD's camera button. Pressing it, key C or pad Y goes to the next
// view of the level camera (LevelCamera::Cycle: chase, top, bay when near the bay); its label
// names the view the camera is in, with the key beside it. The keys work while the button is
// shown (during play: not paused, not on a result panel).
//
// Put it on the button's object; its Button's onClick calls Cycle on it. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {
class Text;
}

class CameraViewButton : public bp::Component {
 public:
  /// The label that names the view (optional).
  bp::Text* mtext_view = nullptr;

  static void describe(bp::TypeBuilder<CameraViewButton>& t);

  /// Goes to the level camera's next view (nothing without a live level camera).
  void Cycle();

 protected:
  void update() override;
};
