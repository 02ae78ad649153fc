// The round shapes and the cube, centred on the origin with normals for
// lighting. The sphere and the cone are GLU quadrics, as GLUT's are; the wire
// forms draw the same surfaces' edges.
#include <math.h>

#include "glut/glut_state.h"

namespace {

GLUquadricObj *Quadric(GLenum style) {
  static GLUquadricObj *quadric = gluNewQuadric();
  if (quadric == nullptr) return nullptr;
  gluQuadricDrawStyle(quadric, style);
  gluQuadricNormals(quadric, GLU_SMOOTH);
  return quadric;
}

void Sphere(GLdouble radius, GLint slices, GLint stacks, GLenum style) {
  if (GLUquadricObj *q = Quadric(style)) gluSphere(q, radius, slices, stacks);
}

// Base on the z = 0 plane, apex at z = height.
void Cone(GLdouble base, GLdouble height, GLint slices, GLint stacks, GLenum style) {
  if (GLUquadricObj *q = Quadric(style)) gluCylinder(q, base, 0.0, height, slices, stacks);
}

// The six faces, each its outward normal and four corners counter-clockwise
// seen from outside, on the cube of side 2.
constexpr GLfloat kCubeNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
constexpr GLfloat kCubeCorners[6][4][3] = {
    {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
    {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},
    {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
    {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}};

void Cube(GLdouble size, GLenum primitive) {
  const GLfloat half = GLfloat(size / 2);
  for (int face = 0; face < 6; face++) {
    glBegin(primitive);
    glNormal3fv(kCubeNormals[face]);
    for (const auto &c : kCubeCorners[face]) glVertex3f(c[0] * half, c[1] * half, c[2] * half);
    glEnd();
  }
}

// A ring of quads around the tube for each step around the axis: `rings`
// steps around the z axis, `sides` around the tube of radius `inner` whose
// centre line has radius `outer`.
void Torus(GLdouble inner, GLdouble outer, GLint sides, GLint rings) {
  if (sides < 1 || rings < 1) return;
  const double ringStep = 2 * M_PI / rings, sideStep = 2 * M_PI / sides;
  for (int i = 0; i < rings; i++) {
    glBegin(GL_QUAD_STRIP);
    for (int j = 0; j <= sides; j++) {
      const double phi = j * sideStep;
      for (int k = 0; k <= 1; k++) {  // counter-clockwise seen from outside
        const double theta = (i + k) * ringStep;
        const double c = cos(theta), s = sin(theta), cp = cos(phi), sp = sin(phi);
        glNormal3d(c * cp, s * cp, sp);
        glVertex3d(c * (outer + inner * cp), s * (outer + inner * cp), inner * sp);
      }
    }
    glEnd();
  }
}

}  // namespace

extern "C" {

void glutWireSphere(GLdouble radius, GLint slices, GLint stacks) {
  Sphere(radius, slices, stacks, GLU_LINE);
}

void glutSolidSphere(GLdouble radius, GLint slices, GLint stacks) {
  Sphere(radius, slices, stacks, GLU_FILL);
}

void glutWireCone(GLdouble base, GLdouble height, GLint slices, GLint stacks) {
  Cone(base, height, slices, stacks, GLU_LINE);
}

void glutSolidCone(GLdouble base, GLdouble height, GLint slices, GLint stacks) {
  Cone(base, height, slices, stacks, GLU_FILL);
}

void glutWireCube(GLdouble size) { Cube(size, GL_LINE_LOOP); }
void glutSolidCube(GLdouble size) { Cube(size, GL_QUADS); }

void glutWireTorus(GLdouble innerRadius, GLdouble outerRadius, GLint sides, GLint rings) {
  glPushAttrib(GL_POLYGON_BIT);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  Torus(innerRadius, outerRadius, sides, rings);
  glPopAttrib();
}

void glutSolidTorus(GLdouble innerRadius, GLdouble outerRadius, GLint sides, GLint rings) {
  Torus(innerRadius, outerRadius, sides, rings);
}

}  // extern "C"
