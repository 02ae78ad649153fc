/* Calls GLUT's entries in an order and with arguments drawn from a seed:
   bad ids, sizes, buttons, fonts, characters and strings among good ones,
   before the main loop and from its callbacks. Calls that GLUT makes fatal
   by design (no current window or menu) are kept from happening by making
   one first. Every call must answer, warn or do nothing: the run ends
   through the frame limit with status 0.
     glut_sweep SEED STEPS */
#include <GL/glut.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

/* The generator's state, set once in main from the first argument and advanced by every draw. */
static unsigned int seed;
/* The number of steps run by main and by the idle callback; display gets a quarter of it and
   timers half. */
static int stepsPerCall;

/* One linear congruential step, taken modulo 2^32 through unsigned wraparound, with the 8 least
   random low bits dropped. From seed 1 the state becomes 1103527590, and 4310654 is returned. */
static unsigned int Next(void) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 8;
}

/* Draws a number in 0..count-1, so count must be positive. The 4310654 above gives Pick(40) = 14,
   which is the first step for seed 1. */
static int Pick(int count) { return (int)(Next() % (unsigned)count); }

/* Edge values for ids, buttons, characters and items: negatives, zero, small counts, byte limits
   and the int extremes. */
static int Value(void) {
  static const int kValues[] = {-1, 0, 1, 2, 3, 4, 7, 8, 16, 33, 255, 256, 1000, INT_MIN, INT_MAX};
  return kValues[Pick(sizeof kValues / sizeof kValues[0])];
}

/* Sizes good and bad; none huge, which would only make the run slow. */
static int Size(void) {
  static const int kBad[] = {-1, 0, INT_MIN};
  /* One draw in four is bad (-1, 0 or INT_MIN); the others fall in 1 to 40. */
  return Pick(4) == 0 ? kBad[Pick(3)] : 1 + Pick(40);
}

static void *Font(void) {
  static int notAFont;
  /* Every built-in font, plus NULL and the address of an int that is no font. */
  void *const kFonts[] = {GLUT_BITMAP_8_BY_13, GLUT_BITMAP_9_BY_15, GLUT_BITMAP_TIMES_ROMAN_10,
                          GLUT_BITMAP_TIMES_ROMAN_24, GLUT_BITMAP_HELVETICA_10,
                          GLUT_BITMAP_HELVETICA_12, GLUT_BITMAP_HELVETICA_18, GLUT_STROKE_ROMAN,
                          GLUT_STROKE_MONO_ROMAN, NULL, &notAFont};
  return kFonts[Pick(sizeof kFonts / sizeof kFonts[0])];
}

static const char *Text(void) {
  static const char *const kTexts[] = {NULL, "", "Label", "a longer label with spaces", "\xff\x01"};
  return kTexts[Pick(sizeof kTexts / sizeof kTexts[0])];
}

static void Steps(int count);
static void Display(void) {
  glClear(GL_COLOR_BUFFER_BIT);
  /* Runs a quarter of the steps inside the display callback, so entries are also called while GLUT
     is redisplaying. */
  Steps(stepsPerCall / 4);
  /* A step may have destroyed the current window, so swapping is done only while one is current. */
  if (glutGetWindow() != 0) glutSwapBuffers();
}
static void Reshape(int w, int h) { glViewport(0, 0, w, h); }
/* The input, menu and timer callbacks run steps as well, so entries are called from inside each of
   them. */
static void Keyboard(unsigned char k, int x, int y) { Steps(2); }
static void Mouse(int b, int s, int x, int y) { Steps(2); }
static void Idle(void) { Steps(stepsPerCall); }
static void Timer(int value) { Steps(stepsPerCall / 2); }
static void Choose(int value) { Steps(2); }
static void MenuStatus(int status, int x, int y) {}

/* Counts the windows and sub-windows made so far. It never goes down when one is destroyed, so ids
   1..windows may include dead ones. */
static int windows;

/* A current window, made when there is none; false once enough were made. */
static int EnsureWindow(void) {
  /* Returns 1 once a window is current, reusing or making one when none is. */
  if (glutGetWindow() != 0) return 1;
  if (windows >= 6) {
    /* From 6 windows on, it first tries an id in 1..windows. A destroyed id only warns and leaves
       no window current. */
    glutSetWindow(1 + Pick(windows));
    if (glutGetWindow() != 0) return 1;
  }
  /* No more windows are made once there are 12, and the caller then skips its step. */
  if (windows >= 12) return 0;
  glutInitWindowSize(8 + Pick(24), 8 + Pick(24));
  glutInitDisplayMode(GLUT_RGB | (Pick(2) ? GLUT_DOUBLE : GLUT_SINGLE) | (Pick(2) ? GLUT_DEPTH : 0));
  glutCreateWindow(Text());
  windows++;
  /* A new window needs a display callback before the main loop redisplays it. */
  glutDisplayFunc(Display);
  return 1;
}

static void EnsureMenu(void) {
  /* Menu calls with no current menu are fatal, so one is made first. */
  if (glutGetMenu() == 0) glutCreateMenu(Choose);
}

static void Step(void) {
  const int what = Pick(40);
  /* Cases 0 to 19 and 37 need a current window, and 20 to 27 a current menu. */
  if ((what < 20 || what == 37) && !EnsureWindow()) return;
  if (what >= 20 && what < 28) EnsureMenu();
  switch (what) {
    case 0: glutPostRedisplay(); break;
    case 1: glutPositionWindow(Value(), Value()); break;
    case 2: glutReshapeWindow(Size(), Size()); break;
    case 3: glutPopWindow(); break;
    case 4: glutPushWindow(); break;
    case 5: glutHideWindow(); break;
    case 6: glutShowWindow(); break;
    case 7: glutSetWindowTitle(Text()); break;
    case 8: EnsureMenu(); glutAttachMenu(Value()); break;
    case 9: glutDetachMenu(Value()); break;
    case 10: glutSetColor(Value(), 0.5f, 2.0f, -1.0f); break;
    case 11: glutGet((GLenum)(Pick(2) ? 100 + Pick(30) : Value())); break;
    case 12: glutKeyboardFunc(Pick(2) ? Keyboard : NULL); break;
    case 13: glutMouseFunc(Pick(2) ? Mouse : NULL); break;
    case 14: glutReshapeFunc(Pick(2) ? Reshape : NULL); break;
    case 15:
      if (windows < 12) {
        /* Makes a sub-window of the current window at offsets from Value() % 64, which lie in
           -63..63. */
        glutCreateSubWindow(glutGetWindow(), Value() % 64, Value() % 64, 1 + Pick(40), 1 + Pick(40));
        windows++;
        glutDisplayFunc(Display);
      }
      break;
    case 16: glutBitmapCharacter(Font(), Value()); break;
    case 17: glutStrokeCharacter(Font(), Value()); break;
    /* Shrinks the window back at once, so a full-screen request does not leave later frames large. */
    case 18: glutFullScreen(); glutReshapeWindow(16, 16); break;
    case 19: glutExtensionSupported(Text()); break;
    case 20: glutAddMenuEntry(Text(), Value()); break;
    case 21: glutAddSubMenu(Text(), Value()); break;
    case 22: glutChangeToMenuEntry(Value(), Text(), Value()); break;
    case 23: glutChangeToSubMenu(Value(), Text(), Value()); break;
    case 24: glutRemoveMenuItem(Value()); break;
    case 25: glutGet(GLUT_MENU_NUM_ITEMS); break;
    case 26: glutCreateMenu(Pick(2) ? Choose : NULL); break;
    /* Destroys the menu only one time in four, so menus last long enough to be used. */
    case 27: if (Pick(4) == 0) glutDestroyMenu(glutGetMenu()); break;
    case 28: glutSetWindow(Value()); break;
    case 29: glutSetMenu(Value()); break;
    /* Destroys a window only one time in four; the id may be bogus or negative. */
    case 30: if (Pick(4) == 0) glutDestroyWindow(Value() % 10); break;
    case 31: glutPostWindowRedisplay(Value()); break;
    case 32: glutTimerFunc((unsigned)Pick(100), Timer, Value()); break;
    case 33: glutIdleFunc(Pick(3) ? Idle : NULL); break;
    case 34: glutBitmapLength(Font(), (const unsigned char *)Text()); break;
    case 35: glutStrokeLength(Font(), (const unsigned char *)Text()); break;
    case 36: glutDeviceGet((GLenum)(Pick(2) ? 600 + Pick(20) : Value())); break;
    case 37: glutLayerGet((GLenum)(Pick(2) ? 800 + Pick(8) : Value())); break;
    case 38: glutInitDisplayString(Pick(2) ? "rgba double depth>=8 stencil~4 samples<=4" : Text()); break;
    case 39: glutMenuStatusFunc(Pick(2) ? MenuStatus : NULL); break;
  }
}

static void Steps(int count) {
  for (int i = 0; i < count; i++) Step();
}

int main(int argc, char **argv) {
  glutInit(&argc, argv);
  /* The seed defaults to 1 and the steps per call to 20; the test passes 30. */
  seed = argc > 1 ? (unsigned)strtoul(argv[1], NULL, 10) : 1u;
  stepsPerCall = argc > 2 ? atoi(argv[2]) : 20;
  /* The test checks that stdout starts with this line. */
  printf("seed %u\n", seed);
  Steps(stepsPerCall);
  /* The main loop needs a window. If EnsureWindow gives up, one more is made regardless of the
     count. */
  if (!EnsureWindow()) {
    glutCreateWindow("last");
    glutDisplayFunc(Display);
  }
  /* The idle callback keeps running steps on every pass until the frame limit ends the run. */
  glutIdleFunc(Idle);
  glutMainLoop();
  return 0;
}
