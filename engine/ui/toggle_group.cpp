// ToggleGroup is defined with Toggle in toggle.cpp (the two keep each other in step).
#include "engine/ui/toggle_group.h"
