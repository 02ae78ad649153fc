// glutInit and the initial window settings.
#include <stdlib.h>
#include <string.h>

#include "glut/glut_clock.h"
#include "glut/glut_error.h"
#include "glut/glut_options.h"
#include "glut/glut_state.h"
#include "glut/glut_teardown.h"

namespace {

// X's geometry string: [=][WIDTHxHEIGHT][{+-}X{+-}Y]. A negative offset
// counts from the screen's right or bottom edge.
void ParseGeometry(const char *text) {
  // Example: with "=640x480-10+20" the size becomes 640 by 480, x is measured from the right so
  // initX = screenWidth - 640 - 10, and initY = 20.
  GlutState &g = Glut();
  const char *p = text;
  if (*p == '=') p++;
  char *end = nullptr;
  // The size part is optional. A number not followed by x or X rejects the whole string before
  // anything is stored; a non-positive width or height is parsed but ignored.
  if (*p >= '0' && *p <= '9') {
    const long width = strtol(p, &end, 10);
    if (*end != 'x' && *end != 'X') return GlutWarning("bad -geometry %s ignored.", text);
    const long height = strtol(end + 1, &end, 10);
    if (width > 0 && height > 0) g.initWidth = GlutClampSide(int(width)), g.initHeight = GlutClampSide(int(height));
    p = end;
  }
  // Without an offset part the initial position stays as it was, and any text after the size is
  // ignored.
  if (*p != '+' && *p != '-') return;
  const bool fromRight = *p == '-';
  const int x = GlutClampPosition(int(strtol(p + 1, &end, 10)));
  if (*end != '+' && *end != '-') return GlutWarning("bad -geometry %s ignored.", text);
  const bool fromBottom = *end == '-';
  const int y = GlutClampPosition(int(strtol(end + 1, &end, 10)));
  // Only offsets from the right or bottom need the screen size. They subtract initWidth and
  // initHeight, which may have just been set by the size part of this same string.
  HDC screen = GetDC(nullptr);
  const int screenWidth = GetDeviceCaps(screen, HORZRES), screenHeight = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  g.initX = fromRight ? screenWidth - g.initWidth - x : x;
  g.initY = fromBottom ? screenHeight - g.initHeight - y : y;
}

// Takes the options GLUT knows out of argv, as GLUT does.
void TakeArguments(int *argcp, char **argv) {
  // argv is compacted in place: argv[0] always stays, each taken option is dropped, and `kept` is
  // the next free slot.
  int kept = 1;
  for (int i = 1; i < *argcp; i++) {
    const char *arg = argv[i];
    const bool takesValue = strcmp(arg, "-display") == 0 || strcmp(arg, "-geometry") == 0;
    // A value-taking option given last is fatal rather than silently dropped.
    if (takesValue && i + 1 >= *argcp) GlutFatal("follow %s option with an argument.", arg);
    if (strcmp(arg, "-geometry") == 0) {
      ParseGeometry(argv[++i]);
    } else if (strcmp(arg, "-display") == 0) {
      ++i;  // one screen here
    } else if (strcmp(arg, "-gldebug") == 0) {
      Glut().debugGl = true;
    } else if (strcmp(arg, "-iconic") == 0) {
      Glut().initIconic = true;
    } else if (strcmp(arg, "-direct") == 0 || strcmp(arg, "-indirect") == 0 ||
               strcmp(arg, "-sync") == 0) {
      // Rendering is always direct and in order.
    } else {
      argv[kept++] = argv[i];
    }
  }
  // The shortened list is ended with a null pointer only when it actually shrank; *argcp then
  // gives its new length.
  if (kept < *argcp) argv[kept] = nullptr;
  *argcp = kept;
}

}  // namespace

extern "C" {

void glutInit(int *argcp, char **argv) {
  GlutState &g = Glut();
  // Calling glutInit a second time is fatal.
  if (g.initialised) GlutFatal("illegal glutInit reinitialization attempt.");
  if (argcp != nullptr && argv != nullptr && *argcp > 0 && argv[0] != nullptr) {
    const char *slash = strrchr(argv[0], '/');
    // Keeps the part of argv[0] after the last '/', which the main loop names in its exit message.
    g.programName = slash ? slash + 1 : argv[0];
  }
  // Options are read and the display depth is changed before the arguments are parsed. As a
  // result, a -geometry offset from the right or bottom is measured on the new display.
  GlutSetRunOptions(GlutReadOptions());
  const int bits = GlutRunOptions().displayBits;
  if (bits != 0 && !DesktopSetDisplayMode(bits, 1024, 768))
    GlutFatal("VLX_GLUT_DISPLAY=%d: the display cannot be set to that depth.", bits);
  if (argcp != nullptr && argv != nullptr && *argcp > 0) TakeArguments(argcp, argv);
  // The library counts as initialised only after the arguments are taken; the clock then starts
  // and teardown is installed.
  g.initialised = true;
  GlutClockStart();
  GlutInstallTeardown();
}

void glutInitDisplayMode(unsigned int mode) {
  GlutState &g = Glut();
  g.initMode = mode;
  // A new display mode resets every least buffer size to 0, and GlutInitialWish hands those sizes
  // to the format search.
  g.minDepthBits = g.minStencilBits = g.minAlphaBits = g.minAccumBits = 0;
}

void glutInitWindowPosition(int x, int y) {
  Glut().initX = x;
  Glut().initY = y;
}

void glutInitWindowSize(int width, int height) {
  // A non-positive side leaves both stored sides unchanged; a valid pair is clamped by
  // GlutClampSide.
  if (width <= 0 || height <= 0) return;  // GLUT keeps the size it had
  Glut().initWidth = GlutClampSide(width);
  Glut().initHeight = GlutClampSide(height);
}

}  // extern "C"
