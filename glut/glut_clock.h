// The toolkit's clock, in milliseconds since glutInit. By default it is a
// frame clock: it stands still within a pass of the main loop and advances
// a fixed step between passes, so timers fire and GLUT_ELAPSED_TIME reads
// the same in every run. VLX_GLUT_CLOCK=real makes it the real clock.
#pragma once

#include <stdint.h>

void GlutClockStart();
int64_t GlutClockNow();
// Ends a pass: the frame clock moves on a step; the real clock runs by itself.
void GlutClockEndFrame();
// With the real clock, sleeps until `due` (or returns at once when it is
// past); the frame clock gets there pass by pass instead.
void GlutClockWaitUntil(int64_t due);
