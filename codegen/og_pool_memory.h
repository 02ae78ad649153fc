// The context's constant pools take their blocks through the context's
// imports, so the window-system layer's allocator counts them and its
// failures reach them.
#pragma once

#include "core/calling.h"

struct GlContext;

// Names the context's allocator as the pools' memory and gives both pools
// their first blocks; false when memory runs out.
GLbool8 __glInitializeConstantPools(GlContext *gc);
