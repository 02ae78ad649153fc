// The texel-extraction spanlets at SSE2 width: the sixteen spanlets of
// fr_tex.h (each family in each entry variant), writing the same entries.
// The bilinear sums take four channels at once (fr_tex_linear_sse2.h); the
// filters the fast path installs are sampled inline, any other procedure in
// a filter slot through the plain run. The picker installs these where the
// processor has SSE2 ("__GL_FORCE_SSE2=0" keeps the plain ones).
#pragma once

#include <stdint.h>

#include "core/calling.h"
#include "fastraster/fr_tex.h"

struct FrSpan;

#define FR_EXTRACT_SSE2_FAMILIES(X)                  \
  FR_EXTRACT_VARIANTS(X, __glSSE2ExtractTexels)      \
  FR_EXTRACT_VARIANTS(X, __glSSE2ExtractTexelsPC)    \
  FR_EXTRACT_VARIANTS(X, __glSSE2ExtractTexelsPCRho) \
  FR_EXTRACT_VARIANTS(X, __glSSE2ExtractTexelsPCMipmap)

#define FR_DECLARE_EXTRACT(family, variant) \
  void GLFASTCALL family##_##variant(uint32_t mask, FrSpan *span);
FR_EXTRACT_SSE2_FAMILIES(FR_DECLARE_EXTRACT)
#undef FR_DECLARE_EXTRACT

// Runs of texels these spanlets handed to the plain run because a bilinear
// sum lay in the near gap below a whole value, where the byte-to-float
// excess decides (fr_tex_linear_sum.h); counted since the process started.
uint32_t __glFRSSE2NearGapRuns(void);
