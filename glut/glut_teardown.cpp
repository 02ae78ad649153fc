/*
 * Registers an atexit handler that destroys each top-level window tree, so every context is
 * released however the program ends.
 */
#include "glut/glut_teardown.h"

#include <stdlib.h>

#include "glut/glut_state.h"
#include "glut/glut_window_work.h"

namespace {

void DestroyEverything() {
  GlutState &g = Glut();
  // Copied because each destroyed tree removes its id from topLevel while the loop runs.
  const std::vector<int> topLevel = g.topLevel;
  for (int id : topLevel) GlutDestroyWindowTree(id);
}

}  // namespace

void GlutInstallTeardown() { atexit(DestroyEverything); }
