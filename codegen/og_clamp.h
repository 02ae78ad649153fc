// The one limit both generator folders emit: a float's bit pattern held
// to [0, limit].
#pragma once

#include "codegen/emitter/og_code.h"

struct OgGen;

// reg (a float's bit pattern) limited to [0, limit], where limit is a
// positive float's bits: above it up to +infinity gives the limit; every
// negative value, -0.0 and every NaN give 0. Appends at the cursor `g`.
void clamp(OgGen &g, OgCode *reg, OgCode *limit);
