// The former header of the static live-instance reference: bp::LiveRef is bp::LiveInstance.
#pragma once

#include "engine/core/live_instance.h"
