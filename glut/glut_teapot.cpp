// The teapot: Martin Newell's bicubic patches (1975, in the public domain),
// drawn with OpenGL's two-dimensional evaluators, with normals and texture
// coordinates, at grids of 14 (solid) and 10 (wire) steps a patch.
//
// The data is kept as its shape is made. The rim, body, lid and bottom are
// surfaces of revolution: each is a profile of four control points (radius,
// height), swept around the z axis in four quarter patches whose cubic
// arcs put the inner control points at 0.56 of the radius. The handle and
// the spout are two patches each for their y <= 0 half, mirrored for the
// other. Heights run from 0 (the bottom) to 3.15 (the lid's knob); the
// teapot is drawn y up, centred on its height, at half size times `size`.
// Faces are wound clockwise seen from outside, as GLUT's teapot is (a
// program culling it sets glFrontFace(GL_CW)); normals point outwards.
#include <vector>

#include "glut/glut_state.h"

namespace {

struct ProfilePoint {
  float radius, height;
};

// From the top of each surface down (or inwards), which makes the normals
// point outwards.
constexpr ProfilePoint kProfiles[][4] = {
    {{1.4f, 2.4f}, {1.3375f, 2.53125f}, {1.4375f, 2.53125f}, {1.5f, 2.4f}},  // rim
    {{1.5f, 2.4f}, {1.75f, 1.875f}, {2.0f, 1.35f}, {2.0f, 0.9f}},            // upper body
    {{2.0f, 0.9f}, {2.0f, 0.45f}, {1.5f, 0.225f}, {1.5f, 0.15f}},            // lower body
    {{0.0f, 3.15f}, {0.8f, 3.15f}, {0.0f, 2.85f}, {0.2f, 2.7f}},             // the lid's knob
    {{0.2f, 2.7f}, {0.4f, 2.55f}, {1.3f, 2.55f}, {1.3f, 2.4f}},              // the lid
    {{1.5f, 0.15f}, {1.5f, 0.075f}, {1.425f, 0.0f}, {0.0f, 0.0f}},           // bottom
};

constexpr float kArc = 0.56f;

// Patches of the handle and the spout, y <= 0 half: rows of four (x, y, z).
constexpr float kHalfPatches[][4][4][3] = {
    {{{-1.6f, 0, 2.025f}, {-1.6f, -0.3f, 2.025f}, {-1.5f, -0.3f, 2.25f}, {-1.5f, 0, 2.25f}},
     {{-2.3f, 0, 2.025f}, {-2.3f, -0.3f, 2.025f}, {-2.5f, -0.3f, 2.25f}, {-2.5f, 0, 2.25f}},
     {{-2.7f, 0, 2.025f}, {-2.7f, -0.3f, 2.025f}, {-3.0f, -0.3f, 2.25f}, {-3.0f, 0, 2.25f}},
     {{-2.7f, 0, 1.8f}, {-2.7f, -0.3f, 1.8f}, {-3.0f, -0.3f, 1.8f}, {-3.0f, 0, 1.8f}}},
    {{{-2.7f, 0, 1.8f}, {-2.7f, -0.3f, 1.8f}, {-3.0f, -0.3f, 1.8f}, {-3.0f, 0, 1.8f}},
     {{-2.7f, 0, 1.575f}, {-2.7f, -0.3f, 1.575f}, {-3.0f, -0.3f, 1.35f}, {-3.0f, 0, 1.35f}},
     {{-2.5f, 0, 0.975f}, {-2.5f, -0.3f, 0.975f}, {-2.65f, -0.3f, 0.7875f}, {-2.65f, 0, 0.7875f}},
     {{-2.0f, 0, 0.9f}, {-2.0f, -0.3f, 0.9f}, {-1.9f, -0.3f, 0.6f}, {-1.9f, 0, 0.6f}}},
    {{{1.7f, 0, 1.425f}, {1.7f, -0.66f, 1.425f}, {1.7f, -0.66f, 0.6f}, {1.7f, 0, 0.6f}},
     {{2.6f, 0, 1.425f}, {2.6f, -0.66f, 1.425f}, {3.1f, -0.66f, 0.825f}, {3.1f, 0, 0.825f}},
     {{2.3f, 0, 2.1f}, {2.3f, -0.25f, 2.1f}, {2.4f, -0.25f, 2.025f}, {2.4f, 0, 2.025f}},
     {{2.7f, 0, 2.4f}, {2.7f, -0.25f, 2.4f}, {3.3f, -0.25f, 2.4f}, {3.3f, 0, 2.4f}}},
    {{{2.7f, 0, 2.4f}, {2.7f, -0.25f, 2.4f}, {3.3f, -0.25f, 2.4f}, {3.3f, 0, 2.4f}},
     {{2.8f, 0, 2.475f}, {2.8f, -0.25f, 2.475f}, {3.525f, -0.25f, 2.49375f}, {3.525f, 0, 2.49375f}},
     {{2.9f, 0, 2.475f}, {2.9f, -0.15f, 2.475f}, {3.45f, -0.15f, 2.5125f}, {3.45f, 0, 2.5125f}},
     {{2.8f, 0, 2.4f}, {2.8f, -0.15f, 2.4f}, {3.2f, -0.15f, 2.4f}, {3.2f, 0, 2.4f}}},
};

// Four rows of four control points, as glMap2f takes them (u along a row).
struct Patch {
  float p[4][4][3];
};

// The quarter of a profile's sweep that starts at +x and turns towards -y,
// turned `quarter` more quarters the same way.
Patch Quarter(const ProfilePoint (&profile)[4], int quarter) {
  Patch patch;
  for (int row = 0; row < 4; row++) {
    const float r = profile[row].radius, z = profile[row].height;
    const float arc[4][2] = {{r, 0}, {r, -kArc * r}, {kArc * r, -r}, {0, -r}};
    for (int col = 0; col < 4; col++) {
      float x = arc[col][0], y = arc[col][1];
      for (int q = 0; q < quarter; q++) {
        const float turned = y;
        y = -x, x = turned;
      }
      patch.p[row][col][0] = x, patch.p[row][col][1] = y, patch.p[row][col][2] = z;
    }
  }
  return patch;
}

// The y >= 0 half: mirrored, and each row reversed so the faces keep their winding.
Patch Mirror(const float (&half)[4][4][3]) {
  Patch patch;
  for (int row = 0; row < 4; row++)
    for (int col = 0; col < 4; col++) {
      const float *from = half[row][3 - col];
      patch.p[row][col][0] = from[0], patch.p[row][col][1] = -from[1], patch.p[row][col][2] = from[2];
    }
  return patch;
}

const std::vector<Patch> &Patches() {
  static const std::vector<Patch> patches = [] {
    std::vector<Patch> all;
    for (const auto &profile : kProfiles)
      for (int quarter = 0; quarter < 4; quarter++) all.push_back(Quarter(profile, quarter));
    for (const auto &half : kHalfPatches) {
      Patch patch;
      for (int row = 0; row < 4; row++)
        for (int col = 0; col < 4; col++)
          for (int k = 0; k < 3; k++) patch.p[row][col][k] = half[row][col][k];
      all.push_back(patch);
      all.push_back(Mirror(half));
    }
    return all;
  }();
  return patches;
}

void Teapot(GLint grid, GLdouble size, GLenum mode) {
  static const GLfloat kTexture[2][2][2] = {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}};
  glPushAttrib(GL_ENABLE_BIT | GL_EVAL_BIT);
  glEnable(GL_AUTO_NORMAL);
  glEnable(GL_NORMALIZE);
  glEnable(GL_MAP2_VERTEX_3);
  glEnable(GL_MAP2_TEXTURE_COORD_2);
  glPushMatrix();
  glRotatef(270.0f, 1.0f, 0.0f, 0.0f);
  glScalef(GLfloat(0.5 * size), GLfloat(0.5 * size), GLfloat(0.5 * size));
  glTranslatef(0.0f, 0.0f, -1.5f);
  glMap2f(GL_MAP2_TEXTURE_COORD_2, 0, 1, 2, 2, 0, 1, 4, 2, &kTexture[0][0][0]);
  glMapGrid2f(grid, 0.0f, 1.0f, grid, 0.0f, 1.0f);
  for (const Patch &patch : Patches()) {
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 4, 0, 1, 12, 4, &patch.p[0][0][0]);
    glEvalMesh2(mode, 0, grid, 0, grid);
  }
  glPopMatrix();
  glPopAttrib();
}

}  // namespace

extern "C" {

void glutSolidTeapot(GLdouble size) { Teapot(14, size, GL_FILL); }
void glutWireTeapot(GLdouble size) { Teapot(10, size, GL_LINE); }

}  // extern "C"
