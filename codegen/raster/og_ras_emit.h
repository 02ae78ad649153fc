// Small emission helpers of the raster and setup generators: steps in
// memory, copies, bit-field moves and a clamp.
#pragma once

#include <stdint.h>

#include "codegen/emitter/og.h"
#include "codegen/og_gen.h"

namespace og_raster {

// Each appends at the cursor `g`.
// m = m + d through ecx.
void ds(OgGen &g, OgCode *m, OgCode *d);
// The same for the steps between scan lines.
inline void dy(OgGen &g, OgCode *m, OgCode *d) { ds(g, m, d); }
// r1 = m + d, using r2, without storing.
void dyv(OgGen &g, OgCode *m, OgCode *d, OgCode *r1, OgCode *r2);
// Copies the second memory operand into the first through eax.
void memov(OgGen &g, OgCode *to, OgCode *from);
// Moves a bit field from bit `from` to bit `to` with one shift.
void gobit(OgGen &g, OgCode *reg, int32_t from, int32_t to);
// The same for the 16-bit lanes of an MMX register; nothing when equal.
void mmxgobit(OgGen &g, OgCode *reg, int32_t from, int32_t to);
// reg = limit - 1 when reg >= limit (signed): an integer bound, the limit
// itself excluded; a float's bits held to a range is ::clamp (og_geom.h).
void clamp(OgGen &g, OgCode *reg, int32_t limit);
// floor(log2(v)); 0 for 0 and 1.
int32_t log2(uint32_t v);

}  // namespace og_raster
