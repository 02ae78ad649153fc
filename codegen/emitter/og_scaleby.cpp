// Multiplication of a register by a small whole number known at generation
// time, with moves, adds and shifts only.
#include "codegen/emitter/og.h"

namespace og {

uint8_t *scaleby(OgState *ogs, uint8_t *cb, OgCode *d, OgCode *s, uint32_t n) {
  if (n <= 1) return emit_code(ogs, cb, mov(ogs, d, s));
  const uint32_t k = uint32_t(__builtin_ctz(n & ~1u));
  cb = scaleby(ogs, cb, d, s, n >> k);
  cb = emit_code(ogs, cb, k == 1 ? add(ogs, d, d) : shl(ogs, d, value(ogs, int32_t(k))));
  if (n & 1) cb = emit_code(ogs, cb, add(ogs, d, s));
  return cb;
}

}  // namespace og
