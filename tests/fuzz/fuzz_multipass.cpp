#include "tests/fuzz/fuzz_multipass.h"

#include <stdint.h>

#include <vector>

#include "platform/vlxdesktop.h"
#include "tests/fuzz/fuzz_gl.h"

namespace {

constexpr int kTriangles = 6, kLines = 6;

// The same triangles for both passes: an LCG from the variant.
struct Lcg {
  uint32_t s;
  float Unit() {
    s = s * 1664525u + 1013904223u;
    return float(s >> 8) * (1.0f / 16777216.0f);
  }
};

struct Corner {
  float x, y, z;
};

// The triangles' corners, then the lines' ends.
std::vector<Corner> MakeCorners(int width, int height, unsigned variant) {
  Lcg r = {variant * 2654435761u + 1u};
  std::vector<Corner> corners(3 * kTriangles + 2 * kLines);
  for (Corner &c : corners) {
    c.x = r.Unit() * float(width);
    c.y = r.Unit() * float(height);
    c.z = 0.9f - 1.8f * r.Unit();
  }
  return corners;
}

// The corners in eye space for the frustum (-1, 1, -1, 1, 1, 10): window
// depth 0.05 to 0.95 at eye distances 1.2 to 9.5, x and y scaled by the
// distance, so that they land where the orthographic corners land.
std::vector<Corner> InPerspective(std::vector<Corner> corners, int width, int height) {
  for (Corner &c : corners) {
    const float eye = 1.2f + 8.3f * (0.9f - c.z) / 1.8f;
    c = {(c.x / float(width) * 2.0f - 1.0f) * eye, (c.y / float(height) * 2.0f - 1.0f) * eye,
         -eye};
  }
  return corners;
}

// Triangles and width-1 lines: a line fragment, too, must get the same
// pixel and depth whichever rasterizer draws it. By glBegin/glEnd or from
// a vertex array: the array paths' compiles (generated or C, as the
// switches drawn say) must put every vertex where the immediate path puts it.
void Draw(const std::vector<Corner> &corners, bool arrays) {
  if (arrays) {
    // A range the sequence locked would hold other vertices.
    auto unlock = reinterpret_cast<void (*)(void)>(wglGetProcAddress("glUnlockArraysVLX"));
    if (unlock != nullptr) unlock();
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glInterleavedArrays(GL_V3F, 0, corners.data());
    glDrawArrays(GL_TRIANGLES, 0, 3 * kTriangles);
    glDrawArrays(GL_LINES, 3 * kTriangles, 2 * kLines);
    glPopClientAttrib();
    return;
  }
  for (size_t i = 0; i < corners.size(); i++) {
    if (i == 0) glBegin(GL_TRIANGLES);
    if (i == 3 * kTriangles) glEnd(), glBegin(GL_LINES);
    glVertex3f(corners[i].x, corners[i].y, corners[i].z);
  }
  glEnd();
}

// The later pass's state: each sends fragments through another
// rasterizer on some path or device than a plain pass takes.
void SecondState(unsigned variant) {
  static const GLubyte kAllOnes[128] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const GLfloat white[4] = {1, 1, 1, 1};
  // Fog in each mode under either hint, by the variant's higher digits.
  static const GLenum kFogModes[3] = {GL_LINEAR, GL_EXP, GL_EXP2};
  switch (variant % 5) {
    case 0:
      glEnable(GL_FOG);
      glFogi(GL_FOG_MODE, GLint(kFogModes[(variant / 5) % 3]));
      glFogf(GL_FOG_DENSITY, 0.5f);
      glFogfv(GL_FOG_COLOR, white);
      glHint(GL_FOG_HINT, (variant / 15) % 2 ? GL_FASTEST : GL_NICEST);
      break;
    case 1:
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_ALWAYS, 1, ~0u);
      break;
    case 2:
      glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
      break;
    case 3:
      glEnable(GL_POLYGON_STIPPLE);
      glPolygonStipple(kAllOnes);
      break;
    default:
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(0, 0);
      break;
  }
}

}  // namespace

namespace {

// One round: the projection set (orthographic in window units, or the
// frustum of InPerspective), both passes drawn, the pixels missed counted.
int MissedInRound(int width, int height, unsigned variant, bool perspective) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (perspective)
    glFrustum(-1, 1, -1, 1, 1, 10);
  else
    glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 0);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  GLuint cleared = 0;
  glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &cleared);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glShadeModel(GL_FLAT);
  glColor3f(1, 1, 1);
  // Both passes draw the triangles filled, as lines or as points.
  static const GLenum kPolygonModes[3] = {GL_FILL, GL_LINE, GL_POINT};
  glPolygonMode(GL_FRONT_AND_BACK, kPolygonModes[(variant / 30) % 3]);
  // Neither pass, the later or the first draws from a vertex array.
  const unsigned arrays = (variant / 2) % 3;
  std::vector<Corner> corners = MakeCorners(width, height, variant);
  if (perspective) corners = InPerspective(corners, width, height);
  Draw(corners, arrays == 2);
  glClear(GL_COLOR_BUFFER_BIT);
  glDepthFunc(GL_EQUAL);
  glDepthMask(GL_FALSE);
  SecondState(variant);
  Draw(corners, arrays == 1);
  const size_t n = size_t(width) * size_t(height);
  std::vector<GLuint> depth(n);
  std::vector<GLubyte> rgba(n * 4);
  glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  int missed = 0;
  for (size_t i = 0; i < n; i++)
    if (depth[i] != cleared && rgba[4 * i + 1] == 0) missed++;
  glPopAttrib();
  return missed;
}

}  // namespace

int FuzzMultipassMissed(int width, int height, unsigned variant) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glDisable(GL_SCISSOR_TEST);
  int missed = 0;
  for (bool perspective : {false, true})
    missed += MissedInRound(width, height, variant, perspective);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return missed;
}
