// SavePointHandler: remembers the last save point the player's car has passed in this attempt
// (empty until one is passed), which decides what a crash does: with a save point the pre-fail
// offer opens, without one the level fails at once. One per gameplay scene;
// SavePointHandler::instance points at the live one.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/gameplay/save_point.h"

class SavePointHandler : public bp::Component {
 public:
  static inline bp::LiveInstance<SavePointHandler> instance;

  /// The last save point passed; empty until one is.
  bp::Transform* LastSavePointTransform = nullptr;
  /// Editor-set, normally empty: when set, the continue restore leaves the car where it is.
  bp::Transform* LastSavePointTransformTrailer = nullptr;
  /// The scene's save points (not read).
  std::vector<SavePoint*> SavePointArray;

  SavePointHandler() { instance.bind(this); }
  static void describe(bp::TypeBuilder<SavePointHandler>& t) {
    t.field("LastSavePointTransformTrailer", &SavePointHandler::LastSavePointTransformTrailer,
            "normally empty; when set, a video continue leaves the car where it is")
        .field("SavePointArray", &SavePointHandler::SavePointArray,
               "the scene's save points; not read");
  }
};
