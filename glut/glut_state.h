// The toolkit's records: windows with their callbacks and pending changes,
// menus, timers, and the one state record that holds them all. The API
// entries and the main loop work on these; every window and menu is found by
// its id through GlutFindWindow and GlutFindMenu, which refuse ids that never
// existed or were destroyed.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vlxdesktop.h"

#include <GL/glut.h>

struct GlutCallbacks {
  void (*display)(void) = nullptr;
  void (*reshape)(int, int) = nullptr;
  void (*keyboard)(unsigned char, int, int) = nullptr;
  void (*keyboardUp)(unsigned char, int, int) = nullptr;
  void (*special)(int, int, int) = nullptr;
  void (*specialUp)(int, int, int) = nullptr;
  void (*mouse)(int, int, int, int) = nullptr;
  void (*motion)(int, int) = nullptr;
  void (*passiveMotion)(int, int) = nullptr;
  void (*entry)(int) = nullptr;
  void (*visibility)(int) = nullptr;
  void (*windowStatus)(int) = nullptr;
};

// A window as the program sees it (position relative to its parent for a
// sub-window, to the screen for a top-level one) and the platform window
// that shows it. Changes the program asks for wait in `pending` until the
// main loop applies them, as GLUT defers them.
struct GlutWindow {
  int id = 0;
  int parent = 0;             // 0 for a top-level window
  std::vector<int> children;  // bottom of the stacking order first
  unsigned int displayMode = 0;
  HWND hwnd = nullptr;
  HDC dc = nullptr;
  HGLRC context = nullptr;
  PIXELFORMATDESCRIPTOR format = {};
  int x = 0, y = 0, width = 0, height = 0;
  std::string title;
  GlutCallbacks callbacks;
  int menus[3] = {0, 0, 0};  // the menu attached to each mouse button

  struct Pending {
    bool move = false, resize = false, show = false, hide = false, pop = false, push = false;
    int x = 0, y = 0, width = 0, height = 0;
  } pending;
  bool wantShown = true;     // shown unless the program or the user hid it
  bool shown = false;        // what the platform window shows now
  int reportedVisibility = -1;  // the last state the callbacks heard; -1 none yet
  bool needsReshape = true;
  bool needsRedisplay = true;
  int buttonsHeld = 0;       // mouse buttons down, a bit each, for motion
  int cursor = GLUT_CURSOR_INHERIT;

  // Colour-index windows: the window's colour map, shown through a logical
  // palette made again when an entry changed.
  std::vector<PALETTEENTRY> colormap;
  HPALETTE palette = nullptr;
  bool paletteChanged = false;

  int64_t lastFramePass = -1;  // the pass of the last picture written
  int framesThisPass = 0;      // pictures written in that pass
};

struct GlutMenuItem {
  std::string label;
  int value = 0;  // the value given back, or the sub-menu's id
  bool isSubMenu = false;
};

struct GlutMenu {
  int id = 0;
  void (*select)(int) = nullptr;
  std::vector<GlutMenuItem> items;
};

struct GlutTimer {
  int64_t due = 0;       // on the toolkit's clock, in milliseconds
  uint64_t serial = 0;   // order of registration among timers due together
  void (*func)(int) = nullptr;
  int value = 0;
};

struct GlutState {
  bool initialised = false;
  std::string programName = "(unnamed)";  // until glutInit names it
  unsigned int initMode = GLUT_RGBA | GLUT_SINGLE;
  // glutInitDisplayString's least sizes, on top of the mode bits.
  int minDepthBits = 0, minStencilBits = 0, minAlphaBits = 0, minAccumBits = 0;
  int initX = -1, initY = -1, initWidth = 300, initHeight = 300;
  bool debugGl = false;     // -gldebug: report GL errors after each display
  bool initIconic = false;  // -iconic: top-level windows start hidden

  std::vector<std::unique_ptr<GlutWindow>> windows;  // index id - 1; null once destroyed
  std::vector<std::unique_ptr<GlutMenu>> menus;
  std::vector<int> topLevel;  // top-level windows, bottom of the stacking order first
  int currentWindow = 0;
  int currentMenu = 0;
  bool stackingChanged = false;

  void (*idle)(void) = nullptr;
  void (*menuStatus)(int, int, int) = nullptr;
  void (*menuState)(int) = nullptr;
  std::vector<GlutTimer> timers;
  uint64_t timerSerial = 0;

  // Where the pointer the input script drives is: a window and a place in it.
  int pointerWindow = 0, pointerX = 0, pointerY = 0;
  // Modifiers of the input event being delivered; -1 outside input callbacks.
  int modifiers = -1;
  bool menuInUse = false;
  int ignoreKeyRepeat = 0;
  int keyRepeat = GLUT_KEY_REPEAT_DEFAULT;
  std::string gameModeString;
  bool inMainLoop = false;
  int64_t frame = 0;  // passes of the main loop so far
};

GlutState &Glut();

// The window or menu with this id, or null (never made, or destroyed).
GlutWindow *GlutFindWindow(int id);
GlutMenu *GlutFindMenu(int id);

// The current window, or a fatal error naming `entry` when there is none.
GlutWindow &GlutRequireWindow(const char *entry);
// The current menu, or a fatal error naming `entry` when there is none.
GlutMenu &GlutRequireMenu(const char *entry);
// Fatal error when glutInit has not been called.
void GlutRequireInit(const char *entry);

// Windows are kept within what the desktop can hold: sides from 1 to 4096,
// positions within a million pixels of the screen.
constexpr int kGlutLargestSide = 4096, kGlutFarthest = 1 << 20;
int GlutClampSide(int side);
int GlutClampPosition(int position);

// Makes the window's context current on the calling thread (when it is not
// already) and the window the current one.
void GlutMakeCurrent(GlutWindow &window);
