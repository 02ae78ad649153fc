/*
 * Expands a mesh into begin, coordinate and end calls made through an Expansion's function
 * pointers, so one expansion can drive either the GL entry points or a recorder. ExpandMesh1
 * issues a single primitive over i1..i2. ExpandMesh2 picks points, quad strips or line strips by
 * mode. Every coordinate comes from GridAxis::At, which returns x2 exactly at index n.
 */
#include "tests/geometry/eval_mesh/mesh_expansion.h"

#include "core/gl_api.h"

namespace eval_test {

void ApiCoord1(GLfloat u) { glEvalCoord1f(u); }
void ApiCoord2(GLfloat u, GLfloat v) { glEvalCoord2f(u, v); }

void ExpandMesh1(const Expansion &x, const GridAxis &u, GLenum mode, int64_t i1, int64_t i2) {
  x.begin(mode == GL_POINT ? GL_POINTS : GL_LINE_STRIP);
  // The index is int64_t, so a range ending at INT_MAX still stops.
  for (int64_t i = i1; i <= i2; ++i) x.coord1(u.At(i));
  x.end();
}

void ExpandMesh2(const Expansion &x, const GridAxis &u, const GridAxis &v, GLenum mode,
                 int64_t i1, int64_t i2, int64_t j1, int64_t j2) {
  switch (mode) {
    case GL_POINT:
      x.begin(GL_POINTS);
      for (int64_t i = i1; i <= i2; ++i)
        for (int64_t j = j1; j <= j2; ++j) x.coord2(u.At(i), v.At(j));
      x.end();
      return;
    case GL_FILL:
      // Each quad strip pairs row i with row i + 1, running v from j2 down to j1; with i1 >= i2 no
      // strip is begun.
      for (int64_t i = i1; i < i2; ++i) {
        x.begin(GL_QUAD_STRIP);
        for (int64_t j = j2; j >= j1; --j) {
          x.coord2(u.At(i), v.At(j));
          x.coord2(u.At(i + 1), v.At(j));
        }
        x.end();
      }
      return;
    default:
      for (int64_t i = i1; i < i2; ++i)
        for (int64_t j = j1; j <= j2; ++j) {
          x.begin(GL_LINE_STRIP);
          // One strip per grid point: the point above in v (left out on the last column), the
          // point itself, then its neighbour in u.
          if (j < j2) x.coord2(u.At(i), v.At(j + 1));
          x.coord2(u.At(i), v.At(j));
          x.coord2(u.At(i + 1), v.At(j));
          x.end();
        }
      x.begin(GL_LINE_STRIP);
      // A closing strip runs down the last row, which is i2, or i1 when the u range is empty or
      // reversed.
      for (int64_t j = j2; j >= j1; --j) x.coord2(u.At(i1 < i2 ? i2 : i1), v.At(j));
      x.end();
  }
}

}  // namespace eval_test
