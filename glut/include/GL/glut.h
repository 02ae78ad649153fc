/* The OpenGL Utility Toolkit as VLX offers it: the GLUT API (version 4,
   GLUT 3.7's) over the platform's desktop and the OpenGL loader. Programs
   written for GLUT include this header, link libvlxglut, libvlxgl,
   libvlxplatform and the system's GLU, and run unchanged (see glut/README.md
   for the environment variables that keep their frames and drive their
   input). */
#ifndef VLX_GLUT_H
#define VLX_GLUT_H

#include <GL/gl.h>
#include <GL/glu.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
/* With GCC the declarations are given default visibility, so the functions and font objects stay
   exported from libvlxglut even when the rest of the library is built with hidden visibility. */
#define GLUTAPI extern __attribute__((visibility("default")))
#else
/* Other compilers get a plain extern declaration and leave symbol export to their own defaults. */
#define GLUTAPI extern
#endif
#define GLUTCALLBACK

#define GLUT_API_VERSION 4
#define GLUT_XLIB_IMPLEMENTATION 13

/* Display mode bits. */
#define GLUT_RGB 0
/* GLUT_RGBA has the same value as GLUT_RGB, so the two requests cannot be told apart; an alpha
   channel comes only from the GLUT_ALPHA bit. */
#define GLUT_RGBA GLUT_RGB
#define GLUT_INDEX 1
/* GLUT_SINGLE is 0, so single buffering is what a mode without GLUT_DOUBLE gets, and OR-ing it in
   changes nothing; GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH is 0 | 2 | 16 = 18. */
#define GLUT_SINGLE 0
#define GLUT_DOUBLE 2
#define GLUT_ACCUM 4
#define GLUT_ALPHA 8
#define GLUT_DEPTH 16
#define GLUT_STENCIL 32
#define GLUT_MULTISAMPLE 128
#define GLUT_STEREO 256
#define GLUT_LUMINANCE 512

/* Mouse buttons and their states. */
#define GLUT_LEFT_BUTTON 0
#define GLUT_MIDDLE_BUTTON 1
#define GLUT_RIGHT_BUTTON 2
/* GLUT_DOWN and GLUT_UP are the state argument of the mouse callback, alongside one of the three
   button numbers above. */
#define GLUT_DOWN 0
#define GLUT_UP 1

/* Special keys. */
#define GLUT_KEY_F1 1
/* F1 to F12 are numbered 1 to 12, so key - GLUT_KEY_F1 + 1 gives the function key's number; these
   codes reach the special-key callbacks, not the keyboard callbacks that get characters. */
#define GLUT_KEY_F2 2
#define GLUT_KEY_F3 3
#define GLUT_KEY_F4 4
#define GLUT_KEY_F5 5
#define GLUT_KEY_F6 6
#define GLUT_KEY_F7 7
#define GLUT_KEY_F8 8
#define GLUT_KEY_F9 9
#define GLUT_KEY_F10 10
#define GLUT_KEY_F11 11
#define GLUT_KEY_F12 12
/* Arrow and navigation keys start at 100, above the function keys, so no special key code is
   shared by two keys. */
#define GLUT_KEY_LEFT 100
#define GLUT_KEY_UP 101
#define GLUT_KEY_RIGHT 102
#define GLUT_KEY_DOWN 103
#define GLUT_KEY_PAGE_UP 104
#define GLUT_KEY_PAGE_DOWN 105
#define GLUT_KEY_HOME 106
#define GLUT_KEY_END 107
#define GLUT_KEY_INSERT 108

/* Entry, menu usage and visibility states. */
#define GLUT_LEFT 0
/* GLUT_LEFT is an entry state and shares the value 0 with GLUT_LEFT_BUTTON; the two go to
   different callbacks and are not interchangeable. */
#define GLUT_ENTERED 1
#define GLUT_MENU_NOT_IN_USE 0
#define GLUT_MENU_IN_USE 1
/* These two states are what the main loop passes to the visibility callback when a window is shown
   or hidden. */
#define GLUT_NOT_VISIBLE 0
#define GLUT_VISIBLE 1

/* Window status. */
#define GLUT_HIDDEN 0
/* The window-status callback gets one of these four; GLUT_HIDDEN has the same value as
   GLUT_NOT_VISIBLE. */
#define GLUT_FULLY_RETAINED 1
#define GLUT_PARTIALLY_RETAINED 2
#define GLUT_FULLY_COVERED 3

/* Colour-index components. */
#define GLUT_RED 0
/* The component argument of glutGetColor picks one of these three. */
#define GLUT_GREEN 1
#define GLUT_BLUE 2

/* Layers. */
#define GLUT_NORMAL 0
/* glutUseLayer takes one of these two layer values. */
#define GLUT_OVERLAY 1

/* Fonts: the addresses of these objects name them. */
GLUTAPI void *glutStrokeRoman;
GLUTAPI void *glutStrokeMonoRoman;
GLUTAPI void *glutBitmap9By15;
GLUTAPI void *glutBitmap8By13;
GLUTAPI void *glutBitmapTimesRoman10;
GLUTAPI void *glutBitmapTimesRoman24;
GLUTAPI void *glutBitmapHelvetica10;
GLUTAPI void *glutBitmapHelvetica12;
GLUTAPI void *glutBitmapHelvetica18;
/* Each macro is the address of the exported object, not the pointer stored in it, so the same font
   is named by the same address in every module that includes this header. */
#define GLUT_STROKE_ROMAN ((void *)&glutStrokeRoman)
#define GLUT_STROKE_MONO_ROMAN ((void *)&glutStrokeMonoRoman)
#define GLUT_BITMAP_9_BY_15 ((void *)&glutBitmap9By15)
#define GLUT_BITMAP_8_BY_13 ((void *)&glutBitmap8By13)
#define GLUT_BITMAP_TIMES_ROMAN_10 ((void *)&glutBitmapTimesRoman10)
#define GLUT_BITMAP_TIMES_ROMAN_24 ((void *)&glutBitmapTimesRoman24)
#define GLUT_BITMAP_HELVETICA_10 ((void *)&glutBitmapHelvetica10)
#define GLUT_BITMAP_HELVETICA_12 ((void *)&glutBitmapHelvetica12)
#define GLUT_BITMAP_HELVETICA_18 ((void *)&glutBitmapHelvetica18)

/* glutGet. */
#define GLUT_WINDOW_X 100
#define GLUT_WINDOW_Y 101
#define GLUT_WINDOW_WIDTH 102
#define GLUT_WINDOW_HEIGHT 103
#define GLUT_WINDOW_BUFFER_SIZE 104
#define GLUT_WINDOW_STENCIL_SIZE 105
#define GLUT_WINDOW_DEPTH_SIZE 106
#define GLUT_WINDOW_RED_SIZE 107
#define GLUT_WINDOW_GREEN_SIZE 108
#define GLUT_WINDOW_BLUE_SIZE 109
#define GLUT_WINDOW_ALPHA_SIZE 110
#define GLUT_WINDOW_ACCUM_RED_SIZE 111
#define GLUT_WINDOW_ACCUM_GREEN_SIZE 112
#define GLUT_WINDOW_ACCUM_BLUE_SIZE 113
#define GLUT_WINDOW_ACCUM_ALPHA_SIZE 114
#define GLUT_WINDOW_DOUBLEBUFFER 115
#define GLUT_WINDOW_RGBA 116
#define GLUT_WINDOW_PARENT 117
#define GLUT_WINDOW_NUM_CHILDREN 118
#define GLUT_WINDOW_COLORMAP_SIZE 119
#define GLUT_WINDOW_NUM_SAMPLES 120
#define GLUT_WINDOW_STEREO 121
#define GLUT_WINDOW_CURSOR 122
/* GLUT_WINDOW_FORMAT_ID is the last of the window queries. */
#define GLUT_WINDOW_FORMAT_ID 123
#define GLUT_SCREEN_WIDTH 200
#define GLUT_SCREEN_HEIGHT 201
#define GLUT_SCREEN_WIDTH_MM 202
#define GLUT_SCREEN_HEIGHT_MM 203
#define GLUT_MENU_NUM_ITEMS 300
#define GLUT_DISPLAY_MODE_POSSIBLE 400
#define GLUT_INIT_WINDOW_X 500
#define GLUT_INIT_WINDOW_Y 501
#define GLUT_INIT_WINDOW_WIDTH 502
#define GLUT_INIT_WINDOW_HEIGHT 503
#define GLUT_INIT_DISPLAY_MODE 504
/* GLUT_ELAPSED_TIME stands alone in the 7xx range. */
#define GLUT_ELAPSED_TIME 700

/* glutDeviceGet. */
#define GLUT_HAS_KEYBOARD 600
#define GLUT_HAS_MOUSE 601
#define GLUT_HAS_SPACEBALL 602
#define GLUT_HAS_DIAL_AND_BUTTON_BOX 603
#define GLUT_HAS_TABLET 604
#define GLUT_NUM_MOUSE_BUTTONS 605
#define GLUT_NUM_SPACEBALL_BUTTONS 606
#define GLUT_NUM_BUTTON_BOX_BUTTONS 607
#define GLUT_NUM_DIALS 608
#define GLUT_NUM_TABLET_BUTTONS 609
/* The two key-repeat queries sit among the device queries and are asked through glutDeviceGet, not
   glutGet. */
#define GLUT_DEVICE_IGNORE_KEY_REPEAT 610
#define GLUT_DEVICE_KEY_REPEAT 611
#define GLUT_HAS_JOYSTICK 612
#define GLUT_OWNS_JOYSTICK 613
#define GLUT_JOYSTICK_BUTTONS 614
#define GLUT_JOYSTICK_AXES 615
#define GLUT_JOYSTICK_POLL_RATE 616

/* glutLayerGet. */
#define GLUT_OVERLAY_POSSIBLE 800
#define GLUT_LAYER_IN_USE 801
#define GLUT_HAS_OVERLAY 802
#define GLUT_TRANSPARENT_INDEX 803
#define GLUT_NORMAL_DAMAGED 804
#define GLUT_OVERLAY_DAMAGED 805

/* glutVideoResizeGet. */
#define GLUT_VIDEO_RESIZE_POSSIBLE 900
#define GLUT_VIDEO_RESIZE_IN_USE 901
#define GLUT_VIDEO_RESIZE_X_DELTA 902
#define GLUT_VIDEO_RESIZE_Y_DELTA 903
#define GLUT_VIDEO_RESIZE_WIDTH_DELTA 904
#define GLUT_VIDEO_RESIZE_HEIGHT_DELTA 905
#define GLUT_VIDEO_RESIZE_X 906
#define GLUT_VIDEO_RESIZE_Y 907
#define GLUT_VIDEO_RESIZE_WIDTH 908
#define GLUT_VIDEO_RESIZE_HEIGHT 909

/* glutGetModifiers. */
#define GLUT_ACTIVE_SHIFT 1
#define GLUT_ACTIVE_CTRL 2
#define GLUT_ACTIVE_ALT 4

/* glutSetCursor. */
#define GLUT_CURSOR_RIGHT_ARROW 0
#define GLUT_CURSOR_LEFT_ARROW 1
#define GLUT_CURSOR_INFO 2
#define GLUT_CURSOR_DESTROY 3
#define GLUT_CURSOR_HELP 4
#define GLUT_CURSOR_CYCLE 5
#define GLUT_CURSOR_SPRAY 6
#define GLUT_CURSOR_WAIT 7
#define GLUT_CURSOR_TEXT 8
#define GLUT_CURSOR_CROSSHAIR 9
#define GLUT_CURSOR_UP_DOWN 10
#define GLUT_CURSOR_LEFT_RIGHT 11
#define GLUT_CURSOR_TOP_SIDE 12
#define GLUT_CURSOR_BOTTOM_SIDE 13
#define GLUT_CURSOR_LEFT_SIDE 14
#define GLUT_CURSOR_RIGHT_SIDE 15
#define GLUT_CURSOR_TOP_LEFT_CORNER 16
#define GLUT_CURSOR_TOP_RIGHT_CORNER 17
#define GLUT_CURSOR_BOTTOM_RIGHT_CORNER 18
#define GLUT_CURSOR_BOTTOM_LEFT_CORNER 19
#define GLUT_CURSOR_INHERIT 100
#define GLUT_CURSOR_NONE 101
#define GLUT_CURSOR_FULL_CROSSHAIR 102

/* Key repeat. */
#define GLUT_KEY_REPEAT_OFF 0
#define GLUT_KEY_REPEAT_ON 1
#define GLUT_KEY_REPEAT_DEFAULT 2

/* Joystick buttons. */
#define GLUT_JOYSTICK_BUTTON_A 1
#define GLUT_JOYSTICK_BUTTON_B 2
#define GLUT_JOYSTICK_BUTTON_C 4
#define GLUT_JOYSTICK_BUTTON_D 8

/* glutGameModeGet. */
#define GLUT_GAME_MODE_ACTIVE 0
#define GLUT_GAME_MODE_POSSIBLE 1
#define GLUT_GAME_MODE_WIDTH 2
#define GLUT_GAME_MODE_HEIGHT 3
#define GLUT_GAME_MODE_PIXEL_DEPTH 4
#define GLUT_GAME_MODE_REFRESH_RATE 5
#define GLUT_GAME_MODE_DISPLAY_CHANGED 6

/* Initialisation. */
GLUTAPI void glutInit(int *argcp, char **argv);
GLUTAPI void glutInitDisplayMode(unsigned int mode);
GLUTAPI void glutInitDisplayString(const char *string);
GLUTAPI void glutInitWindowPosition(int x, int y);
GLUTAPI void glutInitWindowSize(int width, int height);
/* The main loop carries out pending window changes between callbacks and then calls the reshape,
   visibility and window-status callbacks. */
GLUTAPI void glutMainLoop(void);

/* Windows. */
GLUTAPI int glutCreateWindow(const char *title);
GLUTAPI int glutCreateSubWindow(int win, int x, int y, int width, int height);
/* Destroying a window also destroys its sub-windows and releases their rendering contexts. */
GLUTAPI void glutDestroyWindow(int win);
/* glutPostRedisplay marks the current window, while glutPostWindowRedisplay marks the window with
   the given id. */
GLUTAPI void glutPostRedisplay(void);
GLUTAPI void glutPostWindowRedisplay(int win);
GLUTAPI void glutSwapBuffers(void);
/* The functions here that take no window id act on the window that glutSetWindow made current. */
GLUTAPI int glutGetWindow(void);
GLUTAPI void glutSetWindow(int win);
GLUTAPI void glutSetWindowTitle(const char *title);
GLUTAPI void glutSetIconTitle(const char *title);
/* Position, size, stacking, show and hide requests are recorded, not applied at once; the main
   loop applies them before the reshape and visibility callbacks run. */
GLUTAPI void glutPositionWindow(int x, int y);
GLUTAPI void glutReshapeWindow(int width, int height);
GLUTAPI void glutPopWindow(void);
GLUTAPI void glutPushWindow(void);
GLUTAPI void glutIconifyWindow(void);
GLUTAPI void glutShowWindow(void);
GLUTAPI void glutHideWindow(void);
GLUTAPI void glutFullScreen(void);
GLUTAPI void glutSetCursor(int cursor);
GLUTAPI void glutWarpPointer(int x, int y);

/* Overlays. */
GLUTAPI void glutEstablishOverlay(void);
GLUTAPI void glutRemoveOverlay(void);
GLUTAPI void glutUseLayer(GLenum layer);
GLUTAPI void glutPostOverlayRedisplay(void);
GLUTAPI void glutPostWindowOverlayRedisplay(int win);
GLUTAPI void glutShowOverlay(void);
GLUTAPI void glutHideOverlay(void);

/* Menus. */
GLUTAPI int glutCreateMenu(void (*func)(int value));
GLUTAPI void glutDestroyMenu(int menu);
GLUTAPI int glutGetMenu(void);
GLUTAPI void glutSetMenu(int menu);
GLUTAPI void glutAddMenuEntry(const char *label, int value);
GLUTAPI void glutAddSubMenu(const char *label, int submenu);
GLUTAPI void glutChangeToMenuEntry(int item, const char *label, int value);
GLUTAPI void glutChangeToSubMenu(int item, const char *label, int submenu);
GLUTAPI void glutRemoveMenuItem(int item);
/* A menu is attached to and detached from one of the mouse button numbers. */
GLUTAPI void glutAttachMenu(int button);
GLUTAPI void glutDetachMenu(int button);

/* Callbacks. */
GLUTAPI void glutDisplayFunc(void (*func)(void));
GLUTAPI void glutReshapeFunc(void (*func)(int width, int height));
GLUTAPI void glutKeyboardFunc(void (*func)(unsigned char key, int x, int y));
GLUTAPI void glutKeyboardUpFunc(void (*func)(unsigned char key, int x, int y));
GLUTAPI void glutMouseFunc(void (*func)(int button, int state, int x, int y));
GLUTAPI void glutMotionFunc(void (*func)(int x, int y));
GLUTAPI void glutPassiveMotionFunc(void (*func)(int x, int y));
GLUTAPI void glutEntryFunc(void (*func)(int state));
GLUTAPI void glutVisibilityFunc(void (*func)(int state));
GLUTAPI void glutWindowStatusFunc(void (*func)(int state));
GLUTAPI void glutIdleFunc(void (*func)(void));
/* The timer callback is called with the value given here, which lets one function tell several
   timers apart. */
GLUTAPI void glutTimerFunc(unsigned int millis, void (*func)(int value), int value);
GLUTAPI void glutMenuStateFunc(void (*func)(int state));
GLUTAPI void glutMenuStatusFunc(void (*func)(int status, int x, int y));
GLUTAPI void glutSpecialFunc(void (*func)(int key, int x, int y));
GLUTAPI void glutSpecialUpFunc(void (*func)(int key, int x, int y));
GLUTAPI void glutSpaceballMotionFunc(void (*func)(int x, int y, int z));
GLUTAPI void glutSpaceballRotateFunc(void (*func)(int x, int y, int z));
GLUTAPI void glutSpaceballButtonFunc(void (*func)(int button, int state));
GLUTAPI void glutButtonBoxFunc(void (*func)(int button, int state));
GLUTAPI void glutDialsFunc(void (*func)(int dial, int value));
GLUTAPI void glutTabletMotionFunc(void (*func)(int x, int y));
GLUTAPI void glutTabletButtonFunc(void (*func)(int button, int state, int x, int y));
GLUTAPI void glutOverlayDisplayFunc(void (*func)(void));
/* Unlike the other setters, the joystick setter also takes a poll interval. */
GLUTAPI void glutJoystickFunc(void (*func)(unsigned int buttons, int x, int y, int z),
                              int pollInterval);

/* Colour index maps. */
GLUTAPI void glutSetColor(int index, GLfloat red, GLfloat green, GLfloat blue);
GLUTAPI GLfloat glutGetColor(int index, int component);
GLUTAPI void glutCopyColormap(int win);

/* State. */
GLUTAPI int glutGet(GLenum what);
GLUTAPI int glutDeviceGet(GLenum what);
GLUTAPI int glutExtensionSupported(const char *name);
GLUTAPI int glutGetModifiers(void);
GLUTAPI int glutLayerGet(GLenum what);

/* Fonts. */
GLUTAPI void glutBitmapCharacter(void *font, int character);
GLUTAPI int glutBitmapWidth(void *font, int character);
GLUTAPI int glutBitmapLength(void *font, const unsigned char *string);
GLUTAPI void glutStrokeCharacter(void *font, int character);
GLUTAPI int glutStrokeWidth(void *font, int character);
GLUTAPI int glutStrokeLength(void *font, const unsigned char *string);

/* Shapes. */
GLUTAPI void glutWireSphere(GLdouble radius, GLint slices, GLint stacks);
GLUTAPI void glutSolidSphere(GLdouble radius, GLint slices, GLint stacks);
GLUTAPI void glutWireCone(GLdouble base, GLdouble height, GLint slices, GLint stacks);
GLUTAPI void glutSolidCone(GLdouble base, GLdouble height, GLint slices, GLint stacks);
GLUTAPI void glutWireCube(GLdouble size);
GLUTAPI void glutSolidCube(GLdouble size);
GLUTAPI void glutWireTorus(GLdouble innerRadius, GLdouble outerRadius, GLint sides, GLint rings);
GLUTAPI void glutSolidTorus(GLdouble innerRadius, GLdouble outerRadius, GLint sides, GLint rings);
GLUTAPI void glutWireDodecahedron(void);
GLUTAPI void glutSolidDodecahedron(void);
GLUTAPI void glutWireTeapot(GLdouble size);
GLUTAPI void glutSolidTeapot(GLdouble size);
GLUTAPI void glutWireOctahedron(void);
GLUTAPI void glutSolidOctahedron(void);
GLUTAPI void glutWireTetrahedron(void);
GLUTAPI void glutSolidTetrahedron(void);
GLUTAPI void glutWireIcosahedron(void);
GLUTAPI void glutSolidIcosahedron(void);

/* Video resizing. */
GLUTAPI int glutVideoResizeGet(GLenum param);
GLUTAPI void glutSetupVideoResizing(void);
GLUTAPI void glutStopVideoResizing(void);
GLUTAPI void glutVideoResize(int x, int y, int width, int height);
GLUTAPI void glutVideoPan(int x, int y, int width, int height);

/* Debugging, keys and the joystick. */
GLUTAPI void glutReportErrors(void);
GLUTAPI void glutIgnoreKeyRepeat(int ignore);
GLUTAPI void glutSetKeyRepeat(int repeatMode);
GLUTAPI void glutForceJoystickFunc(void);

/* Game mode. */
GLUTAPI void glutGameModeString(const char *string);
GLUTAPI int glutEnterGameMode(void);
GLUTAPI void glutLeaveGameMode(void);
GLUTAPI int glutGameModeGet(GLenum mode);

#ifdef __cplusplus
}
#endif

#endif /* VLX_GLUT_H */
