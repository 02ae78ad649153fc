/* Programs that use GLUT wrongly, one a case named by the first argument.
   The fatal cases end in GLUT's error message; the warning cases go on and
   end through the main loop's frame limit, with one picture kept. */
#include <GL/glut.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>

/* Clears and swaps once; this is the picture the warning cases keep as frame 0 of window 1. */
static void Display(void) {
  glClear(GL_COLOR_BUFFER_BIT);
  glutSwapBuffers();
}

/* A menu needs a callback when it is created, but no case here ever opens a menu, so this one does
   nothing. */
static void Choose(int value) {}

/* Every case makes its window the same way: double-buffered RGB, 16 by 16, current once made. It
   returns GLUT's id for the window, which is 1 for the first. */
static int Window(void) {
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  glutInitWindowSize(16, 16);
  return glutCreateWindow("bad input");
}

static void Run(void) {
  glutDisplayFunc(Display);
  glutMainLoop();
}

/* Runs the named fatal case, each of which must end inside GLUT and never return. For a name it
   does not know, it returns 0 after calling glutInit, so main can go on to the warning cases. */
static int Fatal(const char *name, int argc, char **argv) {
  if (strcmp(name, "no_init") == 0) {
    glutCreateWindow("before init");
  } else if (strcmp(name, "init_twice") == 0) {
    glutInit(&argc, argv);
    glutInit(&argc, argv);
  }
  /* Every later case, and every unknown name, needs GLUT set up first. */
  glutInit(&argc, argv);
  if (strcmp(name, "null_display") == 0) {
    Window();
    glutDisplayFunc(NULL);
  } else if (strcmp(name, "menu_on_destroyed_window") == 0) {
    const int window = Window();
    glutCreateMenu(Choose);
    glutAddMenuEntry("One", 1);
    /* Destroying the only window leaves none current, so the attach that follows is fatal. */
    glutDestroyWindow(window);
    glutAttachMenu(GLUT_RIGHT_BUTTON);
  } else if (strcmp(name, "callback_without_window") == 0) {
    glutKeyboardFunc(NULL);
  } else if (strcmp(name, "entry_without_menu") == 0) {
    glutAddMenuEntry("One", 1);
  } else if (strcmp(name, "sub_window_of_bogus") == 0) {
    /* No window exists in this case, so id 7 is bogus. */
    glutCreateSubWindow(7, 0, 0, 8, 8);
  } else if (strcmp(name, "no_windows") == 0) {
    glutMainLoop();
  } else if (strcmp(name, "no_display_callback") == 0) {
    Window();
    /* The window has no display callback, which is fatal once the loop needs to redisplay it. */
    glutMainLoop();
  } else if (strcmp(name, "overlay") == 0) {
    Window();
    glutEstablishOverlay();
  } else {
    return 0;
  }
  return 2; /* a fatal case that went on */
}

/* Each call gets a bogus window or menu id and only warns. The final line shows that window 1 and
   the menu made here are still current. */
static void Bogus(void) {
  glutSetWindow(5);
  glutDestroyWindow(5);
  glutPostWindowRedisplay(-1);
  glutSetMenu(9);
  glutDestroyMenu(9);
  /* Makes a real current menu, so the two sub-menu calls fail on menu 9 rather than on a missing
     menu. */
  glutCreateMenu(Choose);
  glutAddSubMenu("Nowhere", 9);
  glutChangeToSubMenu(1, "Nowhere", 9);
  /* The window is RGB, so copying a colormap only warns. */
  glutCopyColormap(9);
  printf("window %d menu %d\n", glutGetWindow(), glutGetMenu());
}

/* Passes out-of-range arguments while a window and a menu are current. The printed answers are
   what GLUT returns for each bad query. */
static void BadArguments(void) {
  static int notAFont;
  glutCreateMenu(Choose);
  glutReshapeWindow(0, -3);
  glutReshapeWindow(INT_MAX, 5); /* kept to the desktop's largest side */
  glutRemoveMenuItem(4);
  glutChangeToMenuEntry(0, "Zero", 0);
  glutAttachMenu(7);
  /* The address of a plain int, which is no font at all. */
  glutBitmapCharacter(&notAFont, 'a');
  glutStrokeCharacter(NULL, 'a');
  glutBitmapCharacter(GLUT_BITMAP_8_BY_13, -5);
  glutBitmapCharacter(GLUT_BITMAP_8_BY_13, 300);
  glutStrokeCharacter(GLUT_STROKE_ROMAN, 4000);
  glutSetColor(1, 1.0f, 0.0f, 0.0f);
  glutTimerFunc(10, NULL, 0);
  glutUseLayer(77);
  glutSetKeyRepeat(9);
  glutInitDisplayString("nonsense depth>=16");
  glutStrokeCharacter(GLUT_STROKE_MONO_ROMAN, INT_MIN);
  glutBitmapCharacter(GLUT_BITMAP_HELVETICA_10, INT_MIN);
  printf("get %d device %d layer %d bitmap width %d length %d stroke width %d length %d\n",
         glutGet(12345), glutDeviceGet(9999), glutLayerGet(9999), glutBitmapWidth(&notAFont, 'a'),
         glutBitmapLength(GLUT_BITMAP_9_BY_15, NULL), glutStrokeWidth(GLUT_STROKE_ROMAN, INT_MIN),
         glutStrokeLength(NULL, (const unsigned char *)"abc"));
  printf("extension %d %d %d colour %.1f\n", glutExtensionSupported(NULL),
         glutExtensionSupported(""), glutExtensionSupported("GL_EXT_bgra GL_EXT_abgr"),
         glutGetColor(1, GLUT_RED));
}

int main(int argc, char **argv) {
  const char *name = argc > 1 ? argv[1] : "";
  /* A fatal case that returned exits with 2, which keeps it apart from GLUT's own status 1. */
  if (Fatal(name, argc, argv) != 0) return 2;
  Window();
  /* Names that are neither warning case end with 3 and never enter the main loop. */
  if (strcmp(name, "bogus_ids") == 0)
    Bogus();
  else if (strcmp(name, "bad_arguments") == 0)
    BadArguments();
  else
    return 3;
  /* Both warning cases end here, through the frame limit. */
  Run();
  return 0;
}
