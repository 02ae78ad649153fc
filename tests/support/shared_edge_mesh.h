// A triangle mesh over a window and past its edges, for tests that draw it
// with additive blending and expect every covered pixel written exactly
// once: a grid about 6 by 5 pixels a cell, every third column and row on
// pixel centres (vertical and horizontal edges through them), the other
// points moved off every grid by up to a quarter of a cell, each cell split
// along one diagonal or the other. The triangles come in three batches,
// drawn each in a state of its own: plain, textured, and fogged per
// fragment (which the fast path leaves to the generic fill).
//
// Include a GL header first: the core's entries or the system's.
#pragma once

#include <math.h>
#include <stdint.h>

#include <vector>

namespace mesh_test {

// Window coordinates; z in the middle of the depth range, away from the
// near and far planes.
struct MeshPoint {
  float x, y, z = 0.5f;
};

// From 10 pixels before the window's origin to 10 past its far corner.
inline std::vector<std::vector<MeshPoint>> MeshPoints(uint32_t seed, int width, int height) {
  uint32_t s = seed * 2654435761u + 12345;
  const auto unit = [&s] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return double(s >> 8) / 16777216.0;
  };
  const int columns = (width + 20) / 6 + 1, rows = (height + 20) / 5 + 1;
  const double sx = double(width + 20) / (columns - 1), sy = double(height + 20) / (rows - 1);
  std::vector<std::vector<MeshPoint>> p(size_t(rows),
                                        std::vector<MeshPoint>(size_t(columns), MeshPoint{}));
  for (int j = 0; j < rows; j++)
    for (int i = 0; i < columns; i++) {
      double x = -10 + i * sx, y = -10 + j * sy;
      x = i % 3 == 1 ? floor(x) + 0.5 : x + (unit() - 0.5) * sx / 2;
      y = j % 3 == 1 ? floor(y) + 0.5 : y + (unit() - 0.5) * sy / 2;
      // Not a corner on a centre: there each edge into the corner is
      // walked from its own end, and the walks' rounding may hand the
      // centre to two of the triangles around it, or to none.
      if (i % 3 == 1 && j % 3 == 1) y += 0.25;
      p[size_t(j)][size_t(i)] = {float(x), float(y)};
    }
  return p;
}

// Batch `which` (0, 1 or 2) of the mesh's triangles: every third one.
inline std::vector<MeshPoint> MeshBatch(const std::vector<std::vector<MeshPoint>> &p, int which) {
  std::vector<MeshPoint> out;
  int n = 0;
  for (size_t j = 0; j + 1 < p.size(); j++)
    for (size_t i = 0; i + 1 < p[j].size(); i++) {
      const MeshPoint a = p[j][i], b = p[j][i + 1], c = p[j + 1][i + 1], d = p[j + 1][i];
      const bool other = (i * 7 + j * 3) % 4 == 0;
      const MeshPoint tris[2][3] = {{a, b, other ? d : c}, {other ? b : a, c, d}};
      for (const auto &t : tris)
        if (n++ % 3 == which) out.insert(out.end(), t, t + 3);
    }
  return out;
}

// Red a quarter above one unit of a `bits`-bit channel: the stores that
// truncate and those that round both keep one unit, and two make two.
inline float MeshRed(int bits) { return 1.25f / float((1u << bits) - 1); }

// One batch through glBegin / glEnd or glDrawArrays.
inline void SendMeshBatch(const std::vector<MeshPoint> &tris, bool arrays, bool textured) {
  std::vector<GLfloat> st;
  for (const MeshPoint &q : tris) st.insert(st.end(), {q.x / 16, q.y / 16});
  if (arrays) {
    glVertexPointer(3, GL_FLOAT, sizeof(MeshPoint), tris.data());
    glTexCoordPointer(2, GL_FLOAT, 0, st.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    if (textured) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(tris.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    return;
  }
  glBegin(GL_TRIANGLES);
  for (size_t i = 0; i < tris.size(); i++) {
    glTexCoord2f(st[2 * i], st[2 * i + 1]);
    glVertex3f(tris[i].x, tris[i].y, tris[i].z);
  }
  glEnd();
}

// The mesh over a width x height window (an orthographic projection onto
// it) with additive blending of one unit of red in a `redBits`-bit channel;
// `arrays` sends the plain batch through glDrawArrays. Leaves blending,
// texturing and fog off.
inline void DrawMesh(uint32_t seed, int width, int height, int redBits, bool arrays) {
  const float red = MeshRed(redBits);
  // One colour at every vertex, smoothly shaded: the same colour.
  glShadeModel(GL_SMOOTH);
  glColor3f(red, 0, 0);
  glBlendFunc(GL_ONE, GL_ONE);
  glEnable(GL_BLEND);
  const auto points = MeshPoints(seed, width, height);
  SendMeshBatch(MeshBatch(points, 0), arrays, false);
  uint8_t texels[4 * 4 * 4];
  for (size_t i = 0; i < sizeof texels; i += 4)
    texels[i] = uint8_t(red * 255), texels[i + 1] = texels[i + 2] = 0, texels[i + 3] = 255;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  SendMeshBatch(MeshBatch(points, 1), false, true);
  glDisable(GL_TEXTURE_2D);
  // Fogged by nothing: per-fragment fog of density 0 leaves the colour.
  glHint(GL_FOG_HINT, GL_NICEST);
  glFogi(GL_FOG_MODE, GL_EXP);
  glFogf(GL_FOG_DENSITY, 0);
  glEnable(GL_FOG);
  SendMeshBatch(MeshBatch(points, 2), false, false);
  glDisable(GL_FOG);
  glHint(GL_FOG_HINT, GL_DONT_CARE);
  glDisable(GL_BLEND);
}

}  // namespace mesh_test
