// The pictures of shown frames: with VLX_GLUT_FRAME_DIR set, what the screen
// shows of a window after glutSwapBuffers (or after the display callback of
// a single-buffered window) is written there as
// window<ID>-<PASS, five digits>.png, and a second picture of the same
// window in the same pass as window<ID>-<PASS>-<N>.png.
#pragma once

#include "glut/glut_state.h"

void GlutWriteFrame(GlutWindow &window);
