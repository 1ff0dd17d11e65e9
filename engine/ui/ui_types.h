// Registers the UI module's component types under their scene-data names: Canvas,
// RectTransform, RectMask2D, Image, Text, Button, Toggle, ToggleGroup, Slider, SwipePager,
// SpriteRenderer, TextMesh and FocusNavigator.
#pragma once

namespace bp {

class TypeRegistry;

void registerUiTypes(TypeRegistry& types);

}  // namespace bp
