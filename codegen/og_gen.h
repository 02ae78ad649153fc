// The cursor every generator, of raster/ and geometry/ alike, carries while
// it writes a routine, with the operand shorthands they all use. Generators that name fields of their own
// (the raster set-up and span generators among them) add them in a struct
// built on this one.
#pragma once

#include <stdint.h>

#include "codegen/emitter/og.h"
#include "core/context.h"

struct OgGen {
  GlContext *gc;
  uint8_t *cb;  // where the next instruction goes

  void E(OgCode *c) { cb = og::emit_code(&gc->ogs, cb, c); }
  OgCode *V(int32_t v) { return og::value(&gc->ogs, v); }
  // [p], an absolute address.
  OgCode *Abs(const void *p) { return og::mem(&gc->ogs, og::value(&gc->ogs, int32_t(uintptr_t(p))), nullptr, nullptr, 1); }
  // [base + d], without a displacement when d is 0.
  OgCode *At(OgCode *base, int32_t d) { return og::mem2(&gc->ogs, d ? og::value(&gc->ogs, d) : nullptr, base); }
  void Place(OgCode *label) { og::resolve(&gc->ogs, label, cb); }
};
