/*
 * Adds the UI component classes to a type registry, pairing each class with the name it goes by in
 * scene data. A new UI component needs its include and a line below.
 */
#include "engine/ui/ui_types.h"

#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/swipe_pager.h"
#include "engine/ui/text.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"

namespace bp {

void registerUiTypes(TypeRegistry& types) {
  // Scene data and the "component" key of a binding refer to these strings, so changing one breaks
  // existing data, while the C++ class behind it can be renamed freely.
  types.add<Canvas>("Canvas");
  types.add<RectTransform>("RectTransform");
  types.add<RectMask2D>("RectMask2D");
  types.add<Image>("Image");
  types.add<Text>("Text");
  types.add<Button>("Button");
  types.add<Toggle>("Toggle");
  types.add<ToggleGroup>("ToggleGroup");
  types.add<Slider>("Slider");
  types.add<SwipePager>("SwipePager");
  types.add<SpriteRenderer>("SpriteRenderer");
  types.add<TextMesh>("TextMesh");
  types.add<FocusNavigator>("FocusNavigator");
}

}  // namespace bp
