/* A cube whose colour comes from a pop-up menu (a "Colour" sub-menu on the
   right button), drawn wire or solid as the 'w' key or the menu's "Wire"
   entry says, moved by the arrow keys, grown by '+'. Prints each change. */
#include <GL/glut.h>
#include <stdio.h>
#include <stdlib.h>

/* Draws a cube from file-level state: colour, wire or solid form, horizontal shift and size. The
   keyboard, special-key and menu callbacks change that state, then post a redisplay. Display
   rebuilds both matrices from the state each time. Two menus share Choose: the colour sub-menu's
   values index kColours, and the main menu, attached to the right button, adds Wire and Quit. */
enum { SIZE = 64 };
enum { RED = 1, GREEN, BLUE, WIRE = 10, QUIT = 11 };

/* Row 0 is black and no menu entry chooses it; RED, GREEN and BLUE index rows 1 to 3. */
static const GLfloat kColours[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
static int colour = RED, wire, shift, grown;

static void Display(void) {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-2, 2, -2, 2, -2, 2);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  /* glOrtho spans 4 units over the 64-pixel window, 16 pixels a unit, so each shift step of half a
     unit moves the cube 8 pixels. */
  glTranslatef(shift * 0.5f, 0.0f, 0.0f);
  glColor3fv(kColours[colour]);
  /* Each '+' adds half a unit to the side: grown 1 gives 1.5 units, 24 pixels. */
  if (wire)
    glutWireCube(1.0 + grown * 0.5);
  else
    glutSolidCube(1.0 + grown * 0.5);
  glutSwapBuffers();
}

static void Choose(int value) {
  printf("menu %d value %d window %d\n", glutGetMenu(), value, glutGetWindow());
  /* Any value other than WIRE or QUIT becomes the colour index, so only the sub-menu's values 1 to
     3 fit kColours. */
  if (value == WIRE)
    wire = !wire;
  else if (value == QUIT)
    exit(0);
  else
    colour = value;
  glutPostRedisplay();
}

static void Keyboard(unsigned char key, int x, int y) {
  printf("key %d modifiers %d\n", key, glutGetModifiers());
  if (key == 'w') wire = !wire;
  if (key == '+') grown++;
  glutPostRedisplay();
}

static void Special(int key, int x, int y) {
  printf("special %d\n", key);
  if (key == GLUT_KEY_LEFT) shift--;
  if (key == GLUT_KEY_RIGHT) shift++;
  glutPostRedisplay();
}

/* Prints 1 when a menu pops up and 0 when it goes down, whether or not an entry was chosen. */
static void Status(int status, int x, int y) { printf("menu status %d\n", status); }

int main(int argc, char **argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  glutInitWindowSize(SIZE, SIZE);
  glutCreateWindow("menu_keys");
  glDisable(GL_DITHER);
  glutDisplayFunc(Display);
  glutKeyboardFunc(Keyboard);
  glutSpecialFunc(Special);
  glutMenuStatusFunc(Status);
  const int colours = glutCreateMenu(Choose);
  glutAddMenuEntry("Red", RED);
  glutAddMenuEntry("Green", GREEN);
  glutAddMenuEntry("Blue", BLUE);
  glutCreateMenu(Choose);
  glutAddSubMenu("Colour", colours);
  glutAddMenuEntry("Wire", WIRE);
  glutAddMenuEntry("Quit", QUIT);
  glutAttachMenu(GLUT_RIGHT_BUTTON);
  glutMainLoop();
  return 0;
}
