#include "engine/render/sprite_renderer.h"
