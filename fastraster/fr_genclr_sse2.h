// The RGB colour-generation kernels at SSE2 width (fr_genclr_sse2.cpp): the
// slots of fr_genclr.h with the same colour entries, four pixels at a time.
#pragma once

#include <stdint.h>

#include "fastraster/fr_kernel_table.h"

extern const FrKernelTable<64> __fr_rgb_genclr_sse2_2;  // RGB332
extern const FrKernelTable<64> __fr_rgb_genclr_sse2_4;  // RGB555
extern const FrKernelTable<64> __fr_rgb_genclr_sse2_5;  // RGB565
extern const FrKernelTable<64> __fr_rgb_genclr_sse2_a;  // XRGB8 and RGB8

// By FrFbType, as __glGenColorTab; the colour-index entry is the plain one.
extern const FrSpanletProc *const __glGenColorTabSSE2[16];
