// Colour-index windows' colour maps (glutSetColor and friends).
#pragma once

#include "glut/glut_state.h"

// Shows the window's colour map when it changed since it was last shown.
void GlutRealizeColormap(GlutWindow &window);
