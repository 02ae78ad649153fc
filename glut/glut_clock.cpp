/*
 * Provides the toolkit clock in milliseconds. GlutClockStart records a monotonic start point and
 * zeroes the frame time. Reads either measure real time since that start or return the frame time,
 * which GlutClockEndFrame advances by frameStep each pass.
 */
#include "glut/glut_clock.h"

#include <time.h>

#include "glut/glut_options.h"

namespace {

int64_t gFrameTime = 0;
struct timespec gStart;

int64_t RealNow() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The nanosecond difference can be negative, and the sum still comes out right: 3 s and 0.2 s
  // against 1 s and 0.7 s gives 2000 - 500 = 1500.
  return int64_t(now.tv_sec - gStart.tv_sec) * 1000 + (now.tv_nsec - gStart.tv_nsec) / 1000000;
}

}  // namespace

void GlutClockStart() {
  clock_gettime(CLOCK_MONOTONIC, &gStart);
  gFrameTime = 0;
}

int64_t GlutClockNow() { return GlutRunOptions().realClock ? RealNow() : gFrameTime; }

void GlutClockEndFrame() {
  if (!GlutRunOptions().realClock) gFrameTime += GlutRunOptions().frameStep;
}

void GlutClockWaitUntil(int64_t due) {
  if (!GlutRunOptions().realClock) return;
  const int64_t wait = due - RealNow();
  if (wait <= 0) return;
  struct timespec pause = {time_t(wait / 1000), long(wait % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}
