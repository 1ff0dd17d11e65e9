/*
 * Ties each component class to the string under which the registry knows it, one add call per
 * type, so a further component needs both its header included and a line of its own here.
 */
#include "engine/render/render_types.h"

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/car_model.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/spinner.h"
#include "engine/render/texture_scroller.h"

namespace bp {

void registerRenderTypes(TypeRegistry& types) {
  types.add<Camera>("Camera");
  types.add<Light>("Light");
  types.add<RenderSettings>("RenderSettings");
  types.add<MeshRenderer>("MeshRenderer");
  types.add<CarModel>("CarModel");
  types.add<Spinner>("Spinner");
  types.add<TextureScroller>("TextureScroller");
}

}  // namespace bp
