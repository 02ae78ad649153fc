// What the environment asks of a run, read once by glutInit:
//   VLX_GLUT_FRAME_DIR  folder that receives every shown frame as a PNG
//   VLX_GLUT_FRAMES     passes of the main loop after which the program exits
//   VLX_GLUT_EVENTS     input events at chosen frames (a file, or the script itself)
//   VLX_GLUT_CLOCK      milliseconds the clock advances each frame, or "real"
//   VLX_GLUT_DISPLAY    the display's bits per pixel (8, 15, 16, 24 or 32)
#pragma once

#include <stdint.h>

#include <string>

struct GlutOptions {
  std::string frameDir;     // empty: no pictures
  int64_t frameLimit = -1;  // -1: run until the program exits
  std::string events;       // the script's text
  std::string eventsName;   // where it came from, for messages
  bool realClock = false;
  int64_t frameStep = 20;   // milliseconds a frame on the fixed clock
  int displayBits = 0;      // 0: leave the display as it is
};

// Reads the variables; a value that makes no sense is a fatal error.
GlutOptions GlutReadOptions();

const GlutOptions &GlutRunOptions();
void GlutSetRunOptions(const GlutOptions &options);
