// Registers the render module's component types under their scene-data names: Camera,
// Light, RenderSettings, MeshRenderer, CarModel, Spinner and TextureScroller.
#pragma once

namespace bp {

class TypeRegistry;

void registerRenderTypes(TypeRegistry& types);

}  // namespace bp
