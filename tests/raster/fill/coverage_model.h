// The coverage rule as a program sees it (raster/s_tri_coverage.h),
// written from its statement in exact integer arithmetic. Vertices are in
// the window coordinates a program gives (glViewport's, y up), in units of
// 1/grid pixel; pixel (i, j) counts its row j from the window's bottom.
//
//   rows top-down (a window): pixel (i, j) is covered when the point
//   (i + 1/2, j + 1/2 - 2^-11) lies inside the triangle, or on an edge the
//   triangle lies left of (an edge along a row: above);
//   rows bottom-up (a bitmap): when its centre (i + 1/2, j + 1/2) lies
//   inside, or on an edge the triangle lies left of (along a row: below).
#pragma once

#include <stdint.h>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace fill_test {

struct GridPoint {
  int64_t x, y;  // units of 1/grid pixel, unbiased, y up
};

enum class Rows { kBottomUp, kTopDown };

struct Coverage {
  bool covered = false;
};

// The top-down drawable's step below the centre: 2^-11 pixel.
constexpr int64_t kTopDownUnits = 2048;

// Every pixel of the box [0, w) x [0, h) the rule draws. `grid` is even,
// and divides 2048 for top-down rows.
inline std::map<std::pair<int32_t, int32_t>, Coverage> ModelCoverage(GridPoint p0, GridPoint p1,
                                                                   GridPoint p2, int64_t grid,
                                                                   int32_t w, int32_t h,
                                                                   Rows rows) {
  std::map<std::pair<int32_t, int32_t>, Coverage> out;
  const bool topDown = rows == Rows::kTopDown;
  EXPECT_TRUE(grid % 2 == 0 && (!topDown || kTopDownUnits % grid == 0)) << "grid " << grid;
  // In units of the grid, or of 2^-11 pixel for the top-down step.
  const int64_t unit = topDown ? kTopDownUnits : grid, scale = unit / grid;
  const GridPoint v[3] = {{p0.x * scale, p0.y * scale}, {p1.x * scale, p1.y * scale},
                          {p2.x * scale, p2.y * scale}};
  const int64_t area =
      (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
  if (area == 0) return out;
  // Each edge in the direction that keeps the triangle on its left.
  struct Edge {
    GridPoint from;
    int64_t dx, dy;
  } edges[3];
  for (int k = 0; k < 3; k++) {
    const GridPoint &a = v[k], &b = v[(k + 1) % 3];
    edges[k] = area > 0 ? Edge{a, b.x - a.x, b.y - a.y} : Edge{b, a.x - b.x, a.y - b.y};
  }
  for (int32_t j = 0; j < h; j++) {
    const int64_t sy = j * unit + unit / 2 - (topDown ? 1 : 0);
    for (int32_t i = 0; i < w; i++) {
      const int64_t sx = i * unit + unit / 2;
      bool covered = true;
      for (const Edge &e : edges) {
        // Positive: the point lies on the triangle's side of the edge.
        const int64_t side = e.dx * (sy - e.from.y) - e.dy * (sx - e.from.x);
        if (side > 0) continue;
        // On the edge: the triangle's side is its left (smaller x) when the
        // edge runs up; along a row, it is above when the edge runs right.
        const bool owned = side == 0 && (e.dy != 0 ? e.dy > 0 : (e.dx > 0) == topDown);
        if (!owned) {
          covered = false;
          break;
        }
      }
      if (covered) out[{i, j}].covered = true;
    }
  }
  return out;
}

// Pixels drawn (times each) against the model: each drawn once, none
// outside, none missed. Returns how many went the other way.
inline int ExpectModelCoverage(const std::map<std::pair<int32_t, int32_t>, int> &drawn,
                               const std::map<std::pair<int32_t, int32_t>, Coverage> &model) {
  int loose = 0;
  for (const auto &[pixel, times] : drawn) {
    EXPECT_EQ(times, 1) << "pixel " << pixel.first << "," << pixel.second;
    if (!model.count(pixel)) {
      ADD_FAILURE() << "drawn outside the triangle: " << pixel.first << "," << pixel.second;
      loose++;
    }
  }
  for (const auto &[pixel, c] : model) {
    if (drawn.count(pixel)) continue;
    ADD_FAILURE() << "missed " << pixel.first << "," << pixel.second;
    loose++;
  }
  return loose;
}

}  // namespace fill_test
