/*
 * Keeps the one toolkit state, made on the first call to Glut(), and the lookups every entry uses.
 * The Require helpers end the program when glutInit, a current window or a current menu is
 * missing.
 */
#include "glut/glut_state.h"

#include "glut/glut_error.h"

GlutState &Glut() {
  static GlutState state;
  return state;
}

GlutWindow *GlutFindWindow(int id) {
  GlutState &g = Glut();
  // An id is its slot plus one. With three slots, id 3 gives slot 2, and id 0 or 4 gives null, as
  // does a destroyed window's slot.
  if (id < 1 || size_t(id) > g.windows.size()) return nullptr;
  return g.windows[size_t(id) - 1].get();
}

GlutMenu *GlutFindMenu(int id) {
  GlutState &g = Glut();
  if (id < 1 || size_t(id) > g.menus.size()) return nullptr;
  return g.menus[size_t(id) - 1].get();
}

void GlutRequireInit(const char *entry) {
  if (!Glut().initialised) GlutFatal("%s called without first calling glutInit.", entry);
}

GlutWindow &GlutRequireWindow(const char *entry) {
  GlutRequireInit(entry);
  GlutWindow *window = GlutFindWindow(Glut().currentWindow);
  if (window == nullptr) GlutFatal("%s called with no current window defined.", entry);
  return *window;
}

GlutMenu &GlutRequireMenu(const char *entry) {
  GlutRequireInit(entry);
  GlutMenu *menu = GlutFindMenu(Glut().currentMenu);
  if (menu == nullptr) GlutFatal("%s called with no current menu defined.", entry);
  return *menu;
}

void GlutMakeCurrent(GlutWindow &window) {
  Glut().currentWindow = window.id;
  // Switching only when the context or DC differs skips redundant wglMakeCurrent calls when one
  // window is made current again and again.
  if (wglGetCurrentContext() != window.context || wglGetCurrentDC() != window.dc)
    wglMakeCurrent(window.dc, window.context);
}

int GlutClampSide(int side) { return side < 1 ? 1 : side > kGlutLargestSide ? kGlutLargestSide : side; }

int GlutClampPosition(int position) {
  return position < -kGlutFarthest ? -kGlutFarthest : position > kGlutFarthest ? kGlutFarthest : position;
}
