// The triangle-setup generator: for the current state it writes the routine
// installed as procs.fillTriangle, which sorts and adjusts the vertices,
// sets up the edges, buffer addresses and planes in a span record on its
// own stack and jumps to procs.fillTriangleSpans.
#pragma once

#include <stdint.h>

#include "codegen/raster/og_ras_setup_key.h"
#include "core/calling.h"

struct GlContext;

// Where generated setups end their code: the offset table of the colour
// loop lies behind it in the same cell (triSetupCacheSize bytes, 256 more).
// The largest setup any state asks for is about 3.9 KB
// (tests/codegen/code_area measures it).
#define OG_SETUP_CODE_LIMIT 4864u
// Bytes reserved below the span record on the setup's stack.
#define OG_SETUP_FRAME 864u

// In the checking (Debug) build the generated setups fill their frame, and
// the pre-built one its span record, with this word before they write the
// record, so that a word read before anything wrote it reads the same every
// time: as a pointer the last byte of memory (one step on wraps round), as
// a float a NaN. Other builds leave them as the stack held them. Tests that
// paint the stack below a setup set it to their paint.
extern uint32_t __glSetupFramePoison;

// The routine for the current state and the raster routine now installed
// (gc->rasterNameSpace), generated on a cache miss; null when there is no
// raster name space or the routine cannot be made (its cell is given back).
// `spanletMode` is the flag the raster routine was made with.
void *__glGenerateSetup(GlContext *gc, GLbool8 spanletMode);

// The second setup key word's state facts (its layout hash left 0).
og_setup::SetupKey2 __glSetupStateBits(GlContext *gc, GLbool8 spanletMode);

// The raster routine for the current state, generated on a cache miss: the
// code that walks the edges of what the setup prepared and draws the spans,
// through the spanlet chain in spanlet mode. It is entered only by the
// setup's jump. Points gc->rasterNameSpace at the routine's name space; null,
// with the cell given back and the name space left as it was, when the
// routine cannot be made.
void *__glGenerateRasterizer(GlContext *gc, GLbool8 spanletMode);
// The raster cache's second key word for the current state.
uint32_t __glRasterKey2(GlContext *gc, GLbool8 spanletMode);

// For tests and benchmarks, never a user switch: installs a generated
// raster routine and setup for the current, validated state with the
// spanlet-mode flag given, whatever the picker would choose. Triangles use
// them until the next validation. False when either routine cannot be made.
GLbool8 __glForceGeneratedTriangle(GlContext *gc, GLbool8 spanletMode);
