// The SiS device as a back end of the scenarios every back end runs: its
// creator and its viewport check (the core's procedures).
#pragma once

#include "sis/sis_context_ops.h"
#include "tests/sis/context/sis_fixture.h"

namespace sis_test {

class SiSBackEnd : public SiSLifeTest {
 protected:
  GlContext *CreateContext(const GlModes &modes) { return CreateSiS(modes); }
  static void CheckViewport(GlContext *gc) { sis::CheckViewport(gc); }
};

}  // namespace sis_test
