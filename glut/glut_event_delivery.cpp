// Delivering the input script's events to the program's callbacks, each
// with its window current, as the window system would deliver them.
#include <string.h>

#include "glut/glut_error.h"
#include "glut/glut_events.h"
#include "glut/glut_options.h"
#include "glut/glut_state.h"

namespace {

// An event with no window goes to the top-level window with the smallest id. With no top-level
// windows, first stays 0 and that is what gets looked up.
GlutWindow *Target(const GlutEvent &e) {
  const GlutState &g = Glut();
  if (e.window != 0) return GlutFindWindow(e.window);
  int first = 0;
  for (int id : g.topLevel)
    if (first == 0 || id < first) first = id;
  return GlutFindWindow(first);
}

// Calls an input callback with the event's modifiers readable.
template <typename F, typename... A>
void CallInput(GlutWindow &window, const GlutEvent &e, F func, A... args) {
  if (func == nullptr) return;
  GlutMakeCurrent(window);
  // The event's modifiers are readable only during the callback; they are set to -1 again right
  // after it.
  Glut().modifiers = e.modifiers;
  func(args...);
  Glut().modifiers = -1;
}

// Tells the program a menu popped up or went away.
void MenuStatus(GlutWindow &window, int status) {
  GlutState &g = Glut();
  GlutMakeCurrent(window);
  // menuInUse is true only while the pop-up status callback runs, and is cleared once either
  // status callback returns.
  g.menuInUse = status == GLUT_MENU_IN_USE;
  // When both status callbacks are set, only menuStatus is called; it also receives the last
  // pointer position.
  if (g.menuStatus != nullptr)
    g.menuStatus(status, g.pointerX, g.pointerY);
  else if (g.menuState != nullptr)
    g.menuState(status);
  g.menuInUse = false;
}

// The menu and item the path leads to from the menu on the button, or a
// warning (the choice is then not made).
bool FollowPath(const GlutEvent &e, int menuId, int *chosenMenu, int *value) {
  const char *source = GlutRunOptions().eventsName.c_str();
  std::string rest = e.path;
  for (;;) {
    GlutMenu *menu = GlutFindMenu(menuId);
    if (menu == nullptr) return false;
    const size_t slash = rest.find('/');
    const std::string label = rest.substr(0, slash);
    const GlutMenuItem *item = nullptr;
    // "#N" counts items from 1, so "#0" or a number past the last item finds nothing. With plain
    // labels the last item carrying that label wins.
    if (label.size() > 1 && label[0] == '#') {
      const size_t n = size_t(atoi(label.c_str() + 1));
      if (n >= 1 && n <= menu->items.size()) item = &menu->items[n - 1];
    } else {
      for (const GlutMenuItem &it : menu->items)
        if (it.label == label) item = &it;
    }
    if (item == nullptr) {
      GlutWarning("%s line %d: menu %d has no item %s.", source, e.line, menuId, label.c_str());
      return false;
    }
    // A label followed by '/' must name a sub-menu and the final label must name an entry. For
    // "File/Open", File has to be a sub-menu and Open an entry.
    if (item->isSubMenu != (slash != std::string::npos)) {
      GlutWarning("%s line %d: %s is %s.", source, e.line, label.c_str(),
                  item->isSubMenu ? "a sub-menu, not an entry" : "an entry, not a sub-menu");
      return false;
    }
    if (!item->isSubMenu) {
      *chosenMenu = menuId, *value = item->value;
      return true;
    }
    // A sub-menu item's value is the id of the sub-menu, which the next round looks up.
    menuId = item->value;
    rest = rest.substr(slash + 1);
  }
}

void ChooseFromMenu(GlutWindow &window, const GlutEvent &e) {
  const int windowId = window.id, menuId = window.menus[e.code];
  if (menuId == 0) {
    GlutWarning("%s line %d: no menu on that button of window %d.",
                GlutRunOptions().eventsName.c_str(), e.line, windowId);
    return;
  }
  int chosenMenu = 0, value = 0;
  if (!FollowPath(e, menuId, &chosenMenu, &value)) return;
  // The choice plays out like a real one: the menu pops up, goes away, then the select callback
  // runs. The window is looked up again by id after each callback, so one the program destroyed is
  // not used.
  MenuStatus(window, GLUT_MENU_IN_USE);
  if (GlutWindow *w = GlutFindWindow(windowId)) MenuStatus(*w, GLUT_MENU_NOT_IN_USE);
  GlutWindow *w = GlutFindWindow(windowId);
  GlutMenu *menu = GlutFindMenu(chosenMenu);
  if (w == nullptr || menu == nullptr || menu->select == nullptr) return;
  GlutMakeCurrent(*w);
  // The menu that holds the entry becomes current, which may be a sub-menu rather than the menu on
  // the button.
  Glut().currentMenu = chosenMenu;
  menu->select(value);
}

void Mouse(GlutWindow &window, const GlutEvent &e) {
  GlutState &g = Glut();
  g.pointerWindow = window.id, g.pointerX = e.x, g.pointerY = e.y;
  // A button with a menu pops it up, and the program hears nothing else of it.
  if (window.menus[e.code] != 0) {
    if (e.state == GLUT_DOWN) {
      const int id = window.id;
      MenuStatus(window, GLUT_MENU_IN_USE);
      if (GlutWindow *w = GlutFindWindow(id)) MenuStatus(*w, GLUT_MENU_NOT_IN_USE);
    }
    return;
  }
  // buttonsHeld keeps one bit per button at 1 << code, so pressing button 2 sets 4. Move reads
  // this mask to choose motion or passive motion.
  if (e.state == GLUT_DOWN)
    window.buttonsHeld |= 1 << e.code;
  else
    window.buttonsHeld &= ~(1 << e.code);
  CallInput(window, e, window.callbacks.mouse, e.code, e.state, e.x, e.y);
}

void Move(GlutWindow &window, const GlutEvent &e) {
  GlutState &g = Glut();
  g.pointerWindow = window.id, g.pointerX = e.x, g.pointerY = e.y;
  GlutMakeCurrent(window);
  if (window.buttonsHeld != 0) {
    if (window.callbacks.motion) window.callbacks.motion(e.x, e.y);
  } else if (window.callbacks.passiveMotion) {
    window.callbacks.passiveMotion(e.x, e.y);
  }
}

void Deliver(GlutWindow &window, const GlutEvent &e) {
  const GlutState &g = Glut();
  // Key events report the pointer position only when the pointer last moved in this window;
  // otherwise they give 0, 0.
  const bool here = g.pointerWindow == window.id;
  const int x = here ? g.pointerX : 0, y = here ? g.pointerY : 0;
  const GlutCallbacks &cb = window.callbacks;
  GlutWindow::Pending &p = window.pending;
  switch (e.kind) {
    case GlutEventKind::kKeyDown: return CallInput(window, e, cb.keyboard, (unsigned char)e.code, x, y);
    case GlutEventKind::kKeyUp: return CallInput(window, e, cb.keyboardUp, (unsigned char)e.code, x, y);
    case GlutEventKind::kSpecialDown: return CallInput(window, e, cb.special, e.code, x, y);
    case GlutEventKind::kSpecialUp: return CallInput(window, e, cb.specialUp, e.code, x, y);
    case GlutEventKind::kMouse: return Mouse(window, e);
    case GlutEventKind::kMove: return Move(window, e);
    case GlutEventKind::kEnter:
    case GlutEventKind::kLeave:
      if (cb.entry == nullptr) return;
      GlutMakeCurrent(window);
      return cb.entry(e.kind == GlutEventKind::kEnter ? GLUT_ENTERED : GLUT_LEFT);
    case GlutEventKind::kMenu: return ChooseFromMenu(window, e);
    // Window-manager events are only recorded in pending, not acted on here. A later reshape or
    // position overwrites an earlier one, and hide and show cancel each other.
    case GlutEventKind::kReshape: p.resize = true, p.width = e.x, p.height = e.y; return;
    case GlutEventKind::kPosition: p.move = true, p.x = e.x, p.y = e.y; return;
    case GlutEventKind::kHide: p.hide = true, p.show = false; return;
    case GlutEventKind::kShow: p.show = true, p.hide = false; return;
  }
}

}  // namespace

void GlutDeliverEvents(const std::vector<GlutEvent> &events, size_t *next, int64_t frame) {
  // Relies on events being sorted by frame. Any event at or before this frame is delivered, and
  // *next moves past it even when no window takes it.
  while (*next < events.size() && events[*next].frame <= frame) {
    const GlutEvent &e = events[(*next)++];
    GlutWindow *window = Target(e);
    if (window == nullptr) {
      GlutWarning("%s line %d: no window %d to send the event to.",
                  GlutRunOptions().eventsName.c_str(), e.line, e.window);
      continue;
    }
    Deliver(*window, e);
  }
}
