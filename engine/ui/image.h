// Image: a coloured rectangle, optionally with a sprite and rounded corners, that can be
// filled partly (horizontal, vertical or radial fill amount) for bars, timers and title
// reveals. Headless runs keep every value; only drawing needs a window.
#pragma once

#include <string>

#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"

namespace bp {

enum class ImageType { Simple, Filled };
/// Radial90 and Radial180 fill like Radial360 here.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
 public:
  /// Picture relative to the asset folder ("ui/star.png"); "" = plain colour.
  std::string sprite;
  /// Scene data: "imageType" ("type" names the component).
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
  /// 2 top, 3 left.
  int fillOrigin = 0;
  /// 0..1 of the image shown when type is Filled.
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  /// Keep the sprite's width:height inside the rectangle.
  bool preserveAspect = false;
  /// Rounded corners in canvas units (0 = square).
  float cornerRadius = 0.0f;

  static void describe(TypeBuilder<Image>& t);

  /// Sets fillAmount clamped to 0..1.
  void setFillAmount(float v);
};

}  // namespace bp

BP_ENUM_NAMES(bp::ImageType, {"Simple", 0}, {"Filled", 1});
BP_ENUM_NAMES(bp::FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3},
              {"Radial360", 4});
