// Emitting a routine for the run tests: a small generator that writes at
// its own cursor, operands for the cdecl arguments, the fixture every run
// test starts from and the edge values the integer runs try.
#pragma once

#include <stdint.h>

#include "codegen/emitter/og.h"
#include "codegen/og_gen.h"
#include "core/context.h"
#include "tests/codegen/emitter/og_support.h"

using namespace og;

// The generators' own cursor, so that their fragments write at it directly.
struct Gen : OgGen {
  OgState *ogs = &gc->ogs;
  // Argument `n` (1 = first) at entry, before anything was pushed.
  OgCode *Arg(int n) { return mem2(ogs, value(ogs, 4 * n), esp); }
  OgCode *At(OgCode *base, int32_t d = 0) { return OgGen::At(base, d); }
};

// Each routine is generated at the start of the executable buffer. The
// fixtures are shared by the files of one test program: a suite split over
// several files needs one fixture class.
class RunTest : public OgTest {
 protected:
  Gen Start() {
    Begin();
    return Gen{{gc, code}};
  }
  // The routine is complete: no check may have failed.
  const void *Done(const Gen &) {
    EXPECT_EQ(Failure(), "");
    return code;
  }
};
class RunFpTest : public RunTest {};

inline const int32_t kEdges[] = {0,          1,           -1,          2,   100, -100,
                                 0x7FFFFFFF, INT32_MIN,   INT32_MIN + 1, 0x7F, 0x80, 0xFF,
                                 0x12345678, -0x12345678};
