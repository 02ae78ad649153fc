// Colour maps of colour-index windows. Each window keeps its own map and
// shows it through a logical palette, realized before the window draws or
// its picture is taken (on an 8-bit display it becomes the system palette).
#include "glut/glut_colormap.h"

#include <vector>

#include "glut/glut_error.h"
#include "glut/glut_state.h"

namespace {

BYTE Level(GLfloat value) {
  if (!(value > 0.0f)) return 0;  // NaN too
  if (value >= 1.0f) return 255;
  return BYTE(value * 255.0f + 0.5f);
}

// The current window's map, or a warning naming `entry` when it has none.
GlutWindow *IndexWindow(const char *entry) {
  GlutWindow &window = GlutRequireWindow(entry);
  if (window.colormap.empty()) {
    GlutWarning("%s: current window is RGBA.", entry);
    return nullptr;
  }
  return &window;
}

}  // namespace

void GlutRealizeColormap(GlutWindow &window) {
  if (!window.paletteChanged) return;
  window.paletteChanged = false;
  std::vector<BYTE> bytes(sizeof(LOGPALETTE) + window.colormap.size() * sizeof(PALETTEENTRY));
  LOGPALETTE *logical = reinterpret_cast<LOGPALETTE *>(bytes.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = WORD(window.colormap.size());
  for (size_t i = 0; i < window.colormap.size(); i++) logical->palPalEntry[i] = window.colormap[i];
  HPALETTE palette = CreatePalette(logical);
  if (palette == nullptr) return;
  SelectPalette(window.dc, palette, FALSE);
  RealizePalette(window.dc);
  if (window.palette != nullptr) DeleteObject(window.palette);
  window.palette = palette;
}

extern "C" {

void glutSetColor(int index, GLfloat red, GLfloat green, GLfloat blue) {
  GlutWindow *window = IndexWindow("glutSetColor");
  if (window == nullptr) return;
  if (index < 0 || size_t(index) >= window->colormap.size())
    return GlutWarning("glutSetColor: index %d out of range.", index);
  window->colormap[size_t(index)] = {Level(red), Level(green), Level(blue), 0};
  window->paletteChanged = true;
}

GLfloat glutGetColor(int index, int component) {
  GlutWindow *window = IndexWindow("glutGetColor");
  if (window == nullptr) return -1.0f;
  if (index < 0 || size_t(index) >= window->colormap.size()) {
    GlutWarning("glutGetColor: index %d out of range.", index);
    return -1.0f;
  }
  const PALETTEENTRY &e = window->colormap[size_t(index)];
  switch (component) {
    case GLUT_RED: return e.peRed / 255.0f;
    case GLUT_GREEN: return e.peGreen / 255.0f;
    case GLUT_BLUE: return e.peBlue / 255.0f;
    default:
      GlutWarning("glutGetColor: bad component %d.", component);
      return -1.0f;
  }
}

void glutCopyColormap(int win) {
  GlutWindow *window = IndexWindow("glutCopyColormap");
  if (window == nullptr) return;
  GlutWindow *source = GlutFindWindow(win);
  if (source == nullptr) return GlutWarning("glutCopyColormap attempted on bogus window %d.", win);
  if (source->colormap.empty()) return;
  for (size_t i = 0; i < window->colormap.size() && i < source->colormap.size(); i++)
    window->colormap[i] = source->colormap[i];
  window->paletteChanged = true;
}

}  // extern "C"
