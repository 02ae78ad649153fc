#include "codegen/og_clamp.h"

#include "codegen/emitter/og.h"
#include "codegen/og_gen.h"

using namespace og;

void clamp(OgGen &g, OgCode *reg, OgCode *limit) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *within = near_label(ogs);
  // Unsigned at or below the limit is a value in range, the common case,
  // settled by one compare.
  g.E(cmp(ogs, reg, limit));
  g.E(jbe(ogs, within));
  // Above it: up to +infinity the limit; above that (every negative value,
  // -0.0 and every NaN) 0. The move leaves the flags alone.
  g.E(cmp(ogs, reg, g.V(0x7F800000)));
  g.E(mov(ogs, reg, limit));
  g.E(jbe(ogs, within));
  g.E(xor_(ogs, reg, reg));
  g.Place(within);
}
