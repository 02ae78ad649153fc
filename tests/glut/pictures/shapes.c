/* Every shape, solid and wire, each in a cell of its own seen along -z in
   an orthographic view of 4 units a side: the solid row lit (a light at
   the viewer, some ambient), the wire row unlit white. */
#include <GL/glut.h>
#include <stdio.h>

/* Each cell is CELL pixels square and the window is COLUMNS cells wide and ROWS cells tall, 9 × 40
   by 2 × 40 pixels, which is exactly the size main asks for. */
enum { CELL = 40, COLUMNS = 9, ROWS = 2 };

/* Each wrapper draws the solid form when its argument is nonzero and the wire form otherwise, with
   the same sizes, so both rows show matching outlines. */
static void Sphere(int solid) { solid ? glutSolidSphere(1.0, 16, 12) : glutWireSphere(1.0, 16, 12); }
static void Cube(int solid) { solid ? glutSolidCube(1.5) : glutWireCube(1.5); }
static void Cone(int solid) { solid ? glutSolidCone(1.0, 2.0, 16, 4) : glutWireCone(1.0, 2.0, 16, 4); }
static void Torus(int solid) {
  solid ? glutSolidTorus(0.3, 0.7, 8, 16) : glutWireTorus(0.3, 0.7, 8, 16);
}
static void Tetrahedron(int solid) { solid ? glutSolidTetrahedron() : glutWireTetrahedron(); }
static void Octahedron(int solid) { solid ? glutSolidOctahedron() : glutWireOctahedron(); }
static void Dodecahedron(int solid) { solid ? glutSolidDodecahedron() : glutWireDodecahedron(); }
static void Icosahedron(int solid) { solid ? glutSolidIcosahedron() : glutWireIcosahedron(); }
static void Teapot(int solid) { solid ? glutSolidTeapot(1.0) : glutWireTeapot(1.0); }

/* Indexed by column, so this order is the left-to-right order of the cells. */
static void (*const kShapes[COLUMNS])(int) = {Sphere, Cube, Cone, Torus, Tetrahedron,
                                               Octahedron, Dodecahedron, Icosahedron, Teapot};

static void Display(void) {
  static const GLfloat kAmbient[] = {0.3f, 0.3f, 0.3f, 1.0f};
  static const GLfloat kLight[] = {0.0f, 0.0f, 1.0f, 0.0f};
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  /* The depth buffer is cleared once per frame; the cells' viewports never overlap, so they can
     share it. */
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  /* Four units across a 40-pixel cell gives ten pixels a unit; z from -4 to 4 leaves room for
     shapes reaching past the unit sphere. */
  glOrtho(-2, 2, -2, 2, -4, 4);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  /* The modelview is identity here, so the position stays as given, and its w of 0 makes the light
     directional along +z, toward the viewer. */
  glLightfv(GL_LIGHT0, GL_POSITION, kLight);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kAmbient);
  for (int row = 0; row < ROWS; row++) {
    const int solid = row == 0;
    for (int column = 0; column < COLUMNS; column++) {
      /* The viewport origin is bottom-left, so row 0 gets y (2 − 1 − 0) × 40 = 40, the top strip,
         and row 1 gets y 0. */
      glViewport(column * CELL, (ROWS - 1 - row) * CELL, CELL, CELL);
      /* State is set again for every cell. Wire shapes draw unlit white without a depth test, so
         hidden edges show too. */
      if (solid) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_DEPTH_TEST);
      } else {
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glColor3f(1.0f, 1.0f, 1.0f);
      }
      kShapes[column](solid);
    }
  }
  glutSwapBuffers();
}

int main(int argc, char **argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(CELL * COLUMNS, CELL * ROWS);
  glutCreateWindow("shapes");
  glDisable(GL_DITHER);
  glutDisplayFunc(Display);
  glutMainLoop();
  return 0;
}
