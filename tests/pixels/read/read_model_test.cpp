// glReadPixels through the generic path against the read model: every
// format and type (packed types included) under several pack modes and
// transfer states, in RGBA and colour-index contexts, on bottom-up and
// top-down drawables, for colour, depth of every width and stencil.
#include "core/gl_api.h"
#include "pixels/px_enums.h"
#include "pixels/px_image_pack.h"
#include "pixels/px_packer.h"
#include "pixels/px_read_pixels.h"
#include "pixels/px_span_procs.h"
#include "raster/s_depth.h"
#include "tests/pixels/read/read_fixture.h"

namespace read_test {
namespace {

// Three pack states, each handed to every read in the loops below: the value-initialised record, a
// plain one with its last two flags off, and one that sets every field at once, flags included.
const ModelStore kPackModes[] = {
    {},
    {1, 0, 0, 0, false, false},
    // Row length, skips, 8-byte rows, swapped bytes, least significant bit first.
    {8, 13, 3, 2, true, true},
};

// The value-initialised transfer, so each read is checked with ModelTransfer's own defaults.
ModelTransfer Identity() { return {}; }
ModelTransfer ScaleBias() {
  ModelTransfer t;
  const float scale[4] = {0.5f, 1.5f, -1.0f, 0.75f}, bias[4] = {0.25f, -0.125f, 1.0f, 0.0f};
  for (int k = 0; k < 4; k++) t.scale[k] = scale[k], t.bias[k] = bias[k];
  t.depthScale = 0.5f, t.depthBias = 0.125f;
  t.indexShift = 2, t.indexOffset = 3;
  return t;
}
// Enables colour and stencil mapping. Table k of 0 to 3 has eight entries ((i (k + 3)) % 8) / 8;
// for k 0 and i 3 that is 9 % 8 = 1, so 0.125. The index table runs (i 37 + 5) & 1023, so i 30
// gives 91. The stencil table runs (i 11 + 1) & 255, so i 24 gives 9.
ModelTransfer Maps() {
  ModelTransfer t;
  t.mapColor = t.mapStencil = true;
  for (int k = 0; k < 4; k++)
    for (int i = 0; i < 8; i++) t.maps[k].push_back(float((i * (k + 3)) % 8) / 8.0f);
  // Slots 4 to 7 each get a single entry of 0.
  for (int k = 4; k < 8; k++) t.maps[k] = {0.0f};
  for (int i = 0; i < 256; i++) t.itoi.push_back((i * 37 + 5) & 1023);
  for (int i = 0; i < 256; i++) t.stos.push_back((i * 11 + 1) & 255);
  t.indexShift = -1;
  return t;
}

const unsigned kColorFormats[] = {GL_RED, GL_GREEN,     GL_BLUE,         GL_ALPHA,
                                  GL_RGB, GL_RGBA,      GL_LUMINANCE,    GL_LUMINANCE_ALPHA,
                                  GL_BGR_EXT, GL_BGRA_EXT, GL_ABGR_EXT};
// The plain component types, tried with every colour format and, in the depth test, with
// GL_DEPTH_COMPONENT.
const unsigned kTypes[] = {GL_UNSIGNED_BYTE, GL_BYTE, GL_UNSIGNED_SHORT, GL_SHORT,
                           GL_UNSIGNED_INT,  GL_INT,  GL_FLOAT};
// Packed types. GL_UNSIGNED_BYTE_3_3_2_EXT holds three components and the others four; the filter
// in the colour test relies on this split.
const unsigned kPackedTypes[] = {GL_UNSIGNED_BYTE_3_3_2_EXT, GL_UNSIGNED_SHORT_4_4_4_4_EXT,
                                 GL_UNSIGNED_SHORT_5_5_5_1_EXT, GL_UNSIGNED_INT_8_8_8_8_EXT,
                                 GL_UNSIGNED_INT_10_10_10_2_EXT};

// Asks the model for a group's element count with GL_FLOAT, so the count depends on the format
// alone and not on any packed layout.
int Components(unsigned format) { return draw_test::ModelGroupElements(format, GL_FLOAT); }

class ReadModel : public ReadTest {};

// The whole matrix is run for both drawable orientations. ReadAndCompare returns an empty result
// when glReadPixels agrees with the model, and a description of the mismatch otherwise.
TEST_F(ReadModel, ColourOfEveryFormatAndTypeUnderPackModesAndTransfer) {
  for (bool topDown : {false, true}) {
    Open(true, topDown);
    FillFrameBuffer();
    for (const ModelTransfer &t : {Identity(), ScaleBias(), Maps()}) {
      // The transfer is applied once with a default store, and each pack state is then passed to
      // the read itself.
      Apply(ModelStore{}, t);
      for (const ModelStore &pack : kPackModes)
        for (unsigned format : kColorFormats) {
          // Each format starts from all plain types. A packed type joins only when its component
          // count equals the format's group size: three-element formats take 3_3_2, four-element
          // formats take the rest.
          std::vector<unsigned> types(std::begin(kTypes), std::end(kTypes));
          for (unsigned packed : kPackedTypes)
            if ((packed == GL_UNSIGNED_BYTE_3_3_2_EXT ? 3 : 4) == Components(format))
              types.push_back(packed);
          for (unsigned type : types) {
            // Only mapColor and scale[0] are traced, which is enough to tell Maps and ScaleBias
            // apart from Identity.
            SCOPED_TRACE(testing::Message() << "top-down " << topDown << " format " << std::hex
                                            << format << " type " << type << std::dec
                                            << " alignment " << pack.alignment << " map "
                                            << t.mapColor << " scale " << t.scale[0]);
            EXPECT_EQ(ReadAndCompare(pack, t, 5, 7, 9, 6, format, type), "");
          }
        }
    }
  }
}

// The first argument of Open chooses a colour-index context here. Indices and stencil are both
// read with GL_BITMAP as well as the numeric types.
TEST_F(ReadModel, IndicesAndStencilInAColourIndexContext) {
  const unsigned types[] = {GL_BITMAP, GL_UNSIGNED_BYTE, GL_BYTE,  GL_UNSIGNED_SHORT,
                            GL_SHORT,  GL_UNSIGNED_INT,  GL_INT,   GL_FLOAT};
  for (bool topDown : {false, true}) {
    Open(false, topDown);
    FillFrameBuffer();
    for (const ModelTransfer &t : {Identity(), ScaleBias(), Maps()}) {
      Apply(ModelStore{}, t);
      for (const ModelStore &pack : kPackModes)
        for (unsigned format : {GL_COLOR_INDEX, GL_STENCIL_INDEX})
          for (unsigned type : types) {
            SCOPED_TRACE(testing::Message() << "top-down " << topDown << " format " << std::hex
                                            << format << " type " << type << std::dec
                                            << " alignment " << pack.alignment);
            EXPECT_EQ(ReadAndCompare(pack, t, 3, 2, 13, 5, format, type), "");
          }
    }
  }
}

// Stencil is read only on a top-down drawable, under the pack state that sets every field.
TEST_F(ReadModel, StencilInAnRgbaContext) {
  Open(true, true);
  FillFrameBuffer();
  for (const ModelTransfer &t : {Identity(), Maps()}) {
    Apply(ModelStore{}, t);
    for (unsigned type : {GL_BITMAP, GL_UNSIGNED_BYTE, GL_SHORT, GL_FLOAT}) {
      SCOPED_TRACE(testing::Message() << "type " << std::hex << type);
      EXPECT_EQ(ReadAndCompare(kPackModes[2], t, 0, 40, 11, 8, GL_STENCIL_INDEX, type), "");
    }
  }
}

// Each depth width, orientation and function gets a freshly opened drawable.
TEST_F(ReadModel, DepthOfEveryWidth) {
  for (int bits : {16, 24, 32})
    for (bool topDown : {false, true})
      for (GLenum func : {GL_LESS, GL_GREATER}) {
        Open(true, topDown, 32, bits);
        // Set before FillFrameBuffer, so the fill runs under this comparison.
        glDepthFunc(func);
        FillFrameBuffer();
        for (const ModelTransfer &t : {Identity(), ScaleBias()}) {
          Apply(ModelStore{}, t);
          for (const ModelStore &pack : kPackModes)
            for (unsigned type : kTypes) {
              SCOPED_TRACE(testing::Message() << bits << " bits, top-down " << topDown
                                              << " function " << std::hex << func << " type "
                                              << type << std::dec << " alignment "
                                              << pack.alignment << " scale " << t.depthScale);
              EXPECT_EQ(ReadAndCompare(pack, t, 1, 3, 12, 7, GL_DEPTH_COMPONENT, type), "");
            }
        }
      }
}

// The shortcut reads the buffer's words into client memory with no stage
// wherever no depth transfer applies, every depth width alike.
TEST_F(ReadModel, UnsignedIntDepthTakesTheShortcutWithoutDepthTransfer) {
  // For each width, the reader the read path picks for a 4 x 1 GL_UNSIGNED_INT depth span is
  // checked with and without a depth scale.
  for (int bits : {16, 24, 32}) {
    Open(true, false, 32, bits);
    FillFrameBuffer();
    for (bool transfer : {false, true}) {
      // The pass without transfer writes 1.0 explicitly rather than counting on the state left
      // behind.
      glPixelTransferf(GL_DEPTH_SCALE, transfer ? 0.5f : 1.0f);
      // Validation has to run first, so that the span picker sees the new depth scale.
      Validate();
      // Four words, matching the 4 x 1 span requested next.
      uint32_t out[4] = {};
      GlPixelSpanInfo info;
      __glInitReadPixelsInfo(gc, &info, 2, 2, 4, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, out);
      ASSERT_TRUE(__glClipReadPixels(gc, &info));
      ASSERT_TRUE(__glInitPacker(gc, &info));
      GlSpanPickRequest request = __glSpanRequest(__GL_SPAN_PATH_READ);
      // Zeroed so that the count checked below comes only from PickSpanModifiers.
      info.numSpanMods = 0;
      PickSpanModifiers(gc, &info, &request);
      SCOPED_TRACE(testing::Message() << bits << " bits, transfer " << transfer);
      if (transfer) {
        // With a depth scale, some other reader must do the work.
        EXPECT_NE(request.reader, __glSpanReadDepthUint2);
      } else {
        EXPECT_EQ(request.reader, __glSpanReadDepthUint2);
        EXPECT_EQ(info.numSpanMods, 0);
      }
    }
  }
}

}  // namespace
}  // namespace read_test
