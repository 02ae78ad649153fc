// Registering callbacks. A window's callbacks belong to the current window;
// a null one removes it, except the display callback, which every window
// must have. The idle, timer and menu-status callbacks are the program's.
#include "glut/glut_clock.h"
#include "glut/glut_error.h"
#include "glut/glut_state.h"

namespace {

// Stores func through the member pointer into the callbacks of the record GlutRequireWindow
// returns for this entry point's name; a null func is stored as given, which removes that
// callback.
template <typename F>
void SetWindowCallback(F GlutCallbacks::*slot, F func, const char *entry) {
  GlutRequireWindow(entry).callbacks.*slot = func;
}

}  // namespace

extern "C" {

void glutDisplayFunc(void (*func)(void)) {
  // The null check runs before any window lookup, so a null display callback is fatal even when
  // there is no current window.
  if (func == nullptr) GlutFatal("NULL display callback not allowed in GLUT 3.0; update your code.");
  SetWindowCallback(&GlutCallbacks::display, func, "glutDisplayFunc");
}

void glutReshapeFunc(void (*func)(int, int)) {
  SetWindowCallback(&GlutCallbacks::reshape, func, "glutReshapeFunc");
}

void glutKeyboardFunc(void (*func)(unsigned char, int, int)) {
  SetWindowCallback(&GlutCallbacks::keyboard, func, "glutKeyboardFunc");
}

void glutKeyboardUpFunc(void (*func)(unsigned char, int, int)) {
  SetWindowCallback(&GlutCallbacks::keyboardUp, func, "glutKeyboardUpFunc");
}

void glutSpecialFunc(void (*func)(int, int, int)) {
  SetWindowCallback(&GlutCallbacks::special, func, "glutSpecialFunc");
}

void glutSpecialUpFunc(void (*func)(int, int, int)) {
  SetWindowCallback(&GlutCallbacks::specialUp, func, "glutSpecialUpFunc");
}

void glutMouseFunc(void (*func)(int, int, int, int)) {
  SetWindowCallback(&GlutCallbacks::mouse, func, "glutMouseFunc");
}

void glutMotionFunc(void (*func)(int, int)) {
  SetWindowCallback(&GlutCallbacks::motion, func, "glutMotionFunc");
}

void glutPassiveMotionFunc(void (*func)(int, int)) {
  SetWindowCallback(&GlutCallbacks::passiveMotion, func, "glutPassiveMotionFunc");
}

void glutEntryFunc(void (*func)(int)) {
  SetWindowCallback(&GlutCallbacks::entry, func, "glutEntryFunc");
}

void glutVisibilityFunc(void (*func)(int)) {
  SetWindowCallback(&GlutCallbacks::visibility, func, "glutVisibilityFunc");
}

void glutWindowStatusFunc(void (*func)(int)) {
  SetWindowCallback(&GlutCallbacks::windowStatus, func, "glutWindowStatusFunc");
}

// No null check: passing null clears the program's idle callback.
void glutIdleFunc(void (*func)(void)) {
  GlutRequireInit("glutIdleFunc");
  Glut().idle = func;
}

void glutTimerFunc(unsigned int millis, void (*func)(int), int value) {
  GlutRequireInit("glutTimerFunc");
  // A null timer callback only warns and queues nothing.
  if (func == nullptr) return GlutWarning("glutTimerFunc: NULL callback ignored.");
  GlutState &g = Glut();
  // The deadline is computed in 64 bits, so a large unsigned millis cannot wrap; each registration
  // takes the next serial, so two timers with the same deadline still carry distinct values.
  g.timers.push_back({GlutClockNow() + int64_t(millis), g.timerSerial++, func, value});
}

// Program-wide like the idle callback; null is stored and clears it.
void glutMenuStatusFunc(void (*func)(int, int, int)) {
  GlutRequireInit("glutMenuStatusFunc");
  Glut().menuStatus = func;
}

// Kept in its own slot, apart from menuStatus, so setting one leaves the other in place.
void glutMenuStateFunc(void (*func)(int)) {
  GlutRequireInit("glutMenuStateFunc");
  Glut().menuState = func;
}

}  // extern "C"
