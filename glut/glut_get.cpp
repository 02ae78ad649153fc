// State queries: glutGet, glutDeviceGet, glutLayerGet, glutGetModifiers and
// glutExtensionSupported.
#include <string.h>

#include "glut/glut_clock.h"
#include "glut/glut_error.h"
#include "glut/glut_pixel_format.h"
#include "glut/glut_state.h"

namespace {

// Borrows the whole-screen device context only long enough to read one GetDeviceCaps value, and
// releases it before returning.
int ScreenCaps(int index) {
  HDC screen = GetDC(nullptr);
  const int value = GetDeviceCaps(screen, index);
  ReleaseDC(nullptr, screen);
  return value;
}

// Millimetres of a side at the desktop's 96 pixels an inch.
int Millimetres(int pixels) { return int(pixels * 254 / 960); }

// Queries about the current window's format, or -1 when `what` is not one.
int WindowFormatQuery(GLenum what) {
  // Every format query needs a current window, even one this switch ends up not answering: glutGet
  // reaches this function only for parameters its own switch did not handle.
  const PIXELFORMATDESCRIPTOR &f = GlutRequireWindow("glutGet").format;
  // In colour-index formats the red, green, blue and alpha sizes read as 0 and GLUT_WINDOW_RGBA
  // reads false; only then does GLUT_WINDOW_COLORMAP_SIZE report the colormap's entries.
  const bool index = f.iPixelType == PFD_TYPE_COLORINDEX;
  switch (what) {
    case GLUT_WINDOW_BUFFER_SIZE: return f.cColorBits;
    case GLUT_WINDOW_STENCIL_SIZE: return f.cStencilBits;
    case GLUT_WINDOW_DEPTH_SIZE: return f.cDepthBits;
    case GLUT_WINDOW_RED_SIZE: return index ? 0 : f.cRedBits;
    case GLUT_WINDOW_GREEN_SIZE: return index ? 0 : f.cGreenBits;
    case GLUT_WINDOW_BLUE_SIZE: return index ? 0 : f.cBlueBits;
    case GLUT_WINDOW_ALPHA_SIZE: return index ? 0 : f.cAlphaBits;
    case GLUT_WINDOW_ACCUM_RED_SIZE: return f.cAccumRedBits;
    case GLUT_WINDOW_ACCUM_GREEN_SIZE: return f.cAccumGreenBits;
    case GLUT_WINDOW_ACCUM_BLUE_SIZE: return f.cAccumBlueBits;
    case GLUT_WINDOW_ACCUM_ALPHA_SIZE: return f.cAccumAlphaBits;
    case GLUT_WINDOW_DOUBLEBUFFER: return (f.dwFlags & PFD_DOUBLEBUFFER) != 0;
    case GLUT_WINDOW_RGBA: return !index;
    case GLUT_WINDOW_STEREO: return (f.dwFlags & PFD_STEREO) != 0;
    // GlutChooseFormat refuses GLUT_MULTISAMPLE, so no window here has samples.
    case GLUT_WINDOW_NUM_SAMPLES: return 0;
    case GLUT_WINDOW_COLORMAP_SIZE: return index ? int(GlutRequireWindow("glutGet").colormap.size()) : 0;
    case GLUT_WINDOW_FORMAT_ID: return GetPixelFormat(GlutRequireWindow("glutGet").dc);
    // The answers above are never negative (descriptor fields are unsigned bytes, sizes and format
    // numbers are at least 0), so -1 can safely mean "not a format query" to glutGet.
    default: return -1;
  }
}

// Geometry and window-tree answers come straight from the current window's record; -1 again means
// the parameter is not one of these.
int WindowPlaceQuery(GLenum what) {
  const GlutWindow &window = GlutRequireWindow("glutGet");
  switch (what) {
    case GLUT_WINDOW_X: return window.x;
    case GLUT_WINDOW_Y: return window.y;
    case GLUT_WINDOW_WIDTH: return window.width;
    case GLUT_WINDOW_HEIGHT: return window.height;
    case GLUT_WINDOW_PARENT: return window.parent;
    case GLUT_WINDOW_NUM_CHILDREN: return int(window.children.size());
    case GLUT_WINDOW_CURSOR: return window.cursor;
    default: return -1;
  }
}

// Runs the same format search a new window would use, on the screen's DC with the initial mode and
// least sizes. The chosen descriptor is thrown away; only whether a format exists matters.
bool DisplayModePossible() {
  HDC screen = GetDC(nullptr);
  PIXELFORMATDESCRIPTOR described;
  const bool possible = GlutChooseFormat(screen, GlutInitialWish(), &described) != 0;
  ReleaseDC(nullptr, screen);
  return possible;
}

}  // namespace

extern "C" {

int glutGet(GLenum what) {
  GlutRequireInit("glutGet");
  const GlutState &g = Glut();
  // Queries that need no window are answered first. Anything else goes to WindowFormatQuery, so an
  // unknown parameter still requires a current window before it is warned about.
  switch (what) {
    case GLUT_WINDOW_X: case GLUT_WINDOW_Y: case GLUT_WINDOW_WIDTH: case GLUT_WINDOW_HEIGHT:
    case GLUT_WINDOW_PARENT: case GLUT_WINDOW_NUM_CHILDREN: case GLUT_WINDOW_CURSOR:
      return WindowPlaceQuery(what);
    case GLUT_SCREEN_WIDTH: return ScreenCaps(HORZRES);
    case GLUT_SCREEN_HEIGHT: return ScreenCaps(VERTRES);
    // Example: a side of 1024 pixels gives 1024*254/960 = 260096/960, which integer division
    // truncates to 270 mm.
    case GLUT_SCREEN_WIDTH_MM: return Millimetres(ScreenCaps(HORZRES));
    case GLUT_SCREEN_HEIGHT_MM: return Millimetres(ScreenCaps(VERTRES));
    case GLUT_MENU_NUM_ITEMS: return int(GlutRequireMenu("glutGet").items.size());
    case GLUT_DISPLAY_MODE_POSSIBLE: return DisplayModePossible();
    case GLUT_INIT_WINDOW_X: return g.initX;
    case GLUT_INIT_WINDOW_Y: return g.initY;
    case GLUT_INIT_WINDOW_WIDTH: return g.initWidth;
    case GLUT_INIT_WINDOW_HEIGHT: return g.initHeight;
    case GLUT_INIT_DISPLAY_MODE: return int(g.initMode);
    // The time from the clock that glutInit starts, truncated to int.
    case GLUT_ELAPSED_TIME: return int(GlutClockNow());
    default: break;
  }
  const int format = WindowFormatQuery(what);
  if (format >= 0) return format;
  GlutWarning("glutGet: invalid parameter %d.", int(what));
  return -1;
}

int glutDeviceGet(GLenum what) {
  GlutRequireInit("glutDeviceGet");
  switch (what) {
    // The answers are fixed: a keyboard and a three-button mouse exist, and every other device
    // reports 0.
    case GLUT_HAS_KEYBOARD: case GLUT_HAS_MOUSE: return 1;
    case GLUT_NUM_MOUSE_BUTTONS: return 3;
    case GLUT_HAS_SPACEBALL: case GLUT_HAS_DIAL_AND_BUTTON_BOX: case GLUT_HAS_TABLET:
    case GLUT_NUM_SPACEBALL_BUTTONS: case GLUT_NUM_BUTTON_BOX_BUTTONS: case GLUT_NUM_DIALS:
    case GLUT_NUM_TABLET_BUTTONS: case GLUT_HAS_JOYSTICK: case GLUT_OWNS_JOYSTICK:
    case GLUT_JOYSTICK_BUTTONS: case GLUT_JOYSTICK_AXES: case GLUT_JOYSTICK_POLL_RATE:
      return 0;
    case GLUT_DEVICE_IGNORE_KEY_REPEAT: return Glut().ignoreKeyRepeat;
    case GLUT_DEVICE_KEY_REPEAT: return Glut().keyRepeat;
    default:
      GlutWarning("glutDeviceGet: invalid parameter %d.", int(what));
      return -1;
  }
}

int glutLayerGet(GLenum what) {
  GlutRequireInit("glutLayerGet");
  switch (what) {
    case GLUT_OVERLAY_POSSIBLE: case GLUT_HAS_OVERLAY: case GLUT_OVERLAY_DAMAGED:
      return 0;
    case GLUT_LAYER_IN_USE: return GLUT_NORMAL;
    case GLUT_TRANSPARENT_INDEX: return -1;
    // The normal layer counts as damaged while the current window has a redisplay pending.
    case GLUT_NORMAL_DAMAGED: return GlutRequireWindow("glutLayerGet").needsRedisplay;
    default:
      GlutWarning("glutLayerGet: invalid parameter %d.", int(what));
      return -1;
  }
}

int glutGetModifiers(void) {
  GlutRequireInit("glutGetModifiers");
  // A negative value marks that modifiers are not available now. The caller gets 0 after a
  // warning, never the negative value.
  if (Glut().modifiers < 0) {
    GlutWarning("glutGetModifiers: do not call outside core input callback.");
    return 0;
  }
  return Glut().modifiers;
}

// Whether the current window's context names the extension: a whole word of
// the extension string.
int glutExtensionSupported(const char *name) {
  GlutRequireWindow("glutExtensionSupported");
  // An empty name or one containing a space can never be a whole word of the list, so it answers 0
  // before GL is asked.
  if (name == nullptr || *name == '\0' || strchr(name, ' ') != nullptr) return 0;
  const char *list = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
  if (list == nullptr) return 0;
  const size_t length = strlen(name);
  // The search restarts one character after each hit so that later occurrences are also tried.
  // Example: for "GL_EXT_texture" in "GL_EXT_texture3D GL_EXT_texture", the first hit ends at '3'
  // and is rejected; the second is preceded by a space and ends at '\0', so the result is 1.
  for (const char *at = strstr(list, name); at != nullptr; at = strstr(at + 1, name)) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return 1;
  }
  return 0;
}

}  // extern "C"
