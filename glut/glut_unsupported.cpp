// What this desktop has not got: overlays, game mode, video resizing,
// spaceballs, dial and button boxes, tablets and joysticks. Each entry
// answers as GLUT does on a system without them: queries say "not here",
// callbacks are kept but never called, and asking for an overlay ends the
// program as GLUT ends it where none is possible.
#include "glut/glut_error.h"
#include "glut/glut_state.h"

extern "C" {

void glutEstablishOverlay(void) {
  // The window check comes first, so a call with no current window reports that fault rather than
  // the overlay failure.
  GlutRequireWindow("glutEstablishOverlay");
  GlutFatal("glutEstablishOverlay: overlay not possible.");
}

// Only checks for a current window: with no overlay, there is nothing to remove.
void glutRemoveOverlay(void) { GlutRequireWindow("glutRemoveOverlay"); }

void glutUseLayer(GLenum layer) {
  GlutRequireWindow("glutUseLayer");
  // Asking for the overlay layer is fatal because none can be established. Any value other than
  // GLUT_NORMAL or GLUT_OVERLAY only warns and leaves the normal layer in use.
  if (layer == GLUT_OVERLAY) GlutFatal("glutUseLayer: no overlay has been established.");
  if (layer != GLUT_NORMAL) GlutWarning("glutUseLayer: unknown layer %d.", int(layer));
}

void glutPostOverlayRedisplay(void) { GlutRequireWindow("glutPostOverlayRedisplay"); }

void glutPostWindowOverlayRedisplay(int win) {
  GlutRequireInit("glutPostWindowOverlayRedisplay");
  // Only warns for an id that names no live window. A live window needs nothing done, since it
  // never has an overlay.
  if (GlutFindWindow(win) == nullptr)
    GlutWarning("glutPostWindowOverlayRedisplay attempted on bogus window %d.", win);
}

void glutShowOverlay(void) { GlutRequireWindow("glutShowOverlay"); }
void glutHideOverlay(void) { GlutRequireWindow("glutHideOverlay"); }
void glutOverlayDisplayFunc(void (*)(void)) { GlutRequireWindow("glutOverlayDisplayFunc"); }

// Each device callback is checked against a current window and then dropped, so it is never stored
// or called.
void glutSpaceballMotionFunc(void (*)(int, int, int)) { GlutRequireWindow("glutSpaceballMotionFunc"); }
void glutSpaceballRotateFunc(void (*)(int, int, int)) { GlutRequireWindow("glutSpaceballRotateFunc"); }
void glutSpaceballButtonFunc(void (*)(int, int)) { GlutRequireWindow("glutSpaceballButtonFunc"); }
void glutButtonBoxFunc(void (*)(int, int)) { GlutRequireWindow("glutButtonBoxFunc"); }
void glutDialsFunc(void (*)(int, int)) { GlutRequireWindow("glutDialsFunc"); }
void glutTabletMotionFunc(void (*)(int, int)) { GlutRequireWindow("glutTabletMotionFunc"); }
void glutTabletButtonFunc(void (*)(int, int, int, int)) { GlutRequireWindow("glutTabletButtonFunc"); }
void glutJoystickFunc(void (*)(unsigned int, int, int, int), int) { GlutRequireWindow("glutJoystickFunc"); }
void glutForceJoystickFunc(void) { GlutRequireWindow("glutForceJoystickFunc"); }

int glutVideoResizeGet(GLenum param) {
  GlutRequireInit("glutVideoResizeGet");
  // Values outside the range from GLUT_VIDEO_RESIZE_POSSIBLE to GLUT_VIDEO_RESIZE_HEIGHT warn.
  // Valid or not, every query answers 0.
  if (param < GLUT_VIDEO_RESIZE_POSSIBLE || param > GLUT_VIDEO_RESIZE_HEIGHT)
    GlutWarning("glutVideoResizeGet: invalid parameter %d.", int(param));
  return 0;
}

void glutSetupVideoResizing(void) {
  GlutRequireInit("glutSetupVideoResizing");
  GlutWarning("glutSetupVideoResizing: video resizing not possible.");
}

void glutStopVideoResizing(void) { GlutRequireInit("glutStopVideoResizing"); }
void glutVideoResize(int, int, int, int) { GlutRequireInit("glutVideoResize"); }
void glutVideoPan(int, int, int, int) { GlutRequireInit("glutVideoPan"); }

void glutGameModeString(const char *string) {
  GlutRequireInit("glutGameModeString");
  // A null string is stored as empty. The std::string copy means the caller's buffer need not
  // outlive the call.
  Glut().gameModeString = string != nullptr ? string : "";
}

// No display mode can be taken over here: the program keeps its windows.
int glutEnterGameMode(void) {
  GlutRequireInit("glutEnterGameMode");
  GlutWarning("glutEnterGameMode: game mode not possible.");
  // 0 tells the program that no display change took place.
  return 0;
}

void glutLeaveGameMode(void) { GlutRequireInit("glutLeaveGameMode"); }

int glutGameModeGet(GLenum mode) {
  GlutRequireInit("glutGameModeGet");
  switch (mode) {
    // The flags report that game mode is neither active nor possible. The sizes and refresh rate
    // report -1, the same answer an unknown parameter gets after its warning.
    case GLUT_GAME_MODE_ACTIVE: case GLUT_GAME_MODE_POSSIBLE: case GLUT_GAME_MODE_DISPLAY_CHANGED:
      return 0;
    case GLUT_GAME_MODE_WIDTH: case GLUT_GAME_MODE_HEIGHT: case GLUT_GAME_MODE_PIXEL_DEPTH:
    case GLUT_GAME_MODE_REFRESH_RATE:
      return -1;
    default:
      GlutWarning("glutGameModeGet: invalid parameter %d.", int(mode));
      return -1;
  }
}

void glutIgnoreKeyRepeat(int ignore) {
  GlutRequireInit("glutIgnoreKeyRepeat");
  // Any nonzero argument is stored as 1.
  Glut().ignoreKeyRepeat = ignore != 0;
}

void glutSetKeyRepeat(int repeatMode) {
  GlutRequireInit("glutSetKeyRepeat");
  // A mode outside GLUT_KEY_REPEAT_OFF to GLUT_KEY_REPEAT_DEFAULT warns and leaves keyRepeat
  // unchanged.
  if (repeatMode < GLUT_KEY_REPEAT_OFF || repeatMode > GLUT_KEY_REPEAT_DEFAULT)
    return GlutWarning("glutSetKeyRepeat: invalid repeat mode %d.", repeatMode);
  Glut().keyRepeat = repeatMode;
}

void glutReportErrors(void) {
  GlutRequireInit("glutReportErrors");
  // At most 32 errors are read and reported, which bounds the loop even if glGetError keeps
  // returning errors. Any further errors stay queued.
  for (GLenum error = glGetError(), n = 0; error != GL_NO_ERROR && n < 32; error = glGetError(), n++)
    GlutWarning("GL error: %s", reinterpret_cast<const char *>(gluErrorString(error)));
}

}  // extern "C"
