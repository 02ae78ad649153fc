// Triangles per second of glDrawArrays and glDrawElements with
// GL_TRIANGLE_STRIP into a 640 x 480 memory window: strips of 4, 36 and
// 1000 vertices, with and without a locked range, lit and unlit. Run it
// once as it is (the generated strip drawer) and once with
// "__GL_DISABLE_OG_DRAWVERTEXES=1" in the environment (the C walk): the
// switch is read once per process. With --insn it counts instructions per
// triangle under the instruction counter instead of timing.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "bench/bench_insn.h"
#include "bench/bench_timer.h"
#include "bench/bench_window.h"

namespace {

// Each case builds one batch of side-by-side triangle strips, points the client arrays at it
// (normals and a light instead of colours when lit), and then times or counts `DrawBatch` in the
// window. `RunCase` counts when it is given `counts` and times otherwise. `main` takes the
// instruction-counter options before the timing options, and reads the drawer switch only to label
// the header. The work unit is triangles: `length` minus two for each strip.
constexpr int32_t kWidth = 640, kHeight = 480;
// A batch holds 12000 / `length` whole strips: 3000 strips of 4, 333 strips of 36 (11988 vertices)
// or 12 strips of 1000.
constexpr int kVerticesPerBatch = 12000;

struct StripCase {
  const char *name;
  int length;  // vertices per strip
  bool locked, lit, elements;
};

const StripCase kCases[] = {
    {"arrays-4", 4, false, false, false},          {"arrays-36", 36, false, false, false},
    {"arrays-1000", 1000, false, false, false},    {"locked-4", 4, true, false, false},
    {"locked-36", 36, true, false, false},         {"locked-1000", 1000, true, false, false},
    {"lit-arrays-36", 36, false, true, false},     {"lit-locked-36", 36, true, true, false},
    {"lit-arrays-1000", 1000, false, true, false}, {"lit-locked-1000", 1000, true, true, false},
    {"elements-4", 4, false, false, true},         {"elements-36", 36, false, false, true},
    {"elements-1000", 1000, false, false, true},   {"locked-elements-36", 36, true, false, true},
    {"lit-elements-36", 36, false, true, true},    {"lit-locked-elements-1000", 1000, true, true, true},
};

struct Arrays {
  std::vector<GLfloat> xyz, normals, colors;
  std::vector<GLuint> elements;
};

// Strips of small triangles side by side, rows across the window.
Arrays MakeStrips(int length) {
  Arrays a;
  const int strips = kVerticesPerBatch / length;
  for (int s = 0; s < strips; s++) {
    // The modulo keeps every row's y within 4..471, so rows repeat down the window.
    const float y = 4.0f + float((s * 7) % (kHeight - 12));
    for (int i = 0; i < length; i++) {
      // Vertex pairs share an x, and odd vertices sit 4 pixels lower, so consecutive triples form
      // small triangles; the modulo keeps x within 2..633.
      const float x = 2.0f + float((i / 2 * 3 + s * 5) % (kWidth - 8));
      a.xyz.insert(a.xyz.end(), {x, y + float(i % 2) * 4.0f, 0.0f});
      a.normals.insert(a.normals.end(), {0.0f, 0.6f, 0.8f});
      a.colors.insert(a.colors.end(), {float(i % 3) / 2, float(s % 5) / 4, 0.5f, 1.0f});
    }
  }
  // The indices are the identity, so `glDrawElements` draws the same vertices as `glDrawArrays`,
  // and the vector's size gives `DrawBatch` the vertex count.
  for (int i = 0; i < strips * length; i++) a.elements.push_back(GLuint(i));
  return a;
}

// Lit cases replace the colour array with the normal array. A `w` of 0 in the position makes
// `GL_LIGHT0` directional.
void SetState(const StripCase &c, const Arrays &a) {
  bench::PixelProjection(kWidth, kHeight);
  glDisable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, a.xyz.data());
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_FLOAT, 0, a.colors.data());
  if (c.lit) {
    static const GLfloat kAt[4] = {0.3f, 0.4f, 1, 0}, kWhite[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, kAt);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kWhite);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, a.normals.data());
  }
}

double DrawBatch(const StripCase &c, const Arrays &a) {
  // Clearing and finishing before the clock starts keeps earlier queued work out of the
  // measurement.
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  const double start = bench::Now();
  bench::InsnStart();
  const GLsizei total = GLsizei(a.elements.size());
  if (c.locked) glLockArraysVLX(0, total);
  // Only whole strips are drawn; because the batch is `strips * length` vertices, none are
  // dropped.
  for (GLsizei first = 0; first + c.length <= total; first += c.length) {
    if (c.elements)
      glDrawElements(GL_TRIANGLE_STRIP, c.length, GL_UNSIGNED_INT, &a.elements[size_t(first)]);
    else
      glDrawArrays(GL_TRIANGLE_STRIP, first, c.length);
  }
  if (c.locked) glUnlockArraysVLX();
  // Finishing before the stop marks puts the rasterisation inside the measured span.
  glFinish();
  bench::InsnStop();
  return bench::Now() - start;
}

// Timed, or with `counts` counted: into `result` the median run's totals,
// or the counted run's.
bool RunCase(const StripCase &c, double seconds, bench::RunTotals *result,
             bench::InsnCounts *counts) {
  const Arrays a = MakeStrips(c.length);
  // Triangles per batch are strips times (`length` - 2); for 36 that is 333 * 34 = 11322.
  const double triangles = double(a.elements.size() / size_t(c.length)) * (c.length - 2);
  auto prepare = [&] { SetState(c, a); };
  // No pixels are counted, so the rate is triangles only.
  auto batch = [&] { return bench::RunTotals{triangles, 0, DrawBatch(c, a)}; };
  if (counts)
    return bench::CountInWindow("bench_strips", c.name, kWidth, kHeight, 16, prepare, batch,
                                result, counts);
  return bench::TimeInWindow("bench_strips", c.name, kWidth, kHeight, 16, seconds, prepare,
                             batch, result);
}

}  // namespace

int main(int argc, char **argv) {
  bool counting = false;
  // A non-negative return ends the program with that status; otherwise `counting` is set and the
  // remaining arguments go to `ParseOptions`.
  const int done = bench::InsnMain(&argc, argv, &counting);
  if (done >= 0) return done;
  bench::Options options;
  if (!bench::ParseOptions(argc, argv, &options)) {
    fprintf(stderr, "       %s --insn [--case NAME]\n", argv[0]);
    return 2;
  }
  const char *off = getenv("__GL_DISABLE_OG_DRAWVERTEXES");
  // The switch is unset or reads as 0 for the generated drawer; "1" selects the C walk, and a
  // non-numeric value reads as 0 through `atoi`.
  const bool generated = !(off && atoi(off) != 0);
  if (counting) {
    printf("bench_strips: %d x %d, 5-6-5, GL_TRIANGLE_STRIP through the %s, instructions of one "
           "batch\n",
           kWidth, kHeight, generated ? "generated drawer" : "C walk");
    printf("%-26s %14s %8s\n", "case", "insns/triangle", "x87 %");
  } else {
    printf("bench_strips: %d x %d, 5-6-5, GL_TRIANGLE_STRIP through the %s, median of %d runs, "
           "%.2f s a case\n",
           kWidth, kHeight, generated ? "generated drawer" : "C walk", bench::kRuns,
           options.seconds);
    printf("%-26s %14s\n", "case", "triangles/s");
  }
  return bench::RunWanted("bench_strips", options, kCases, [&](const StripCase &c) {
    bench::RunTotals result;
    bench::InsnCounts counts;
    if (!RunCase(c, options.seconds, &result, counting ? &counts : nullptr)) return false;
    // The totals' `work` is the batch's triangles, which gives instructions per triangle; the x87
    // share is guarded against a zero count.
    if (counting)
      printf("%-26s %14.1f %8.1f\n", c.name, double(counts.all) / result.work,
             counts.all ? 100.0 * double(counts.x87) / double(counts.all) : 0.0);
    else
      printf("%-26s %14.0f\n", c.name, result.Rate());
    return true;
  });
}
