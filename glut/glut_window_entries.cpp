// The current window and the changes the program asks of it. As in GLUT,
// position, size, stacking and showing wait for the main loop.
#include "glut/glut_error.h"
#include "glut/glut_state.h"

namespace {

// The window an entry without a window argument works on: the current one.
GlutWindow &Current(const char *entry) { return GlutRequireWindow(entry); }

}  // namespace

extern "C" {

int glutGetWindow(void) {
  GlutRequireInit("glutGetWindow");
  return GlutFindWindow(Glut().currentWindow) != nullptr ? Glut().currentWindow : 0;
}

void glutSetWindow(int win) {
  GlutRequireInit("glutSetWindow");
  GlutWindow *window = GlutFindWindow(win);
  if (window == nullptr) return GlutWarning("glutSetWindow attempted on bogus window %d.", win);
  GlutMakeCurrent(*window);
}

void glutSetWindowTitle(const char *title) {
  Current("glutSetWindowTitle").title = title != nullptr ? title : "";
}

void glutSetIconTitle(const char *title) {
  Current("glutSetIconTitle");  // no icons here
}

void glutPositionWindow(int x, int y) {
  GlutWindow::Pending &p = Current("glutPositionWindow").pending;
  p.move = true, p.x = x, p.y = y;
}

void glutReshapeWindow(int width, int height) {
  GlutWindow::Pending &p = Current("glutReshapeWindow").pending;
  if (width <= 0 || height <= 0)
    return GlutWarning("glutReshapeWindow: non-positive width or height not allowed.");
  p.resize = true, p.width = width, p.height = height;
}

void glutPopWindow(void) {
  GlutWindow::Pending &p = Current("glutPopWindow").pending;
  p.pop = true, p.push = false;
}

void glutPushWindow(void) {
  GlutWindow::Pending &p = Current("glutPushWindow").pending;
  p.push = true, p.pop = false;
}

void glutShowWindow(void) {
  GlutWindow::Pending &p = Current("glutShowWindow").pending;
  p.show = true, p.hide = false;
}

void glutHideWindow(void) {
  GlutWindow::Pending &p = Current("glutHideWindow").pending;
  p.hide = true, p.show = false;
}

// Nothing here draws icons: an iconified window is a hidden one.
void glutIconifyWindow(void) {
  GlutWindow &window = Current("glutIconifyWindow");
  if (window.parent != 0) return GlutWarning("glutIconifyWindow: cannot iconify a subwindow.");
  window.pending.hide = true, window.pending.show = false;
}

void glutFullScreen(void) {
  GlutWindow &window = Current("glutFullScreen");
  if (window.parent != 0) return GlutWarning("glutFullScreen: cannot make a subwindow full screen.");
  HDC screen = GetDC(nullptr);
  GlutWindow::Pending &p = window.pending;
  p.move = true, p.x = 0, p.y = 0;
  p.resize = true, p.width = GetDeviceCaps(screen, HORZRES), p.height = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  p.pop = true, p.push = false;
}

void glutPostRedisplay(void) { Current("glutPostRedisplay").needsRedisplay = true; }

void glutPostWindowRedisplay(int win) {
  GlutRequireInit("glutPostWindowRedisplay");
  GlutWindow *window = GlutFindWindow(win);
  if (window == nullptr)
    return GlutWarning("glutPostWindowRedisplay attempted on bogus window %d.", win);
  window->needsRedisplay = true;
}

// The desktop shows no pointer: its shape is kept for glutGet alone.
void glutSetCursor(int cursor) { Current("glutSetCursor").cursor = cursor; }

// Moves the pointer the input script drives, as a user's hand would.
void glutWarpPointer(int x, int y) {
  GlutWindow &window = Current("glutWarpPointer");
  Glut().pointerWindow = window.id;
  Glut().pointerX = x, Glut().pointerY = y;
}

}  // extern "C"
