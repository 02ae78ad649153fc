/* Prints every callback it hears, with its arguments, the time and the
   current window (and menu), so the test can hold the main loop to GLUT's
   order: the first reshape, visibility and display, timers earliest first,
   input with its modifiers, menus, what a window manager does, and exit
   from a callback. */
#include <GL/glut.h>
#include <stdio.h>
#include <stdlib.h>

/* The two menus' ids, which let Menu tell from the current menu which one made the choice. */
static int menuTop, menuMore;

static void Say(const char *what) {
  /* Each line starts with the milliseconds since glutInit and the current window id. */
  printf("t=%d win=%d %s\n", glutGet(GLUT_ELAPSED_TIME), glutGetWindow(), what);
}

static void Display(void) {
  char line[160];
  /* glutGetModifiers is called here outside an input callback, which gives the warning the test
     looks for and answers 0. */
  snprintf(line, sizeof line, "display %dx%d at %d,%d modifiers %d", glutGet(GLUT_WINDOW_WIDTH),
           glutGet(GLUT_WINDOW_HEIGHT), glutGet(GLUT_WINDOW_X), glutGet(GLUT_WINDOW_Y),
           glutGetModifiers());
  Say(line);
  glClear(GL_COLOR_BUFFER_BIT);
  glutSwapBuffers();
}

static void Reshape(int w, int h) {
  char line[64];
  snprintf(line, sizeof line, "reshape %d %d", w, h);
  Say(line);
  glViewport(0, 0, w, h);
}

static void Key(const char *name, int key, int x, int y) {
  char line[96];
  snprintf(line, sizeof line, "%s %d at %d,%d modifiers %d", name, key, x, y, glutGetModifiers());
  Say(line);
}

/* A 'q' ends the program from inside a callback, and the frames kept up to then remain. */
static void Keyboard(unsigned char key, int x, int y) {
  Key("keyboard", key, x, y);
  if (key == 'q') {
    Say("exit");
    exit(0);
  }
}
static void KeyboardUp(unsigned char key, int x, int y) { Key("keyboard up", key, x, y); }
static void Special(int key, int x, int y) { Key("special", key, x, y); }
static void SpecialUp(int key, int x, int y) { Key("special up", key, x, y); }

static void Mouse(int button, int state, int x, int y) {
  char line[96];
  snprintf(line, sizeof line, "mouse %d %d at %d,%d modifiers %d", button, state, x, y,
           glutGetModifiers());
  Say(line);
}

static void Motion(int x, int y) {
  char line[64];
  snprintf(line, sizeof line, "motion %d,%d", x, y);
  Say(line);
}

static void Passive(int x, int y) {
  char line[64];
  snprintf(line, sizeof line, "passive %d,%d", x, y);
  Say(line);
}

static void Entry(int state) { Say(state == GLUT_ENTERED ? "entry entered" : "entry left"); }
static void Visibility(int state) { Say(state == GLUT_VISIBLE ? "visible" : "not visible"); }

static void Status(int state) {
  char line[64];
  snprintf(line, sizeof line, "window status %d", state);
  Say(line);
}

static void MenuStatus(int status, int x, int y) {
  char line[64];
  snprintf(line, sizeof line, "menu status %d at %d,%d", status, x, y);
  Say(line);
}

static void Menu(int value) {
  char line[64];
  /* While this callback runs, the current menu is the one whose item was chosen. */
  snprintf(line, sizeof line, "menu %s value %d", glutGetMenu() == menuMore ? "more" : "top", value);
  Say(line);
}

static void Timer(int value) {
  char line[32];
  snprintf(line, sizeof line, "timer %d", value);
  Say(line);
  /* Timer 3 is due first, at 20 ms. It sets timer 4 with no delay from inside a timer callback. */
  if (value == 3) glutTimerFunc(0, Timer, 4);
}

int main(int argc, char **argv) {
  /* glutInit removes the options it knows from argc and argv, so the count and arguments printed
     next are what is left. */
  glutInit(&argc, argv);
  /* What -geometry made of the initial place, and the arguments GLUT left. */
  printf("glutInit left %d arguments; initial window %d,%d %dx%d\n", argc,
         glutGet(GLUT_INIT_WINDOW_X), glutGet(GLUT_INIT_WINDOW_Y), glutGet(GLUT_INIT_WINDOW_WIDTH),
         glutGet(GLUT_INIT_WINDOW_HEIGHT));
  for (int i = 1; i < argc; i++) printf("argument %s\n", argv[i]);
  /* These calls replace what -geometry set, and the next line prints the new initial values. */
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowPosition(10, 20);
  glutInitWindowSize(48, 32);
  printf("init %d,%d %dx%d mode %d possible %d\n", glutGet(GLUT_INIT_WINDOW_X),
         glutGet(GLUT_INIT_WINDOW_Y), glutGet(GLUT_INIT_WINDOW_WIDTH),
         glutGet(GLUT_INIT_WINDOW_HEIGHT), glutGet(GLUT_INIT_DISPLAY_MODE),
         glutGet(GLUT_DISPLAY_MODE_POSSIBLE));
  /* The first window gets id 1 and becomes current, and the queries below ask about it. */
  const int window = glutCreateWindow("echo");
  printf("window %d double %d rgba %d depth %d screen %dx%d\n", window,
         glutGet(GLUT_WINDOW_DOUBLEBUFFER), glutGet(GLUT_WINDOW_RGBA),
         glutGet(GLUT_WINDOW_DEPTH_SIZE) > 0, glutGet(GLUT_SCREEN_WIDTH),
         glutGet(GLUT_SCREEN_HEIGHT));
  /* GLU's own GL calls reach this window's context, through the loader. */
  GLdouble projection[16];
  glMatrixMode(GL_PROJECTION);
  /* gluOrtho2D(0, 10, 0, 20) puts 2/10 and 2/20 on the diagonal, so 0.20 and 0.10 are printed if
     GLU's calls reached this context. The projection is reset to identity afterwards. */
  gluOrtho2D(0.0, 10.0, 0.0, 20.0);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  printf("glu ortho scales %.2f %.2f\n", projection[0], projection[5]);
  printf("devices keyboard %d mouse %d buttons %d spaceball %d tablet %d dials %d\n",
         glutDeviceGet(GLUT_HAS_KEYBOARD), glutDeviceGet(GLUT_HAS_MOUSE),
         glutDeviceGet(GLUT_NUM_MOUSE_BUTTONS), glutDeviceGet(GLUT_HAS_SPACEBALL),
         glutDeviceGet(GLUT_HAS_TABLET), glutDeviceGet(GLUT_HAS_DIAL_AND_BUTTON_BOX));
  printf("overlay possible %d layer %d game mode possible %d enter %d\n",
         glutLayerGet(GLUT_OVERLAY_POSSIBLE), glutLayerGet(GLUT_LAYER_IN_USE),
         glutGameModeGet(GLUT_GAME_MODE_POSSIBLE), glutEnterGameMode());
  printf("extensions GL_EXT_bgra %d GL_EXT_bgr %d GL_EXT %d\n", glutExtensionSupported("GL_EXT_bgra"),
         glutExtensionSupported("GL_EXT_bgr"), glutExtensionSupported("GL_EXT"));
  /* Callbacks belong to the current window, so they are set after it is made. */
  glutDisplayFunc(Display);
  glutReshapeFunc(Reshape);
  glutKeyboardFunc(Keyboard);
  glutKeyboardUpFunc(KeyboardUp);
  glutSpecialFunc(Special);
  glutSpecialUpFunc(SpecialUp);
  glutMouseFunc(Mouse);
  glutMotionFunc(Motion);
  glutPassiveMotionFunc(Passive);
  glutEntryFunc(Entry);
  glutVisibilityFunc(Visibility);
  glutWindowStatusFunc(Status);
  glutMenuStatusFunc(MenuStatus);
  /* The sub-menu is made first so its id can be added to the top menu. Each glutCreateMenu makes
     the new menu current, so the entries that follow go to it. */
  menuMore = glutCreateMenu(Menu);
  glutAddMenuEntry("Deep", 7);
  menuTop = glutCreateMenu(Menu);
  glutAddMenuEntry("One", 1);
  glutAddSubMenu("More", menuMore);
  /* Attaches the current menu, the top one, to the window's middle button. */
  glutAttachMenu(GLUT_MIDDLE_BUTTON);
  /* Prints the current top menu's item count: One and More, so 2. */
  printf("menu items %d\n", glutGet(GLUT_MENU_NUM_ITEMS));
  glutTimerFunc(40, Timer, 1);
  glutTimerFunc(40, Timer, 2);
  glutTimerFunc(20, Timer, 3);
  glutMainLoop();
  return 0;
}
