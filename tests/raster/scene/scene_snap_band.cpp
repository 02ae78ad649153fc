#include "tests/raster/scene/scene_snap_band.h"

#include <math.h>

#include <algorithm>

#include "tests/raster/scene/scene_clip_reference.h"

namespace scene_test {
namespace {

// The fast paths cut a triangle drawn into a partly hidden window to the
// visible rectangles (the generic fill clips its spans instead). A corner
// the cut makes is rounded to a float, by up to the clipper's position
// error, so a segment between two corners, one of them made by the cut,
// lies within that distance of where it was: a pixel centre may fall the
// other way only that near an edge of the piece, the cut, or a diagonal the
// fill splits the piece along. A piece thin enough to turn over lies within
// that distance of its own diagonal. The depth and colour planes come from
// the uncut triangle, so only coverage parts this way. The reference's
// edge epsilon comes on top.
constexpr double kSnapReach = kClipPositionError + kClipEdgeEpsilon;

struct Corner {
  double x, y, z;
  bool made;  // by the clipper
};

double Distance(const Corner &c, int plane, const ViewBox &box) {
  switch (plane) {
    case 0: return c.x - box.x0;
    case 1: return box.x1 - c.x;
    case 2: return c.y - box.y0;
    case 3: return box.y1 - c.y;
    case 4: return c.z;
    default: return 1 - c.z;
  }
}

// A triangle cut by up to six planes. A cut emits at most two corners an
// edge, so 3 * 2^6 always fit even where rounding makes a cut see more
// crossings than a convex piece has. Held in place, since the bands are
// marked for every triangle of every scene.
constexpr size_t kMaxCorners = size_t(3) << 6;
struct Polygon {
  Corner c[kMaxCorners];
  size_t n = 0;
  size_t size() const { return n; }
  bool empty() const { return n == 0; }
  const Corner &operator[](size_t i) const { return c[i]; }
  void push_back(const Corner &corner) { c[n++] = corner; }
};

void ClipToBox(Polygon *poly, const ViewBox &box) {
  Polygon out;
  for (int plane = 0; plane < 6 && !poly->empty(); plane++) {
    out.n = 0;
    for (size_t i = 0; i < poly->size(); i++) {
      const Corner &a = (*poly)[i], &b = (*poly)[(i + 1) % poly->size()];
      const double da = Distance(a, plane, box), db = Distance(b, plane, box);
      if (da >= 0) out.push_back(a);
      if ((da >= 0) != (db >= 0)) {
        const double t = da / (da - db);
        out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), true});
      }
    }
    for (size_t i = 0; i < out.n; i++) poly->c[i] = out.c[i];
    poly->n = out.n;
  }
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = std::min(1.0, std::max(0.0, t));
  return hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

void MarkSnapBand(const SceneReference &ref, const ViewBox &box,
                  const SceneVertex *const corners[3], std::vector<bool> *marks) {
  const int32_t width = ref.target().width, height = ref.target().height;
  Polygon poly;
  for (int i = 0; i < 3; i++) poly.push_back({corners[i]->x, corners[i]->y, corners[i]->z, false});
  ClipToBox(&poly, box);
  for (size_t i = 0; i < poly.size(); i++)
    for (size_t j = i + 1; j < poly.size(); j++) {
      const Corner &a = poly[i], &b = poly[j];
      if (!a.made && !b.made) continue;
      const double ay = ref.DeviceY(a.y), by = ref.DeviceY(b.y);
      const int32_t r0 = std::max(0, int32_t(floor(std::min(ay, by) - 1)));
      const int32_t r1 = std::min(height - 1, int32_t(ceil(std::max(ay, by) + 1)));
      for (int32_t row = r0; row <= r1; row++) {
        // Only columns beside the part of the segment within reach of the
        // row's centre line.
        const double yc = row + 0.5;
        double t0 = 0, t1 = 1;
        if (by != ay) {
          t0 = (yc - kSnapReach - ay) / (by - ay), t1 = (yc + kSnapReach - ay) / (by - ay);
          if (t0 > t1) std::swap(t0, t1);
          t0 = std::max(0.0, t0), t1 = std::min(1.0, t1);
          if (t0 > t1) continue;
        }
        const double xa = a.x + t0 * (b.x - a.x), xb = a.x + t1 * (b.x - a.x);
        const int32_t x0 = std::max(0, int32_t(floor(std::min(xa, xb) - 1)));
        const int32_t x1 = std::min(width - 1, int32_t(ceil(std::max(xa, xb) + 1)));
        for (int32_t x = x0; x <= x1; x++)
          if (SegmentDistance(x + 0.5, yc, a.x, ay, b.x, by) < kSnapReach)
            (*marks)[size_t(row) * size_t(width) + size_t(x)] = true;
      }
    }
}

}  // namespace scene_test
