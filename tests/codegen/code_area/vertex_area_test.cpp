// The compiled vertex routines and the strip drawers of the largest states
// fit their code areas: every array at its widest type and size, eight
// lights of every kind, texture-coordinate generation, user clip planes and
// general matrices at once, in array and vertex-cache mode; the strip
// drawer of every key.
#include <gtest/gtest.h>
#include <stdio.h>

#include <map>
#include <string>
#include <utility>

#include "codegen/geometry/og_geom.h"
#include "codegen/geometry/og_work.h"
#include "tests/codegen/code_area/og_fail_count.h"
#include "tests/codegen/compile/compile_fixture.h"

namespace compile_test {
namespace {

// Every array holds eight elements, so a value vector has kElements times the component count
// entries, for example 8 * 4 = 32 values for four-component vertices.
constexpr int kElements = 8;

// The helpers put the fixture's context into the widest state the routines handle. Each test calls
// all of them again before every generation, so the state is the same whatever the previous
// iteration left.
class VertexArea : public CompileTest {
 protected:
  // All four arrays share one type and use the largest component counts (4, 3, 4, 4) with stride
  // 0. The seeds 1 to 4 give each array different values.
  void EveryArray(GLenum type) {
    Vertices(MakeArray(type, 4, 0, Values(1, kElements * 4, 0.5f, 1.0f)));
    Normals(MakeArray(type, 3, 0, Values(2, kElements * 3, -1.0f, 1.0f)));
    Colors(MakeArray(type, 4, 0, Values(3, kElements * 4, 0.0f, 1.0f)));
    TexCoords(MakeArray(type, 4, 0, Values(4, kElements * 4, 0.0f, 1.0f)));
  }
  // Eight lights. The routine lights only directional lights of one side,
  // without fog, normalizing or colour material; the other lights (`all`)
  // leave the lighting to the C path, and the routine prepares for it.
  void EightLights(bool all) {
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, all ? 1 : 0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, all ? 1 : 0);
    for (int i = 0; i < 8; i++) {
      const GLenum light = GLenum(GL_LIGHT0 + i);
      // With `all`, the odd lights get w = 1 and so are positional; the others keep w = 0 and stay
      // directional. For example, light 3 becomes {3, 1, 2, 1}.
      const GLfloat position[4] = {float(i), 1.0f, 2.0f, all && (i & 1) ? 1.0f : 0.0f};
      glLightfv(light, GL_POSITION, position);
      // With `all`, lights 2, 3, 6 and 7 become spot lights with a 30-degree cutoff; 180 keeps a
      // light without a spot.
      glLightf(light, GL_SPOT_CUTOFF, all && (i & 2) ? 30.0f : 180.0f);
      const GLfloat specular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
      glLightfv(light, GL_SPECULAR, specular);
      glEnable(light);
    }
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    if (all) {
      glEnable(GL_COLOR_MATERIAL);
      glEnable(GL_NORMALIZE);
      glEnable(GL_FOG);
    } else {
      glDisable(GL_COLOR_MATERIAL);
      glDisable(GL_NORMALIZE);
      glDisable(GL_FOG);
    }
  }
  // Each coordinate gets a generation mode: sphere map for S, eye linear for T and Q, object
  // linear for R. The rotation is multiplied onto the current texture matrix, which therefore is
  // not the identity.
  void EveryGeneration() {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_Q, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    for (GLenum c : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
      glEnable(c);
    glMatrixMode(GL_TEXTURE);
    glRotatef(10, 1, 1, 0);
    glMatrixMode(GL_MODELVIEW);
  }
  // All six user planes are enabled, with coefficients chosen by the bits of i; for example, i = 3
  // gives {1, 0.5, 0.25, 2}.
  void EveryPlane() {
    for (int i = 0; i < 6; i++) {
      const GLdouble plane[4] = {i & 1 ? 1.0 : -1.0, i & 2 ? 0.5 : 0.0, 0.25, 2.0};
      glClipPlane(GLenum(GL_CLIP_PLANE0 + i), plane);
      glEnable(GLenum(GL_CLIP_PLANE0 + i));
    }
  }
  // Both matrices are reloaded from the identity, so repeated calls do not pile up. A frustum and
  // a rotation followed by a translation give general, non-special matrices.
  void GeneralMatrices() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(20, 1, 2, 3);
    glTranslatef(0, 0, -3);
  }
};

TEST_F(VertexArea, TheLargestCompiledVertexRoutinesFit) {
  RoutineSizes sizes;
  uint32_t largest = 0;
  // Per type and lighting variant, the loop makes one array-mode routine and three vertex-cache
  // routines (sizes 2, 3 and 4), so 4 * 2 * 4 = 32 routines in all.
  for (GLenum type : {GL_DOUBLE, GL_FLOAT, GL_SHORT, GL_UNSIGNED_BYTE})
    for (bool all : {false, true}) {
    for (bool vcache : {false, true})
      for (uint32_t n : {2u, 3u, 4u}) {
        // Array mode runs once, under n = 4, and the trace prints its size as 0.
        if (!vcache && n != 4) continue;
        SCOPED_TRACE(::testing::Message() << "type 0x" << std::hex << type << std::dec
                                          << (vcache ? ", vertex cache, size " : ", arrays")
                                          << (vcache ? n : 0)
                                          << (all ? ", every kind of light" : ", lit here"));
        EveryArray(type);
        EightLights(all);
        EveryGeneration();
        EveryPlane();
        GeneralMatrices();
        // The failure count is taken before generation, so any failure counted during Routine
        // makes the next check fail.
        const uint32_t failures = OgFailures();
        void *code = Routine(vcache, n);
        EXPECT_NE(code, nullptr) << OgLastFailure();
        EXPECT_EQ(OgFailures(), failures) << OgLastFailure();
        // Only the "compileVertexes" entry of the sizes recorded since the last Take counts
        // towards the largest.
        const std::map<std::string, uint32_t> made = sizes.Take();
        if (made.count("compileVertexes") && made.at("compileVertexes") > largest)
          largest = made.at("compileVertexes");
      }
  }
  // The printed figure is for information only; the test passes or fails on the checks above.
  printf("[ largest  ] compiled vertex routine: %u of %u bytes\n", largest,
         unsigned(GL_WORK_BUFFER_SIZE));
}

TEST_F(VertexArea, StripDrawersOfEveryKeyFit) {
  RoutineSizes sizes;
  uint32_t largest = 0;
  EveryArray(GL_FLOAT);
  // The bits of key are: 1 smooth shading, 2 fog, 4 lighting, 8 line polygon mode. For example,
  // key 13 is smooth, lit and drawn as lines, without fog.
  for (int key = 0; key < 16; key++) {
    SCOPED_TRACE(key);
    glShadeModel(key & 1 ? GL_SMOOTH : GL_FLAT);
    for (const auto &cap : {std::make_pair(GL_FOG, 2), std::make_pair(GL_LIGHTING, 4)}) {
      if (key & cap.second)
        glEnable(cap.first);
      else
        glDisable(cap.first);
    }
    glPolygonMode(GL_FRONT_AND_BACK, key & 8 ? GL_LINE : GL_FILL);
    Ready();
    const uint32_t failures = OgFailures();
    // The failure count must stay unchanged across both drawers of a key, the non-indexed one and
    // the indexed one.
    for (bool indexed : {false, true}) {
      void *code = __glGenerateDrawVerticesVcache(gc, GL_TRIANGLE_STRIP, indexed);
      EXPECT_NE(code, nullptr) << OgLastFailure();
    }
    EXPECT_EQ(OgFailures(), failures) << OgLastFailure();
    const std::map<std::string, uint32_t> made = sizes.Take();
    if (made.count("drawVertexes") && made.at("drawVertexes") > largest)
      largest = made.at("drawVertexes");
  }
  // The largest drawer is reported against the drawer cache size held in the context's constants.
  printf("[ largest  ] strip drawer: %u of %u bytes\n", largest,
         unsigned(gc->constants.drawVertexesCacheSize));
}

}  // namespace
}  // namespace compile_test
