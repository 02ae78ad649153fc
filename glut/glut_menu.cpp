// Pop-up menus: the current menu, its entries and sub-menus, and which
// mouse button of the current window pops it up. The input script chooses
// from them (glut_events.cpp).
#include "glut/glut_error.h"
#include "glut/glut_state.h"

namespace {

// Menus may be edited only while no menu is in use; GlutRequireMenu supplies the current menu.
GlutMenu &Current(const char *entry) {
  GlutMenu &menu = GlutRequireMenu(entry);
  if (Glut().menuInUse) GlutFatal("%s called while a menu is in use.", entry);
  return menu;
}

// The item numbered from 1, or a warning naming `entry`.
GlutMenuItem *Item(GlutMenu &menu, int item, const char *entry) {
  // Items are numbered from 1. The returned pointer points into the items vector and stays valid
  // only until that vector changes.
  if (item < 1 || size_t(item) > menu.items.size()) {
    GlutWarning("%s: menu item %d out of range.", entry, item);
    return nullptr;
  }
  return &menu.items[size_t(item) - 1];
}

// Left, middle and right buttons index window.menus directly, so anything outside that range is
// refused with -1.
int ButtonIndex(int button, const char *entry) {
  if (button < GLUT_LEFT_BUTTON || button > GLUT_RIGHT_BUTTON) {
    GlutWarning("%s: bogus mouse button %d.", entry, button);
    return -1;
  }
  return button;
}

}  // namespace

extern "C" {

int glutCreateMenu(void (*func)(int)) {
  GlutRequireInit("glutCreateMenu");
  GlutState &g = Glut();
  if (g.menuInUse) GlutFatal("glutCreateMenu called while a menu is in use.");
  if (func == nullptr) GlutWarning("glutCreateMenu: NULL menu callback; its choices do nothing.");
  auto menu = std::make_unique<GlutMenu>();
  // A menu's id is its slot index plus one. Destroyed menus leave an empty slot, so ids are never
  // reused and slot id-1 always belongs to menu id.
  menu->id = int(g.menus.size()) + 1;
  menu->select = func;
  g.menus.push_back(std::move(menu));
  g.currentMenu = int(g.menus.size());
  return g.currentMenu;
}

void glutDestroyMenu(int id) {
  GlutRequireInit("glutDestroyMenu");
  GlutState &g = Glut();
  // An unknown id only warns, and it is checked before the in-use test, which is fatal.
  if (GlutFindMenu(id) == nullptr) return GlutWarning("glutDestroyMenu attempted on bogus menu %d.", id);
  if (g.menuInUse) GlutFatal("glutDestroyMenu called while a menu is in use.");
  // Nothing may lead to it afterwards: buttons lose it, menus drop it as a sub-menu.
  for (auto &window : g.windows)
    if (window)
      for (int &attached : window->menus)
        if (attached == id) attached = 0;
  // After an erase, i-- (wrapping through zero for size_t) followed by the loop's i++ revisits the
  // same index, which now holds the following item.
  for (auto &menu : g.menus) {
    if (!menu) continue;
    for (size_t i = 0; i < menu->items.size(); i++)
      if (menu->items[i].isSubMenu && menu->items[i].value == id)
        menu->items.erase(menu->items.begin() + long(i)), i--;
  }
  // The slot is emptied, not erased, so the ids of later menus keep pointing at their own slots.
  g.menus[size_t(id) - 1].reset();
  if (g.currentMenu == id) g.currentMenu = 0;
}

int glutGetMenu(void) {
  GlutRequireInit("glutGetMenu");
  return GlutFindMenu(Glut().currentMenu) != nullptr ? Glut().currentMenu : 0;
}

void glutSetMenu(int id) {
  GlutRequireInit("glutSetMenu");
  if (GlutFindMenu(id) == nullptr) return GlutWarning("glutSetMenu attempted on bogus menu %d.", id);
  Glut().currentMenu = id;
}

void glutAddMenuEntry(const char *label, int value) {
  GlutMenu &menu = Current("glutAddMenuEntry");
  menu.items.push_back({label != nullptr ? label : "", value, false});
}

void glutAddSubMenu(const char *label, int submenu) {
  GlutMenu &menu = Current("glutAddSubMenu");
  if (GlutFindMenu(submenu) == nullptr)
    return GlutWarning("glutAddSubMenu attempted on bogus menu %d.", submenu);
  menu.items.push_back({label != nullptr ? label : "", submenu, true});
}

void glutChangeToMenuEntry(int item, const char *label, int value) {
  GlutMenu &menu = Current("glutChangeToMenuEntry");
  if (GlutMenuItem *it = Item(menu, item, "glutChangeToMenuEntry"))
    *it = {label != nullptr ? label : "", value, false};
}

void glutChangeToSubMenu(int item, const char *label, int submenu) {
  GlutMenu &menu = Current("glutChangeToSubMenu");
  // The sub-menu is checked before the item number, so a bad sub-menu warns even when the item is
  // also out of range.
  if (GlutFindMenu(submenu) == nullptr)
    return GlutWarning("glutChangeToSubMenu attempted on bogus menu %d.", submenu);
  if (GlutMenuItem *it = Item(menu, item, "glutChangeToSubMenu"))
    *it = {label != nullptr ? label : "", submenu, true};
}

void glutRemoveMenuItem(int item) {
  GlutMenu &menu = Current("glutRemoveMenuItem");
  // Erasing moves every later item down by one, so their numbers drop by one too.
  if (Item(menu, item, "glutRemoveMenuItem") != nullptr)
    menu.items.erase(menu.items.begin() + (item - 1));
}

void glutAttachMenu(int button) {
  GlutWindow &window = GlutRequireWindow("glutAttachMenu");
  GlutMenu &menu = Current("glutAttachMenu");
  const int index = ButtonIndex(button, "glutAttachMenu");
  // Attaching replaces any menu the button already had in this window.
  if (index >= 0) window.menus[index] = menu.id;
}

void glutDetachMenu(int button) {
  GlutWindow &window = GlutRequireWindow("glutDetachMenu");
  if (Glut().menuInUse) GlutFatal("glutDetachMenu called while a menu is in use.");
  const int index = ButtonIndex(button, "glutDetachMenu");
  // 0 in a button slot means no menu, the same mark glutDestroyMenu leaves.
  if (index >= 0) window.menus[index] = 0;
}

}  // extern "C"
