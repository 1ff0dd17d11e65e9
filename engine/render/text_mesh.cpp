#include "engine/render/text_mesh.h"
