#include "game/levels/level_list_scroll.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/store/prefs.h"
#include "engine/ui/rect_transform.h"
#include "game/core/static_variables.h"

void LevelListScroll::start() {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  const int unlocked = prefs ? prefs->getInt(StaticVariables::sv_iprefLevels) : 0;
  const float x = static_cast<float>(-kStep * unlocked);
  // A UI list is placed by its RectTransform; a 3D one by its Transform.
  if (auto* rt = gameObject().getComponent<bp::RectTransform>()) {
    rt->anchoredPosition.x = x;
    return;
  }
  bp::Vec3 p = transform().localPosition();
  p.x = x;
  transform().setLocalPosition(p);
}
