// Vertices per second through the element compile (conversion, transform,
// clip codes, lighting), for array layouts, matrix types, clip planes and
// lights, and triangles per second of a lit vertex-array scene through the
// whole road. Run it once as it is (the generated compile) and once with
// "__GL_DISABLE_OG_VARRAY=1" and "__GL_DISABLE_OG_VCACHE=1" (the C
// compiles): the switches are read once per process. With --insn it counts
// instructions per vertex (scene: per triangle) under the instruction
// counter instead of timing.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "bench/bench_insn.h"
#include "bench/bench_timer.h"
#include "bench/bench_window.h"
#include "core/context.h"
#include "core/current.h"
#include "core/gl_api.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
// 3600 elements: 100 compile calls of 36 each in CompileBatch, or 6 strips of 600 in DrawScene.
constexpr int kElements = 36 * 100;

enum Layout { kV3F, kV3F_N3F, kV2S, kV4D, kV3F_C4UB, kV3F_T2F_C4F };

struct CompileCase {
  const char *name;
  Layout layout;
  int matrix;  // 4 identity, 3 scaled, 2 rotated about z, 1 rotated, 0 perspective
  int planes;
  int lights;  // -1: lighting off
  bool scene;  // the whole road: lit triangle strips drawn
};

const CompileCase kCases[] = {
    {"v3f-identity", kV3F, 4, 0, -1, false},
    {"v3f-scaled", kV3F, 3, 0, -1, false},
    {"v3f-rotated-z", kV3F, 2, 0, -1, false},
    {"v3f-rotated", kV3F, 1, 0, -1, false},
    {"v3f-perspective", kV3F, 0, 0, -1, false},
    {"v2s-scaled", kV2S, 3, 0, -1, false},
    {"v4d-perspective", kV4D, 0, 0, -1, false},
    {"c4ub-v3f-perspective", kV3F_C4UB, 0, 0, -1, false},
    {"t2f-c4f-v3f-perspective", kV3F_T2F_C4F, 0, 0, -1, false},
    {"v3f-2-planes", kV3F, 0, 2, -1, false},
    {"v3f-6-planes", kV3F, 0, 6, -1, false},
    {"n3f-v3f-1-light", kV3F_N3F, 0, 0, 1, false},
    {"n3f-v3f-4-lights", kV3F_N3F, 0, 0, 4, false},
    {"n3f-v3f-8-lights", kV3F_N3F, 1, 0, 8, false},
    {"scene-lit-strips", kV3F_N3F, 0, 0, 1, true},
};

struct Arrays {
  std::vector<GLfloat> xyz, normals, colors, tex;
  std::vector<GLshort> xys;
  std::vector<GLdouble> xyzw;
  std::vector<GLubyte> ubColors;
};

// A band of small triangles inside the view (strips: pairs across).
Arrays MakeArrays() {
  Arrays a;
  for (int i = 0; i < kElements; i++) {
    // Elements i and i+1 (i even) share u, so a strip's pairs stand one above the other. There are
    // 300 columns from -0.9 to 0.9; for example, i = 2 gives u = -0.9 + 1.8 / 299.
    const double u = -0.9 + 1.8 * ((i / 2) % 300) / 299.0;
    // Every 600 elements start a new row, six rows in all. Odd elements sit 0.02 higher, so each
    // strip is a thin band of triangles; for example, i = 601 gives row 1, v = -0.8 + 1.6 / 6 +
    // 0.02.
    const double v = -0.8 + 1.6 * ((i / 600) % 6) / 6.0 + (i % 2) * 0.02;
    const double z = 0.3 * sin(7 * u);
    a.xyz.insert(a.xyz.end(), {GLfloat(u), GLfloat(v), GLfloat(z)});
    // Positions are scaled by 100 so that the shorts keep two decimals; SetState scales the kV2S
    // layout back by 0.01.
    a.xys.insert(a.xys.end(), {GLshort(u * 100), GLshort(v * 100)});
    a.xyzw.insert(a.xyzw.end(), {u, v, z, 1.0});
    a.normals.insert(a.normals.end(), {GLfloat(0.3 * cos(7 * u)), 0.2f, 0.93f});
    a.colors.insert(a.colors.end(), {GLfloat(i % 7) / 6, 0.5f, GLfloat(i % 3) / 2, 1.0f});
    // The byte casts wrap modulo 256, so the colours cycle along the band.
    a.ubColors.insert(a.ubColors.end(), {GLubyte(i * 5), GLubyte(i * 3), 128, 255});
    a.tex.insert(a.tex.end(), {GLfloat(u), GLfloat(v)});
  }
  return a;
}

void SetState(const CompileCase &c, const Arrays &a) {
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Only the perspective case gets a frustum; the translate below puts the band (z within ±0.3) at
  // depth 1.7 to 2.3, between near 1 and far 4.
  if (c.matrix == 0) glFrustum(-0.5, 0.5, -0.4, 0.4, 1.0, 4.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (c.matrix == 0) glTranslatef(0, 0, -2);
  if (c.matrix == 3) glScalef(0.9f, 0.9f, 0.9f);
  if (c.matrix == 2) glRotatef(10, 0, 0, 1);
  if (c.matrix == 1) glRotatef(10, 1, 1, 0);
  // This scale undoes the ×100 of the short positions, so kV2S draws the same band as the float
  // layouts.
  if (c.layout == kV2S) glScalef(0.01f, 0.01f, 1.0f);
  glDisable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  glEnableClientState(GL_VERTEX_ARRAY);
  switch (c.layout) {
    case kV2S: glVertexPointer(2, GL_SHORT, 0, a.xys.data()); break;
    case kV4D: glVertexPointer(4, GL_DOUBLE, 0, a.xyzw.data()); break;
    default: glVertexPointer(3, GL_FLOAT, 0, a.xyz.data());
  }
  if (c.layout == kV3F_C4UB) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, a.ubColors.data());
  }
  if (c.layout == kV3F_T2F_C4F) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, a.colors.data());
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, a.tex.data());
    glEnable(GL_TEXTURE_2D);
  }
  if (c.layout == kV3F_N3F) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, a.normals.data());
  }
  for (int i = 0; i < c.planes; i++) {
    // Each plane keeps every vertex: |x| ≤ 0.9, |y| under 0.6 and |z| ≤ 0.3 leave cos·x + sin·y +
    // 0.1z above -1.5. For example, i = 0 gives x + 0.1z + 1.5 ≥ 0.57. The cases therefore time
    // the plane tests, not clipped output.
    const GLdouble plane[4] = {cos(i), sin(i), 0.1, 1.5};
    glClipPlane(GL_CLIP_PLANE0 + GLenum(i), plane);
    glEnable(GL_CLIP_PLANE0 + GLenum(i));
  }
  if (c.lights >= 0) {
    glEnable(GL_LIGHTING);
    for (int i = 0; i < c.lights; i++) {
      // A w of 0 makes each light directional. Their x steps by 0.3 from -1 for light 0 to 1.1 for
      // light 7, so no two lights are alike.
      const GLfloat at[4] = {0.3f * float(i) - 1, 0.4f, 1, 0}, white[4] = {0.5f, 0.5f, 0.5f, 1};
      glLightfv(GL_LIGHT0 + GLenum(i), GL_POSITION, at);
      glLightfv(GL_LIGHT0 + GLenum(i), GL_DIFFUSE, white);
      glLightfv(GL_LIGHT0 + GLenum(i), GL_SPECULAR, white);
      glEnable(GL_LIGHT0 + GLenum(i));
    }
  }
}

// The compile slot, called as the batch walk calls it: 36 elements a call.
double CompileBatch() {
  // The compile procedure is read from the current context's vertex-array machine, so this must
  // run after the draw in prepare has validated the state.
  GlContext *gc = __glGetTLSCXValue();
  GlVertexArrayMachine &va = gc->vertexArray;
  const double start = bench::Now();
  bench::InsnStart();
  // The loop makes 100 calls with first = 0, 36, …, 3564, covering every element once; 36 divides
  // 3600 exactly, so none is left over.
  for (int first = 0; first + 36 <= kElements; first += 36) va.compileProc(gc, 0, first, 36);
  bench::InsnStop();
  return bench::Now() - start;
}

double DrawScene() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
  const double start = bench::Now();
  bench::InsnStart();
  // Six strips of 600 vertices give 598 triangles each, which is the scene's work in RunCase.
  for (int first = 0; first + 600 <= kElements; first += 600) glDrawArrays(GL_TRIANGLE_STRIP, first, 600);
  glFinish();
  bench::InsnStop();
  return bench::Now() - start;
}

// Timed, or with `counts` counted: into `result` the median run's totals,
// or the counted run's.
bool RunCase(const CompileCase &c, double seconds, bench::RunTotals *result,
             bench::InsnCounts *counts) {
  const Arrays a = MakeArrays();
  // The scene counts triangles, 6 × 598 = 3588; the compile counts vertices, 100 × 36 = 3600. The
  // rates and instructions per unit both divide by this figure.
  const double work = c.scene ? double(kElements / 600 * 598) : double(kElements / 36 * 36);
  auto prepare = [&] {
    SetState(c, a);
    // One triangle drawn before timing validates the state, so the compile procedure is in place
    // before the first batch.
    glDrawArrays(GL_TRIANGLES, 0, 3);  // validation
  };
  // The first call, untimed, generates the code.
  auto batch = [&] { return bench::RunTotals{work, 0, c.scene ? DrawScene() : CompileBatch()}; };
  // With counts, one batch runs under the instruction counter instead of the timed runs, and its
  // totals go into result.
  if (counts)
    return bench::CountInWindow("bench_compile", c.name, kWidth, kHeight, 16, prepare, batch,
                                result, counts);
  return bench::TimeInWindow("bench_compile", c.name, kWidth, kHeight, 16, seconds, prepare,
                             batch, result);
}

bool Set(const char *name) {
  const char *v = getenv(name);
  // An unset variable, or one that parses as 0, counts as off.
  return v && atoi(v) != 0;
}

}  // namespace

int main(int argc, char **argv) {
  bool counting = false;
  // A non-negative result means InsnMain finished the run itself and gives the exit status; a
  // negative one means go on, with counting set when --insn was given.
  const int done = bench::InsnMain(&argc, argv, &counting);
  if (done >= 0) return done;
  bench::Options options;
  if (!bench::ParseOptions(argc, argv, &options)) {
    // This adds the --insn form to the usage text.
    fprintf(stderr, "       %s --insn [--case NAME]\n", argv[0]);
    return 2;
  }
  // Either switch labels the output as the C compile. The library reads the switches itself, so
  // this only names the run.
  const bool c = Set("__GL_DISABLE_OG_VARRAY") || Set("__GL_DISABLE_OG_VCACHE");
  if (counting) {
    printf("bench_compile: %d x %d, 5-6-5, the %s compile, instructions of one batch\n", kWidth,
           kHeight, c ? "C" : "generated");
    printf("%-26s %14s %8s\n", "case", "insns/vertex", "x87 %");
    printf("%-26s %14s\n", "", "(scene: /tri)");
  } else {
    printf("bench_compile: %d x %d, 5-6-5, the %s compile, median of %d runs, %.2f s a case\n",
           kWidth, kHeight, c ? "C" : "generated", bench::kRuns, options.seconds);
    printf("%-26s %16s\n", "case", "vertices/s (scene: triangles/s)");
  }
  return bench::RunWanted("bench_compile", options, kCases, [&](const CompileCase &k) {
    bench::RunTotals result;
    bench::InsnCounts counts;
    if (!RunCase(k, options.seconds, &result, counting ? &counts : nullptr)) return false;
    // Instructions are divided by the case's work, which is per vertex or per scene triangle. The
    // x87 share is 0 when nothing was counted, so there is no division by zero.
    if (counting)
      printf("%-26s %14.1f %8.1f\n", k.name, double(counts.all) / result.work,
             counts.all ? 100.0 * double(counts.x87) / double(counts.all) : 0.0);
    else
      printf("%-26s %16.0f\n", k.name, result.Rate());
    return true;
  });
}
