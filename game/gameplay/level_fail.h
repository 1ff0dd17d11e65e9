// LevelFail: an empty marker component kept on level objects of the gameplay scenes; it has no
// fields and no behaviour (failures are decided by GameManager::LevelFail).
#pragma once

#include "engine/core/component.h"

class LevelFail : public bp::Component {};
