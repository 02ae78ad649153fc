// glutMainLoop. Each pass of the loop is one frame:
//   1. the program's window changes are carried out (reshape and visibility
//      callbacks follow);
//   2. the input script's events of this frame are delivered;
//   3. timers that are due fire, earliest first;
//   4. the idle callback runs;
//   5. changes made meanwhile are carried out, then every shown window that
//      needs it is redisplayed, sub-windows before their parents (so that a
//      window's picture shows its sub-windows as they are in this frame); a
//      single-buffered window's picture is kept after its display callback;
//   6. the clock moves on.
// The program exits (status 0) after VLX_GLUT_FRAMES passes, or as soon as
// nothing can happen any more: no idle callback, timer, script event or
// window work is left, so it would wait for input forever.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "glut/glut_clock.h"
#include "glut/glut_colormap.h"
#include "glut/glut_error.h"
#include "glut/glut_events.h"
#include "glut/glut_frames.h"
#include "glut/glut_options.h"
#include "glut/glut_state.h"
#include "glut/glut_window_work.h"

namespace {

// The timers due now that were set before this pass's timers began; a timer
// set by a timer callback waits for the next pass even when already due.
void FireTimers() {
  GlutState &g = Glut();
  const int64_t now = GlutClockNow();
  const uint64_t before = g.timerSerial;
  for (;;) {
    auto due = g.timers.end();
    for (auto it = g.timers.begin(); it != g.timers.end(); ++it) {
      if (it->due > now || it->serial >= before) continue;
      if (due == g.timers.end() || it->due < due->due || (it->due == due->due && it->serial < due->serial))
        due = it;
    }
    if (due == g.timers.end()) return;
    const GlutTimer timer = *due;
    g.timers.erase(due);
    timer.func(timer.value);
  }
}

void ReportGlErrors(int id) {
  for (GLenum error = glGetError(), n = 0; error != GL_NO_ERROR && n < 32; error = glGetError(), n++)
    GlutWarning("GL error in window %d: %s", id, reinterpret_cast<const char *>(gluErrorString(error)));
}

void Redisplay(int id) {
  GlutWindow *window = GlutFindWindow(id);
  if (window == nullptr || !window->needsRedisplay) return;
  window->needsRedisplay = false;
  if (!window->shown) return;  // shown again, it is redisplayed then
  if (window->callbacks.display == nullptr)
    GlutFatal("redisplay needed for window %d, but no display callback.", id);
  GlutMakeCurrent(*window);
  GlutRealizeColormap(*window);
  window->callbacks.display();
  window = GlutFindWindow(id);
  if (window == nullptr) return;
  if (Glut().debugGl) ReportGlErrors(id);
  if (window->format.dwFlags & PFD_DOUBLEBUFFER) return;  // kept at its swap
  GlutMakeCurrent(*window);
  glFinish();
  GlutWriteFrame(*window);
}

bool SomethingCanHappen(const std::vector<GlutEvent> &events, size_t next) {
  const GlutState &g = Glut();
  return g.idle != nullptr || !g.timers.empty() || next < events.size() || GlutWindowWorkPending();
}

int64_t NextTimerDue() {
  int64_t due = INT64_MAX;
  for (const GlutTimer &t : Glut().timers) due = std::min(due, t.due);
  return due;
}

}  // namespace

extern "C" void glutMainLoop(void) {
  GlutRequireInit("glutMainLoop");
  GlutState &g = Glut();
  if (g.inMainLoop) GlutFatal("glutMainLoop called again from a callback.");
  if (g.topLevel.empty()) GlutFatal("main loop entered with no windows created.");
  g.inMainLoop = true;
  const GlutOptions &options = GlutRunOptions();
  const std::vector<GlutEvent> events = GlutParseEvents(options.events, options.eventsName);
  size_t next = 0;
  for (;;) {
    GlutApplyWindowChanges();
    GlutDeliverEvents(events, &next, g.frame);
    FireTimers();
    if (g.idle != nullptr) g.idle();
    GlutApplyWindowChanges();
    const int count = int(g.windows.size());
    for (int id = count; id >= 1; id--) Redisplay(id);
    g.frame++;
    if (options.frameLimit >= 0 && g.frame >= options.frameLimit) exit(0);
    if (!SomethingCanHappen(events, next)) {
      fprintf(stderr, "GLUT: %s has nothing left to wait for (no idle callback, timer or "
              "scripted event): it ends after %lld frames.\n",
              g.programName.c_str(), (long long)g.frame);
      exit(0);
    }
    GlutClockEndFrame();
    // On the real clock a program with nothing to do but wait for a timer sleeps.
    if (g.idle == nullptr && next >= events.size() && !GlutWindowWorkPending())
      GlutClockWaitUntil(NextTimerDue());
  }
}
