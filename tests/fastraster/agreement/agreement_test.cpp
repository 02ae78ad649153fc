// The generated table of states drawn along this process's triangle path:
// each scene against the per-pixel reference where it models the state,
// and against the generic path's image. "VLX_AGREEMENT_LONG" set takes the
// long form (every value of every variant, three seeds).
#include <stdlib.h>

#include <gtest/gtest.h>

#include "core/gl_api.h"
#include "tests/fastraster/agreement/agreement_fixture.h"

namespace agreement {
namespace {

using scene_test::kHeight;
using scene_test::kWidth;
using scene_test::SceneReference;

class TableTest : public AgreementTest {
 protected:
  void RunCase(const AgreementCase &c) {
    SCOPED_TRACE(c.name);
    if (!OpenTarget(c)) return;
    SceneReference &ref = Reference();
    const Image image = DrawCase(c, &ref);
    if (overlapped) {
      // The hidden part keeps its colour. The pixels are not the context's,
      // so what happens to their depth and stencil is the window system's
      // choice: the generic span tests and writes them, the paths that draw
      // triangles once per visible rectangle leave them. Neither the
      // reference, which knows no windows, nor the generic image is asked.
      for (int32_t row = kHidden.y0; row < kHidden.y1; row++)
        for (int32_t x = kHidden.x0; x < kHidden.x1; x++) {
          scene_test::RefPixel &p = ref.At(x, row);
          EXPECT_EQ(image.color[size_t(row * kWidth + x)], p.initial)
              << "hidden pixel " << x << ", row " << row << " written";
          p.ambiguous = true;
        }
    }
    std::vector<bool> skip = Skipped(ref);
    // Textured states compare within the texture path's own bounds.
    allowances.clear();
    // Blends round to the nearest value on every path: one unit apart at
    // most, however many triangles blend a pixel.
    if (c.texture.on) allowances = TextureAllowances(c, Target(), &skip);
    // A triangle the view volume cuts is drawn from the clipper's corners,
    // which lie off its plane by the clipper's position error: thin pieces
    // tilt, and their single-precision planes part between the paths by as
    // much as the tilt the reference allows each of them.
    depthAllowances.clear();
    for (int32_t row = 0; row < kHeight; row++)
      for (int32_t x = 0; x < kWidth; x++)
        depthAllowances.push_back(2 * ref.At(x, row).depthSlack * Target().depthMax);
    indexTestRef = c.indexTest ? int32_t(c.indexRef) : -1;
    if (c.Modeled()) Compare(ref, c.name);
    AgainstGeneric(c.name, image, skip);
    EXPECT_TRUE(frontMemory->GuardsIntact()) << "a store before or after the front buffer";
  }
};

TEST_F(TableTest, EveryStateDrawsTheReferenceAndTheGenericImage) {
  const bool longForm = getenv("VLX_AGREEMENT_LONG") != nullptr;
  for (const AgreementCase &c : AgreementCases(longForm)) {
    RunCase(c);
    if (HasFatalFailure()) return;
  }
}

TEST_F(TableTest, DeclinedStatesDrawTheGenericImage) {
  for (const AgreementCase &c : DeclinedCases()) RunCase(c);
}

}  // namespace
}  // namespace agreement
