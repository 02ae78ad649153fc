// What the main loop does to windows between callbacks: it carries out the
// changes the program asked for (position, size, stacking, showing, hiding),
// places sub-windows over their parents, and tells the program through its
// reshape, visibility and window-status callbacks.
#pragma once

#include "glut/glut_state.h"

// The window's top left corner on the screen.
void GlutScreenPosition(const GlutWindow &window, int *x, int *y);

// Carries out every pending change, then calls the reshape callbacks of the
// windows whose size changed (or were never reshaped) and the visibility
// callbacks of the windows shown or hidden since.
void GlutApplyWindowChanges();

// What a window leaves uncovered (or paints black as it is made) shows
// stale pixels until their owners draw again, as after an expose: every
// shown window but `except` that `uncovered` overlaps is redisplayed.
void GlutExpose(const RECT &uncovered, int except);

// Destroys the window and its sub-windows, releasing their contexts.
void GlutDestroyWindowTree(int id);

// True when a change waits to be carried out, or a shown window waits for
// its reshape or display.
bool GlutWindowWorkPending();
