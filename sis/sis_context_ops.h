// The SiS context's exports and the procedures its first binding installs.
#pragma once

#include <stdint.h>

#include "core/calling.h"
#include "core/s_backend_table.h"

struct GlContext;

// The back end's procedures (s_backend_table.h): the core's table with the
// SiS validation, pickers, viewport, scissor and wait-idle; flush and finish
// do nothing, and wait-idle drains the chip inside the lock.
namespace sis {
DECLARE_BACKEND_PROCEDURES()
}  // namespace sis

void SiSSwapBuffers(GlContext *gc);
// A serial no context of this process had before.
uint64_t __glSiSNextSerial(void);
