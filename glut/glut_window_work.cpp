/*
 * Carries the deferred window changes into the desktop once per main-loop pass.
 * GlutApplyWindowChanges works in rounds: it folds each window's pending requests into its record,
 * places and shows or hides the platform windows, and restacks when needed. It then calls the
 * reshape and visibility callbacks, and repeats while callbacks leave new changes, four rounds at
 * most. Uncovered screen areas mark the shown windows they overlap for redisplay through
 * GlutExpose. GlutWindowWorkPending tells the loop whether changes, reshapes or redisplays are
 * still owed.
 */
#include "glut/glut_window_work.h"

#include <algorithm>

namespace {

bool ShouldShow(const GlutWindow &window) {
  // A window shows only if it and every ancestor want showing, so hiding a parent hides its whole
  // subtree.
  for (const GlutWindow *w = &window; w != nullptr; w = GlutFindWindow(w->parent))
    if (!w->wantShown) return false;
  return true;
}

// Moves the window to the top (pop) or the bottom (push) of its siblings.
void Restack(std::vector<int> &siblings, int id, bool top) {
  // Only the first match is removed. If the id is absent, it is still added once at the chosen
  // end.
  for (size_t i = 0; i < siblings.size(); i++) {
    if (siblings[i] != id) continue;
    siblings.erase(siblings.begin() + long(i));
    break;
  }
  if (top)
    siblings.push_back(id);
  else
    siblings.insert(siblings.begin(), id);
}

void TakePending(GlutWindow &window) {
  GlutState &g = Glut();
  GlutWindow::Pending &p = window.pending;
  if (p.move) window.x = GlutClampPosition(p.x), window.y = GlutClampPosition(p.y);
  // Clamped even when no resize is asked, but used only under p.resize. A resize to the current
  // size sets no reshape.
  const int width = GlutClampSide(p.width), height = GlutClampSide(p.height);
  if (p.resize && (width != window.width || height != window.height)) {
    window.width = width, window.height = height;
    window.needsReshape = true;
  }
  if (p.pop || p.push) {
    GlutWindow *parent = GlutFindWindow(window.parent);
    Restack(parent != nullptr ? parent->children : g.topLevel, window.id, p.pop);
    g.stackingChanged = true;
  }
  // If both flags were set, hide is applied last and wins.
  if (p.show) window.wantShown = true;
  if (p.hide) window.wantShown = false;
  p = GlutWindow::Pending();
}

bool Overlap(const RECT &a, const RECT &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Puts the platform window where the toolkit's record says, and shows or
// hides it.
void Place(GlutWindow &window) {
  int x, y;
  GlutScreenPosition(window, &x, &y);
  RECT before = {};
  GetWindowRect(window.hwnd, &before);
  // The old rectangle and shown state are captured before the move, so the area the window leaves
  // is exposed to the windows beneath.
  const bool wasShown = window.shown;
  if (before.left != x || before.top != y || before.right - before.left != window.width ||
      before.bottom - before.top != window.height) {
    MoveWindow(window.hwnd, x, y, window.width, window.height, TRUE);
    window.needsRedisplay = true;  // nothing repaints a moved window but its program
    if (wasShown) GlutExpose(before, window.id);
  }
  const bool show = ShouldShow(window);
  if (show == window.shown) return;
  ShowWindow(window.hwnd, show ? SW_SHOW : SW_HIDE);
  window.shown = show;
  if (show) window.needsRedisplay = true;
  if (!show) GlutExpose(before, window.id);
}

// Each window above its parent and earlier siblings, bottom up.
void Raise(int id) {
  GlutWindow *window = GlutFindWindow(id);
  if (window == nullptr) return;
  // Each HWND_TOP call lands above the previous one. Walking bottom-first therefore leaves the
  // last sibling on top and every child above its parent.
  SetWindowPos(window->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const std::vector<int> children = window->children;
  for (int child : children) Raise(child);
}

void Reshape(int id) {
  GlutWindow *window = GlutFindWindow(id);
  // A hidden window keeps needsReshape until it is shown. Every reshape also asks for a redisplay.
  if (window == nullptr || !window->shown || !window->needsReshape) return;
  window->needsReshape = false;
  window->needsRedisplay = true;
  GlutMakeCurrent(*window);
  if (window->callbacks.reshape != nullptr)
    window->callbacks.reshape(window->width, window->height);
  else
    glViewport(0, 0, window->width, window->height);
}

void ReportVisibility(int id) {
  GlutWindow *window = GlutFindWindow(id);
  if (window == nullptr) return;
  const int state = window->shown ? GLUT_VISIBLE : GLUT_NOT_VISIBLE;
  // A window never yet shown hears nothing until it first appears. After that, a report is made
  // only when the state changes.
  if (state == window->reportedVisibility || (window->reportedVisibility < 0 && !window->shown))
    return;
  window->reportedVisibility = state;
  // The status callback is read before the visibility callback runs, and the window is looked up
  // again afterwards, because that callback may destroy it.
  void (*status)(int) = window->callbacks.windowStatus;
  if (void (*visibility)(int) = window->callbacks.visibility) {
    GlutMakeCurrent(*window);
    visibility(state);
  }
  window = GlutFindWindow(id);
  if (window != nullptr && status != nullptr) {
    GlutMakeCurrent(*window);
    status(state == GLUT_VISIBLE ? GLUT_FULLY_RETAINED : GLUT_HIDDEN);
  }
}

// Rounds allowed in one pass. Changes left after the last round wait for the next pass.
constexpr int kRounds = 4;

bool Pending(const GlutWindow &window) {
  const GlutWindow::Pending &p = window.pending;
  return p.move || p.resize || p.show || p.hide || p.pop || p.push;
}

bool ChangesPending() {
  const GlutState &g = Glut();
  if (g.stackingChanged) return true;
  for (const auto &window : g.windows)
    if (window && (Pending(*window) || ShouldShow(*window) != window->shown)) return true;
  return false;
}

}  // namespace

void GlutExpose(const RECT &uncovered, int except) {
  for (auto &other : Glut().windows) {
    if (!other || !other->shown || other->id == except) continue;
    RECT rect = {};
    GetWindowRect(other->hwnd, &rect);
    if (Overlap(rect, uncovered)) other->needsRedisplay = true;
  }
}

void GlutScreenPosition(const GlutWindow &window, int *x, int *y) {
  // Summed in 64 bits so that a deep chain of offsets cannot overflow before it is clamped.
  int64_t sumX = window.x, sumY = window.y;
  for (const GlutWindow *p = GlutFindWindow(window.parent); p != nullptr; p = GlutFindWindow(p->parent))
    sumX += p->x, sumY += p->y;
  // Sub-windows of sub-windows far off the screen stay where the desktop reaches.
  *x = GlutClampPosition(int(std::clamp<int64_t>(sumX, INT32_MIN, INT32_MAX)));
  *y = GlutClampPosition(int(std::clamp<int64_t>(sumY, INT32_MIN, INT32_MAX)));
}

void GlutApplyWindowChanges() {
  GlutState &g = Glut();
  // Reshape callbacks often move sub-windows: their changes are carried out
  // in the same pass, a few rounds at most.
  for (int round = 0; round < kRounds; round++) {
    // Ids grow with creation, so parents come before their sub-windows.
    for (auto &window : g.windows)
      if (window) TakePending(*window);
    for (auto &window : g.windows)
      if (window) Place(*window);
    if (g.stackingChanged) {
      g.stackingChanged = false;
      const std::vector<int> topLevel = g.topLevel;
      for (int id : topLevel) Raise(id);
    }
    // Callbacks may destroy windows: each is found again by its id.
    const int count = int(g.windows.size());
    for (int id = 1; id <= count; id++) Reshape(id);
    for (int id = 1; id <= count; id++) ReportVisibility(id);
    // Stops as soon as a round leaves nothing to do.
    if (!ChangesPending()) return;
  }
}

bool GlutWindowWorkPending() {
  if (ChangesPending()) return true;
  for (const auto &window : Glut().windows)
    if (window && window->shown && (window->needsReshape || window->needsRedisplay)) return true;
  return false;
}
