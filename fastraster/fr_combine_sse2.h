// The RGB combine kernels at SSE2 width (fr_combine_sse2.cpp): the slots of
// fr_combine.h with the same pixels, four at a time.
#pragma once

#include <stdint.h>

#include "fastraster/fr_kernel_table.h"

extern const FrKernelTable<128> __fr_rgb_combine_sse2_2;  // RGB332
extern const FrKernelTable<128> __fr_rgb_combine_sse2_4;  // RGB555
extern const FrKernelTable<128> __fr_rgb_combine_sse2_5;  // RGB565
extern const FrKernelTable<128> __fr_rgb_combine_sse2_a;  // XRGB8

// By FrFbType, as __glCombineTab; the colour-index entry is the plain one.
extern const FrSpanletProc *const __glCombineTabSSE2[16];
