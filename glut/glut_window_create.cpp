// Making and destroying windows. Every GLUT window is a desktop window of its
// own with its own context; a sub-window is one placed over its parent and
// kept above it. A window stays hidden until the main loop shows it.
#include "glut/glut_error.h"
#include "glut/glut_pixel_format.h"
#include "glut/glut_state.h"
#include "glut/glut_window_work.h"

namespace {

// Pixels left between automatically placed windows, both along a row and between rows.
constexpr int kPlacementGap = 8;

// Where the window system puts a top-level window whose position the
// program left open: side by side from the top left, a new row when the
// screen's width runs out, so that no window covers another's picture.
void PlaceTopLevel(int width, int height, int *x, int *y) {
  // Static, so each unplaced window continues the row the previous one began.
  static int nextX = 0, nextY = 0, rowHeight = 0;
  HDC screen = GetDC(nullptr);
  const int screenWidth = GetDeviceCaps(screen, HORZRES);
  ReleaseDC(nullptr, screen);
  // The row wraps only when it already holds a window, so a window wider than the screen still
  // gets x 0. Example, on a 1024-pixel screen with 300x300 windows: they go to 0, 308 and 616. A
  // fourth would end at 924 + 300 = 1224, so it starts a new row at y 308.
  if (nextX > 0 && nextX + width > screenWidth) {
    nextX = 0;
    nextY += rowHeight + kPlacementGap;
    rowHeight = 0;
  }
  *x = nextX, *y = nextY;
  nextX += width + kPlacementGap;
  if (height > rowHeight) rowHeight = height;
}

int CreateWindowAt(int parent, int x, int y, int width, int height, const char *entry) {
  GlutState &g = Glut();
  // Clamped before anything else so the record and the desktop window agree. A sub-window's screen
  // place is its parent's screen place plus its offset, clamped again.
  x = GlutClampPosition(x), y = GlutClampPosition(y);
  width = GlutClampSide(width), height = GlutClampSide(height);
  int screenX = x, screenY = y;
  if (parent != 0) {
    // Unchecked dereference: callers pass either 0 or an id glutCreateSubWindow has already
    // confirmed.
    GlutScreenPosition(*GlutFindWindow(parent), &screenX, &screenY);
    screenX = GlutClampPosition(screenX + x), screenY = GlutClampPosition(screenY + y);
  }
  HWND hwnd = DesktopCreateWindow(screenX, screenY, width, height);
  if (hwnd == nullptr) GlutFatal("%s: the desktop refused a %d x %d window.", entry, width, height);
  // Hidden at once, so the platform window matches shown, which starts false, until Place decides.
  ShowWindow(hwnd, SW_HIDE);
  const RECT painted = {screenX, screenY, screenX + width, screenY + height};
  // Shown windows under the new rectangle are marked for redisplay. An except value of 0 excludes
  // no window, since ids start at 1.
  GlutExpose(painted, 0);
  auto window = std::make_unique<GlutWindow>();
  window->hwnd = hwnd;
  window->dc = GetDC(hwnd);
  window->displayMode = g.initMode;
  const int format = GlutChooseFormat(window->dc, GlutInitialWish(), &window->format);
  if (format == 0 || !SetPixelFormat(window->dc, format, &window->format))
    GlutFatal("visual with necessary capabilities not found.");
  window->context = wglCreateContext(window->dc);
  if (window->context == nullptr) GlutFatal("%s: the driver made no OpenGL context.", entry);
  // The id is the slot the window is about to take, plus one. Destroyed slots stay as null, so ids
  // are never reused.
  window->id = int(g.windows.size()) + 1;
  window->parent = parent;
  window->x = x, window->y = y, window->width = width, window->height = height;
  // A colour-index window gets 2^bits black entries, capped at 256: 4 bits give 16, and 24 bits
  // give 256.
  if (window->format.iPixelType == PFD_TYPE_COLORINDEX)
    window->colormap.assign(size_t(1) << (window->format.cColorBits < 8 ? window->format.cColorBits : 8),
                            PALETTEENTRY{0, 0, 0, 0});
  // Sub-windows always want showing. Top-level windows start hidden under -iconic.
  window->wantShown = parent != 0 || !g.initIconic;
  const int id = window->id;
  g.windows.push_back(std::move(window));
  if (parent != 0)
    GlutFindWindow(parent)->children.push_back(id);
  else
    g.topLevel.push_back(id);
  g.stackingChanged = true;
  GlutMakeCurrent(*GlutFindWindow(id));
  return id;
}

void RemoveId(std::vector<int> &ids, int id) {
  // Removes every copy. After an erase, i-- re-checks the slot that shifted down; at i = 0 the
  // size_t wraps and the ++ brings it back to 0.
  for (size_t i = 0; i < ids.size(); i++)
    if (ids[i] == id) ids.erase(ids.begin() + long(i)), i--;
}

}  // namespace

void GlutDestroyWindowTree(int id) {
  GlutWindow *window = GlutFindWindow(id);
  if (window == nullptr) return;
  // Copied because each child's destruction edits this list. Children go first, so whole subtrees
  // are gone before the parent.
  const std::vector<int> children = window->children;
  for (int child : children) GlutDestroyWindowTree(child);
  if (wglGetCurrentContext() == window->context) wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(window->context);
  if (window->palette != nullptr) DeleteObject(window->palette);
  ReleaseDC(window->hwnd, window->dc);
  // The rectangle is read while the handle is still valid, so the windows it covered can be marked
  // for redisplay.
  RECT uncovered = {};
  GetWindowRect(window->hwnd, &uncovered);
  const bool wasShown = window->shown;
  DestroyWindow(window->hwnd);
  GlutState &g = Glut();
  // A top-level window's parent id of 0 finds nothing, so its id is taken out of topLevel instead.
  if (GlutWindow *parent = GlutFindWindow(window->parent))
    RemoveId(parent->children, id);
  else
    RemoveId(g.topLevel, id);
  if (g.currentWindow == id) g.currentWindow = 0;
  // The slot is reset, not erased, so other ids keep their slots. After this line, only the saved
  // wasShown and uncovered values are used.
  g.windows[size_t(id) - 1].reset();
  if (wasShown) GlutExpose(uncovered, id);
}

extern "C" {

int glutCreateWindow(const char *title) {
  GlutRequireInit("glutCreateWindow");
  GlutState &g = Glut();
  int x = g.initX, y = g.initY;
  // If either coordinate is negative, both come from automatic placement, which is sized by the
  // initial width and height.
  if (x < 0 || y < 0) PlaceTopLevel(g.initWidth, g.initHeight, &x, &y);
  const int id = CreateWindowAt(0, x, y, g.initWidth, g.initHeight, "glutCreateWindow");
  GlutFindWindow(id)->title = title != nullptr ? title : "";
  return id;
}

int glutCreateSubWindow(int win, int x, int y, int width, int height) {
  GlutRequireInit("glutCreateSubWindow");
  if (GlutFindWindow(win) == nullptr)
    GlutFatal("glutCreateSubWindow attempted on bogus window %d.", win);
  if (width <= 0 || height <= 0)
    GlutFatal("glutCreateSubWindow: window width and height must be positive.");
  return CreateWindowAt(win, x, y, width, height, "glutCreateSubWindow");
}

void glutDestroyWindow(int win) {
  GlutRequireInit("glutDestroyWindow");
  if (GlutFindWindow(win) == nullptr)
    return GlutWarning("glutDestroyWindow attempted on bogus window %d.", win);
  GlutDestroyWindowTree(win);
  // Marks the stacking as changed so the main loop raises the remaining windows again.
  Glut().stackingChanged = true;
}

}  // extern "C"
