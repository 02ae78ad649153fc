/* A GLUT program as people write them: a lit teapot that the idle callback
   turns, drawn solid or wire as the 'w' key or the right button's menu
   says, with its name in a bitmap font. Escape (or the menu's Quit) ends it. */
#include <GL/glut.h>
#include <stdlib.h>

static GLfloat angle;
static int wire;

static void Display(void) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glPushMatrix();
  glRotatef(angle, 0.0f, 1.0f, 0.0f);
  if (wire)
    glutWireTeapot(1.0);
  else
    glutSolidTeapot(1.0);
  glPopMatrix();

  /* The caption, in window coordinates. */
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluOrtho2D(0, glutGet(GLUT_WINDOW_WIDTH), 0, glutGet(GLUT_WINDOW_HEIGHT));
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glColor3f(1.0f, 1.0f, 0.5f);
  glRasterPos2i(8, 8);
  for (const char *c = "teapot"; *c; c++) glutBitmapCharacter(GLUT_BITMAP_HELVETICA_18, *c);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glutSwapBuffers();
}

static void Reshape(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(40.0, (double)width / height, 1.0, 20.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0.0, 1.5, 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}

static void Idle(void) {
  angle += 6.0f;
  glutPostRedisplay();
}

static void Keyboard(unsigned char key, int x, int y) {
  if (key == 27) exit(0);
  if (key == 'w') wire = !wire;
}

static void Menu(int value) {
  if (value == 1) wire = !wire;
  if (value == 2) exit(0);
}

int main(int argc, char **argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(240, 180);
  glutCreateWindow("teapot");
  glEnable(GL_LIGHT0);
  glClearColor(0.1f, 0.1f, 0.3f, 1.0f);
  glutDisplayFunc(Display);
  glutReshapeFunc(Reshape);
  glutKeyboardFunc(Keyboard);
  glutIdleFunc(Idle);
  glutCreateMenu(Menu);
  glutAddMenuEntry("Wire", 1);
  glutAddMenuEntry("Quit", 2);
  glutAttachMenu(GLUT_RIGHT_BUTTON);
  glutMainLoop();
  return 0;
}
