// The input script (VLX_GLUT_EVENTS): what a user would do at the screen,
// given at chosen frames (passes of the main loop), one event a line:
//
//   FRAME [@WINDOW] EVENT ARGUMENTS        # a comment
//
//   key K                 keyboard callback, then keyboard-up (also keydown K, keyup K)
//   special S             special and special-up (also specialdown S, specialup S)
//   mouse BUTTON down|up X Y
//   click BUTTON X Y      a press and a release
//   move X Y              motion with a button held, passive motion otherwise
//   enter, leave          the entry callback
//   menu BUTTON PATH      chooses from the menu on that button: labels (or #N,
//                         the N-th item) joined by '/' down the sub-menus
//   reshape W H, position X Y, hide, show    what a window manager would do
//
// K is a character or esc, space, enter, tab, backspace, delete; S is f1 to
// f12, left, up, right, down, pageup, pagedown, home, end or insert; BUTTON
// is left, middle or right. K, S and BUTTON take modifiers before them:
// shift+, ctrl+, alt+ (ctrl+ turns a letter into its control character).
// WINDOW is a window id; without it the event goes to the first top-level
// window. Events of one frame happen in the order written, before that
// frame's timers, idle callback and redisplays.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

enum class GlutEventKind {
  kKeyDown, kKeyUp, kSpecialDown, kSpecialUp, kMouse, kMove, kEnter, kLeave, kMenu,
  kReshape, kPosition, kHide, kShow
};

struct GlutEvent {
  int64_t frame = 0;
  int line = 0;
  int window = 0;  // 0: the first top-level window
  GlutEventKind kind = GlutEventKind::kKeyDown;
  int modifiers = 0;
  int code = 0;    // the key, special key or button
  int state = 0;   // GLUT_DOWN or GLUT_UP
  int x = 0, y = 0;
  bool placed = false;  // x and y were given
  std::string path;     // the menu path
};

// The script's events in the order they happen; a line that cannot be read
// is a fatal error naming it.
std::vector<GlutEvent> GlutParseEvents(const std::string &text, const std::string &source);

// Delivers the events of this frame, from *next on; moves *next past them.
void GlutDeliverEvents(const std::vector<GlutEvent> &events, size_t *next, int64_t frame);
