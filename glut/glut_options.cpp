/*
 * Reads the VLX_GLUT_* environment variables into a GlutOptions value and holds the copy the run
 * uses. glutInit calls GlutReadOptions and then stores the result with GlutSetRunOptions; the rest
 * of the library reads it through GlutRunOptions. Unset or empty variables keep the struct's
 * defaults, while a malformed or out-of-range number ends the program through GlutFatal.
 */
#include "glut/glut_options.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "glut/glut_error.h"

namespace {

// Holds the defaults until GlutSetRunOptions replaces it.
GlutOptions gOptions;

// A whole decimal number from `low` to `high`, or a fatal error.
int64_t Number(const char *name, const char *text, int64_t low, int64_t high) {
  // errno is cleared so that an overflow reported by strtoll can be seen. The whole text must be
  // the number: "12ms" fails because *end is 'm'.
  char *end = nullptr;
  errno = 0;
  const long long value = strtoll(text, &end, 10);
  if (errno || end == text || *end != '\0' || value < low || value > high)
    GlutFatal("%s=%s is not a number from %lld to %lld.", name, text, (long long)low,
              (long long)high);
  return value;
}

// The file the value names, or else the value itself with ';' between events.
void ReadEvents(const char *value, GlutOptions *options) {
  // A value that opens as a file is read from that file in 4096-byte chunks; otherwise it is the
  // script itself, and each ';' becomes a newline, so "A;B" becomes "A\nB".
  if (FILE *file = fopen(value, "r")) {
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) options->events.append(buffer, got);
    fclose(file);
    options->eventsName = value;
    return;
  }
  options->events = value;
  for (char &c : options->events)
    if (c == ';') c = '\n';
  options->eventsName = "VLX_GLUT_EVENTS";
}

}  // namespace

GlutOptions GlutReadOptions() {
  GlutOptions options;
  if (const char *dir = getenv("VLX_GLUT_FRAME_DIR"); dir && *dir) options.frameDir = dir;
  if (const char *frames = getenv("VLX_GLUT_FRAMES"); frames && *frames)
    options.frameLimit = Number("VLX_GLUT_FRAMES", frames, 1, INT64_C(1) << 40);
  if (const char *events = getenv("VLX_GLUT_EVENTS"); events && *events)
    ReadEvents(events, &options);
  if (const char *clock = getenv("VLX_GLUT_CLOCK"); clock && *clock) {
    // Only the exact word "real" selects the real clock; any other value must be a step from 1 to
    // 1000000 milliseconds.
    if (strcmp(clock, "real") == 0)
      options.realClock = true;
    else
      options.frameStep = Number("VLX_GLUT_CLOCK", clock, 1, 1000000);
  }
  if (const char *display = getenv("VLX_GLUT_DISPLAY"); display && *display) {
    options.displayBits = int(Number("VLX_GLUT_DISPLAY", display, 8, 32));
    // The range check comes first, so "12" passes it and is then refused here because it is not
    // one of the five listed depths.
    if (options.displayBits != 8 && options.displayBits != 15 && options.displayBits != 16 &&
        options.displayBits != 24 && options.displayBits != 32)
      GlutFatal("VLX_GLUT_DISPLAY=%s: the display takes 8, 15, 16, 24 or 32 bits per pixel.",
                display);
  }
  return options;
}

const GlutOptions &GlutRunOptions() { return gOptions; }

void GlutSetRunOptions(const GlutOptions &options) { gOptions = options; }
