// AudioListenerCheck: carries the mute across scene changes. Whenever it becomes enabled (at
// the start of every scene that has one) it sets the engine's master volume to 0 when the run
// is muted (StaticVariables::sv_bsound) and to 1 otherwise. No fields.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

class AudioListenerCheck : public bp::Component {
 protected:
  void onEnable() override;
};
