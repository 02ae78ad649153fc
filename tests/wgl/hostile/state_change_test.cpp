// A state change between two triangles picks the triangle procedures again
// whenever it changes what they were made for, whatever group of state it
// belongs to (a line enable changes the flags word the generated routines
// check): the second triangle draws as in a context that had the final state
// from the start.
#include <functional>
#include <vector>

#include "tests/wgl/hostile/hostile_fixture.h"

namespace {

// The fan's columns start at x = 24, right of the first triangle, which stays within x ≤ 20.
constexpr int kChangeW = 48, kChangeH = 32;

// glColorTableEXT is looked up at run time through wglGetProcAddress, so it needs its own pointer
// type.
typedef void (*ColorTableProc)(GLenum, GLenum, GLsizei, GLenum, GLenum, const GLvoid *);

struct Change {
  const char *name;
  // A fresh context runs `base` before the first triangle and `change` between the first triangle
  // and the fan.
  std::function<void()> base;    // the state the first triangle draws in
  std::function<void()> change;  // what changes before the second
  // The buffer read back. Cases that draw into the front buffer read GL_FRONT, because the back
  // one never gets the fan.
  GLenum read = GL_BACK;
};

// Redefines the bound texture as a size × size image with a fixed byte pattern and nearest
// filtering, then enables texturing. A second call replaces the image.
void Texture(int size, GLenum internal) {
  std::vector<GLubyte> texels(size_t(size * size * 4));
  for (size_t i = 0; i < texels.size(); i++) texels[i] = GLubyte(i * 37 + 11);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  glEnable(GL_TEXTURE_2D);
}

void Paletted() {
  // Looked up once, on the first call. When it comes back null, only the indexed image below is
  // given.
  static ColorTableProc colorTable =
      reinterpret_cast<ColorTableProc>(wglGetProcAddress("glColorTableEXT"));
  GLubyte palette[256 * 4], indices[16];
  // Entries fall from 255, and indices run 0, 9, …, 135, so each texel picks a different palette
  // entry.
  for (int i = 0; i < 256 * 4; i++) palette[i] = GLubyte(255 - i);
  for (int i = 0; i < 16; i++) indices[i] = GLubyte(i * 9);
  if (colorTable) colorTable(GL_TEXTURE_2D, GL_RGBA, 256, GL_RGBA, GL_UNSIGNED_BYTE, palette);
  glTexImage2D(GL_TEXTURE_2D, 0, 0x80E5 /* GL_COLOR_INDEX8_EXT */, 4, 4, 0, GL_COLOR_INDEX,
               GL_UNSIGNED_BYTE, indices);
}

void Depth() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
}

// Built once and shared by every run. Order does not matter, since each Draw starts in a new
// context.
const std::vector<Change> &Changes() {
  static const std::vector<Change> changes = {
      {"line stipple enabled", [] {}, [] { glEnable(GL_LINE_STIPPLE); }},
      {"line stipple enabled over a texture", [] { Texture(4, GL_RGB); },
       [] { glEnable(GL_LINE_STIPPLE); }},
      {"line stipple and a colour table", [] { Texture(4, GL_RGBA); },
       [] {
         glEnable(GL_LINE_STIPPLE);
         Paletted();
       }},
      {"line smoothing enabled", [] {}, [] { glEnable(GL_LINE_SMOOTH); }},
      {"point smoothing enabled", [] {}, [] { glEnable(GL_POINT_SMOOTH); }},
      {"flat shading", [] {}, [] { glShadeModel(GL_FLAT); }},
      {"depth test enabled", [] {}, Depth},
      {"depth function", Depth, [] { glDepthFunc(GL_ALWAYS); }},
      {"depth mask", Depth, [] { glDepthMask(GL_FALSE); }},
      {"stencil test enabled", [] {},
       [] {
         glEnable(GL_STENCIL_TEST);
         glStencilFunc(GL_ALWAYS, 1, 1);
         glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
       }},
      {"dither disabled", [] {}, [] { glDisable(GL_DITHER); }},
      {"logic op enabled", [] {},
       [] {
         glEnable(GL_COLOR_LOGIC_OP);
         glLogicOp(GL_XOR);
       }},
      {"blending enabled", [] {},
       [] {
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
       }},
      {"blend factors", [] { glEnable(GL_BLEND); },
       [] { glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_COLOR); }},
      {"alpha test enabled", [] {},
       [] {
         glEnable(GL_ALPHA_TEST);
         glAlphaFunc(GL_GREATER, 0.5f);
       }},
      {"colour mask", [] {}, [] { glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE); }},
      {"polygon stipple enabled", [] {},
       [] {
         GLubyte pattern[128];
         for (int i = 0; i < 128; i++) pattern[i] = GLubyte(i & 4 ? 0xAA : 0x55);
         glPolygonStipple(pattern);
         glEnable(GL_POLYGON_STIPPLE);
       }},
      {"fog enabled", [] {},
       [] {
         glFogi(GL_FOG_MODE, GL_LINEAR);
         glEnable(GL_FOG);
       }},
      {"fog per fragment", [] { glEnable(GL_FOG); }, [] { glHint(GL_FOG_HINT, GL_NICEST); }},
      {"polygon offset", Depth,
       [] {
         glPolygonOffset(1, 4);
         glEnable(GL_POLYGON_OFFSET_FILL);
       }},
      {"cull face", [] {},
       [] {
         glCullFace(GL_FRONT);
         glEnable(GL_CULL_FACE);
       }},
      {"two-sided lighting", [] {},
       [] {
         glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
         glEnable(GL_LIGHTING);
         glEnable(GL_LIGHT0);
       }},
      {"front buffer", [] {}, [] { glDrawBuffer(GL_FRONT); }, GL_FRONT},
      {"front and back buffers", [] {}, [] { glDrawBuffer(GL_FRONT_AND_BACK); }, GL_FRONT},
      {"texture enabled", [] {}, [] { Texture(4, GL_RGB); }},
      {"texture disabled", [] { Texture(4, GL_RGB); }, [] { glDisable(GL_TEXTURE_2D); }},
      {"texture environment", [] { Texture(4, GL_RGBA); },
       [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); }},
      {"texture base format", [] { Texture(4, GL_RGBA); }, [] { Texture(4, GL_LUMINANCE); }},
      {"texture size", [] { Texture(4, GL_RGB); }, [] { Texture(16, GL_RGB); }},
      {"mipmap filter", [] { Texture(4, GL_RGB); },
       [] {
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
       }},
      {"minification filter", [] { Texture(4, GL_RGB); },
       [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR); }},
      {"perspective hint", [] { Texture(4, GL_RGB); },
       [] { glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST); }},
      {"paletted texture", [] { Texture(4, GL_RGB); }, Paletted},
      {"blending over a texture", [] { Texture(4, GL_RGBA); },
       [] {
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE);
       }},
  };
  return changes;
}

// The first triangle lies left of the columns Draw keeps. Its only part in the comparison is to
// make the driver draw one triangle before the change.
void FirstTriangle() {
  glBegin(GL_TRIANGLES);
  glColor4f(1, 0, 0, 0.75f);
  glTexCoord2f(0, 0);
  glVertex3f(1, 1, 0.25f);
  glColor4f(0, 1, 0, 0.25f);
  glTexCoord2f(1, 0);
  glVertex3f(20, 2, 0.5f);
  glColor4f(0, 0, 1, 1);
  glTexCoord2f(0, 1);
  glVertex3f(6, 30, 0.75f);
  glEnd();
}

// The centre (35, 16) and five rim points (the last repeats the first) make four triangles.
// Colour, alpha, texture coordinate and depth vary per vertex, so most changes in the table alter
// some pixel.
void SecondFan() {
  glBegin(GL_TRIANGLE_FAN);
  glColor4f(1, 1, 0, 0.5f);
  glTexCoord2f(0.5f, 0.5f);
  glVertex3f(35, 16, -0.5f);
  const float corners[5][2] = {{26, 2}, {46, 4}, {44, 30}, {27, 29}, {26, 2}};
  for (int i = 0; i < 5; i++) {
    // For example, i = 3 gives colour (1, 1, 0.25).
    glColor4f(float(i & 1), float(i & 2) / 2, 1 - float(i) / 4, 0.9f);
    glTexCoord2f(float(i) / 4, float(i & 1));
    glVertex3f(corners[i][0], corners[i][1], float(i) / 4 - 0.5f);
  }
  glEnd();
}

class StateChange : public HostileTest {
 protected:
  // The window's pixels right of the first triangle after drawing it, the
  // change, and the fan, in a fresh context; without the first triangle
  // when not `first`.
  std::vector<GLubyte> Draw(const GlWindow &w, const Change &c, bool first) {
    // A new context each time starts from default state, so nothing carries over between cases or
    // between the two runs being compared.
    HGLRC rc = wglCreateContext(w.hdc);
    EXPECT_NE(rc, nullptr);
    EXPECT_TRUE(wglMakeCurrent(w.hdc, rc));
    glViewport(0, 0, kChangeW, kChangeH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kChangeW, 0, kChangeH, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Both buffers get the same clear, so cases that read the front buffer start from the same
    // pixels as the others. Drawing then goes back to GL_BACK.
    glDrawBuffer(GL_FRONT_AND_BACK);
    glClearColor(0.2f, 0.3f, 0.4f, 0.5f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDrawBuffer(GL_BACK);
    c.base();
    // Without the first triangle, the fan is the first thing drawn, already in the final state.
    // That gives the reference image.
    if (first) FirstTriangle();
    c.change();
    SecondFan();
    glFinish();
    std::vector<GLubyte> pixels(size_t(kChangeW * kChangeH * 4), 0);
    glReadBuffer(c.read);
    glReadPixels(0, 0, kChangeW, kChangeH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(rc));
    // The fan's side only.
    std::vector<GLubyte> right;
    // Keeps columns 24 to 47 of each row: 24 pixels × 4 bytes = 96 bytes per row, or 3072 bytes
    // for 32 rows.
    for (int y = 0; y < kChangeH; y++)
      right.insert(right.end(), pixels.begin() + (y * kChangeW + 24) * 4,
                   pixels.begin() + (y * kChangeW + kChangeW) * 4);
    return right;
  }
};

TEST_P(StateChange, TheSecondTriangleDrawsAsInAFreshContext) {
  for (int display : {32, 16}) {
    // The software device runs on both 32- and 16-bit displays; the other device runs only on the
    // 16-bit one.
    if (!Soft() && display != 16) continue;
    SetDisplay(display);
    GlWindow w;
    ASSERT_TRUE(OpenWindow(50, 50, kChangeW, kChangeH, true, 16, &w));
    // Releases the window's own context, since each Draw makes and deletes its own.
    wglMakeCurrent(nullptr, nullptr);
    for (const Change &c : Changes()) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << display << "-bit display");
      const std::vector<GLubyte> drawn = Draw(w, c, true);
      const std::vector<GLubyte> fresh = Draw(w, c, false);
      // Bytes must match exactly: any difference means the fan was drawn with procedures chosen
      // for the state before the change.
      EXPECT_EQ(drawn, fresh);
    }
  }
}

// Each case runs once per device.
VLX_ON_BOTH_DEVICES(StateChange);

}  // namespace
