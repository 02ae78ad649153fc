/*
 * Puts a GL context back into a fixed starting state and draws a reference scene into it.
 * FuzzResetState first leaves any open Begin/End pair, display list, and feedback or selection
 * mode. It then unwinds the attribute and matrix stacks and sets each piece of state the scene
 * uses back to a GL default, draining any errors those calls raised. FuzzDrawScene then draws
 * depth-tested triangles, polygon-offset passes in each polygon mode, masked and flat-coloured
 * triangles, lines, points, a bitmap, a pixel rectangle and, in RGBA, a textured quad, and ends
 * with glFinish. The scene expects the reset to have run first: it turns on only what each pass
 * needs and turns it off again, while values such as the viewport, clear colour, unpack alignment
 * and current colour stay as it leaves them.
 */
#include "tests/fuzz/fuzz_scene.h"

#include <stddef.h>

#include <initializer_list>

#include "tests/fuzz/fuzz_gl.h"

namespace {

// Pops while the queried depth is above floor, at most 64 times, so a pop that leaves the depth
// unchanged cannot spin forever. Example: depth 3 with floor 1 takes two pops and stops when the
// query reads 1.
void PopAll(void (*pop)(), GLenum depth, GLint floor) {
  for (int i = 0; i < 64; i++) {
    GLint d = 0;
    glGetIntegerv(depth, &d);
    if (d <= floor) break;
    pop();
  }
}

// Plain functions around the pop calls, so that PopAll can take them as a function pointer.
void PopAttrib() { glPopAttrib(); }
void PopClientAttrib() { glPopClientAttrib(); }
void PopMatrix() { glPopMatrix(); }

// Capabilities the reset turns off. GL_DITHER, which GL enables by default, is switched on
// separately, and the eight lights are handled by a loop.
const GLenum kDisabled[] = {
    GL_ALPHA_TEST, GL_AUTO_NORMAL, GL_BLEND, GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2,
    GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5, GL_COLOR_LOGIC_OP, GL_COLOR_MATERIAL,
    GL_CULL_FACE, GL_DEPTH_TEST, GL_FOG, GL_INDEX_LOGIC_OP, GL_LIGHTING, GL_LINE_SMOOTH,
    GL_LINE_STIPPLE, GL_MAP1_COLOR_4, GL_MAP1_INDEX, GL_MAP1_NORMAL, GL_MAP1_TEXTURE_COORD_1,
    GL_MAP1_TEXTURE_COORD_2, GL_MAP1_TEXTURE_COORD_3, GL_MAP1_TEXTURE_COORD_4, GL_MAP1_VERTEX_3,
    GL_MAP1_VERTEX_4, GL_MAP2_COLOR_4, GL_MAP2_INDEX, GL_MAP2_NORMAL, GL_MAP2_TEXTURE_COORD_1,
    GL_MAP2_TEXTURE_COORD_2, GL_MAP2_TEXTURE_COORD_3, GL_MAP2_TEXTURE_COORD_4, GL_MAP2_VERTEX_3,
    GL_MAP2_VERTEX_4, GL_NORMALIZE, GL_POINT_SMOOTH, GL_POLYGON_OFFSET_FILL,
    GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT, GL_POLYGON_SMOOTH, GL_POLYGON_STIPPLE,
    GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_GEN_Q,
    GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_CULL_VERTEX_VLX, GL_INDEX_TEST_VLX,
    GL_INDEX_MATERIAL_VLX};

}  // namespace

// glEnd and glEndList come first. Inside Begin/End most of the calls below are invalid, and while
// a list is being compiled they could be recorded instead of run. Where nothing is open, these two
// calls only raise errors, which the loop at the end clears.
void FuzzResetState(bool doubleBuffered) {
  glEnd();
  glEndList();
  // In feedback or selection mode nothing is rasterized, so normal rendering is restored before
  // any state is set.
  glRenderMode(GL_RENDER);
  PopAll(PopAttrib, GL_ATTRIB_STACK_DEPTH, 0);
  PopAll(PopClientAttrib, GL_CLIENT_ATTRIB_STACK_DEPTH, 0);
  // Each matrix stack is popped down to depth 1, its bottom entry, and that entry is set to
  // identity. The matrix mode then returns to modelview, its GL default.
  const GLenum stacks[3][2] = {{GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH},
                               {GL_PROJECTION, GL_PROJECTION_STACK_DEPTH},
                               {GL_TEXTURE, GL_TEXTURE_STACK_DEPTH}};
  for (const auto &s : stacks) {
    glMatrixMode(s[0]);
    PopAll(PopMatrix, s[1], 1);
    glLoadIdentity();
  }
  glMatrixMode(GL_MODELVIEW);
  // Empties the name stack used by selection mode.
  glInitNames();

  for (GLenum cap : kDisabled) glDisable(cap);
  // GL_LIGHT0 + i covers GL_LIGHT0 through GL_LIGHT7.
  for (int i = 0; i < 8; i++) glDisable(GL_LIGHT0 + i);
  glEnable(GL_DITHER);
  const GLenum arrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_INDEX_ARRAY,
                           GL_TEXTURE_COORD_ARRAY, GL_EDGE_FLAG_ARRAY};
  for (GLenum a : arrays) glDisableClientState(a);

  // Current values and the raster position.
  glColor4f(1, 1, 1, 1);
  // Both the RGBA colour and the colour index are reset, so either kind of context starts from the
  // same current values.
  glIndexf(1);
  glNormal3f(0, 0, 1);
  glTexCoord4f(0, 0, 0, 1);
  glEdgeFlag(GL_TRUE);
  glRasterPos4f(0, 0, 0, 1);

  // Buffers and per-fragment operations.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // ~0u turns on every bit of the index and stencil write masks.
  glIndexMask(~0u);
  glDepthMask(GL_TRUE);
  glStencilMask(~0u);
  glDepthFunc(GL_LESS);
  glDepthRange(0, 1);
  glAlphaFunc(GL_ALWAYS, 0);
  glBlendFunc(GL_ONE, GL_ZERO);
  glLogicOp(GL_COPY);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glClearColor(0, 0, 0, 0);
  glClearIndex(0);
  glClearDepth(1);
  glClearStencil(0);
  glClearAccum(0, 0, 0, 0);
  // Double-buffered contexts draw to and read from the back buffer, single-buffered ones from the
  // front, as GL itself defaults for each.
  glDrawBuffer(doubleBuffered ? GL_BACK : GL_FRONT);
  glReadBuffer(doubleBuffered ? GL_BACK : GL_FRONT);

  // Rasterization.
  glShadeModel(GL_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glPolygonOffset(0, 0);
  glLineWidth(1);
  glLineStipple(1, 0xFFFF);
  glPointSize(1);
  const GLenum hints[] = {GL_PERSPECTIVE_CORRECTION_HINT, GL_POINT_SMOOTH_HINT,
                          GL_LINE_SMOOTH_HINT, GL_POLYGON_SMOOTH_HINT, GL_FOG_HINT};
  for (GLenum h : hints) glHint(h, GL_DONT_CARE);

  // Fog, lighting and materials.
  const GLfloat zero[4] = {0, 0, 0, 0};
  glFogi(GL_FOG_MODE, GL_EXP);
  glFogf(GL_FOG_DENSITY, 1);
  glFogf(GL_FOG_START, 0);
  glFogf(GL_FOG_END, 1);
  glFogf(GL_FOG_INDEX, 0);
  glFogfv(GL_FOG_COLOR, zero);
  const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
  const GLfloat black[4] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);

  // Pixel store, transfer and zoom.
  const GLenum store[] = {GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST, GL_UNPACK_ROW_LENGTH,
                          GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_PACK_SWAP_BYTES,
                          GL_PACK_LSB_FIRST, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS,
                          GL_PACK_SKIP_PIXELS};
  // A zero row length and zero skips mean rows are read and written packed from the start of the
  // data.
  for (GLenum s : store) glPixelStorei(s, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  const GLenum transfer[] = {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS,
                             GL_DEPTH_BIAS};
  for (GLenum t : transfer) glPixelTransferf(t, 0);
  const GLenum scales[] = {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE,
                           GL_DEPTH_SCALE};
  for (GLenum t : scales) glPixelTransferf(t, 1);
  glPixelTransferi(GL_MAP_COLOR, 0);
  glPixelTransferi(GL_MAP_STENCIL, 0);
  glPixelTransferi(GL_INDEX_SHIFT, 0);
  glPixelTransferi(GL_INDEX_OFFSET, 0);
  glPixelZoom(1, 1);
  // The stipple is read under the unpack modes just reset.
  GLubyte stipple[128];
  // 128 bytes hold the 32 by 32 stipple bits; with every bit set, an enabled stipple lets every
  // fragment through.
  for (GLubyte &b : stipple) b = 0xFF;
  // Set explicitly here because the store loop above does not cover unpack alignment.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPolygonStipple(stipple);

  // Textures: the scene binds its own.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, zero);
  glBindTexture(GL_TEXTURE_1D, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glListBase(0);
  // Drains every pending error, including those the reset itself raised, so an error read
  // afterwards comes from later calls.
  while (glGetError() != GL_NO_ERROR) {
  }
}

// Pixel-aligned orthographic view, one unit per pixel. With an identity modelview, window depth is
// (1 - z) / 2, so z 0.5 gives depth 0.25, -0.2 gives 0.6 and 0.9 gives 0.05; under GL_LESS the
// smaller depth wins.
void FuzzDrawScene(int width, int height, bool rgba) {
  glViewport(0, 0, width, height);
  glScissor(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0.1f, 0.2f, 0.3f, 1);
  glClearIndex(3);
  glClearDepth(1);
  // Stencil and accumulation buffers are left uncleared.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);

  // Two overlapping smooth triangles at different depths.
  glBegin(GL_TRIANGLES);
  if (rgba) glColor3f(1, 0, 0); else glIndexi(20);
  glVertex3f(2, 2, 0.5f);
  if (rgba) glColor3f(0, 1, 0); else glIndexi(60);
  glVertex3f(float(width) - 3, 4, 0.5f);
  if (rgba) glColor3f(0, 0, 1); else glIndexi(100);
  glVertex3f(float(width) / 2, float(height) - 3, 0.5f);
  // The current colour persists until it changes, so this colour applies to all three vertices of
  // the second triangle.
  if (rgba) glColor3f(1, 1, 0); else glIndexi(140);
  glVertex3f(0, float(height) / 2, -0.2f);
  glVertex3f(float(width), float(height) / 3, -0.2f);
  glVertex3f(float(width) / 3, float(height), 0.9f);
  glEnd();

  // The first triangle again filled, as outline and as corners, brought
  // forward by polygon offset; then tilted, smooth and wide, pushed past the
  // far end, where the moved depth is held to the buffer's range.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_POLYGON_OFFSET_LINE);
  glEnable(GL_POLYGON_OFFSET_POINT);
  struct OffsetPass {
    GLfloat factor, units;
    bool smooth;
  };
  // First pass, factor -1 and units -2: the exact copy of the first triangle sits at its own
  // earlier depth of 0.25, where GL_LESS would reject it, so the negative offset brings it nearer.
  // Second pass: a factor of 3 and 1e9 units push it far back.
  for (const OffsetPass &pass : {OffsetPass{-1, -2, false}, OffsetPass{3, 1e9f, true}}) {
    glPolygonOffset(pass.factor, pass.units);
    if (pass.smooth) {
      glEnable(GL_LINE_SMOOTH);
      glEnable(GL_POINT_SMOOTH);
      glLineWidth(2);
      glPointSize(2);
    }
    // A farZ of 0.5 keeps the copy in the original triangle's plane. A farZ of -0.9 (depth 0.95)
    // tilts it, so the factor term also contributes.
    const GLfloat farZ = pass.smooth ? -0.9f : 0.5f;
    // Each pass draws the triangle once per polygon mode, and each mode is offset by its own
    // enable set above.
    for (GLenum mode : {GL_FILL, GL_LINE, GL_POINT}) {
      glPolygonMode(GL_FRONT_AND_BACK, mode);
      glBegin(GL_TRIANGLES);
      if (rgba) glColor3f(0, 1, 1); else glIndexi(180);
      glVertex3f(2, 2, 0.5f);
      glVertex3f(float(width) - 3, 4, 0.5f);
      glVertex3f(float(width) / 2, float(height) - 3, farZ);
      glEnd();
    }
  }
  // Restores every mode the passes changed, so the draws below run without offset, smoothing or
  // wide primitives.
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_POINT_SMOOTH);
  glLineWidth(1);
  glPointSize(1);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glPolygonOffset(0, 0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_POLYGON_OFFSET_LINE);
  glDisable(GL_POLYGON_OFFSET_POINT);

  glDisable(GL_DEPTH_TEST);
  // A smooth triangle undithered under a partial write mask: the fast
  // path draws it through a chain ending in a store span, generated code
  // or not (without the depth test a mask always takes the chain).
  glDisable(GL_DITHER);
  // RGBA masks out green; colour-index keeps only the low six index bits writable.
  if (rgba) glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE); else glIndexMask(0x3F);
  glBegin(GL_TRIANGLES);
  if (rgba) glColor3f(0.9f, 0.3f, 0.6f); else glIndexi(90);
  glVertex2f(3, float(height) / 2);
  if (rgba) glColor3f(0.2f, 0.8f, 0.45f); else glIndexi(150);
  glVertex2f(float(width) - 2, float(height) / 2 + 5);
  glVertex2f(float(width) / 3, float(height) - 2);
  glEnd();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glIndexMask(~0u);
  // Smooth with one pure colour at every vertex: the generated routines
  // fill it flat, channels at full scale and at 0 included.
  glBegin(GL_TRIANGLES);
  if (rgba) glColor3f(1, 0, 1); else glIndexi(250);
  glVertex2f(float(width) / 2, 2);
  glVertex2f(float(width) - 4, float(height) / 3);
  glVertex2f(float(width) / 4, float(height) / 4);
  glEnd();
  glEnable(GL_DITHER);

  // Half-pixel coordinates put the line ends and the points on pixel centres.
  glBegin(GL_LINES);
  if (rgba) glColor3f(1, 1, 1); else glIndexi(200);
  glVertex2f(1.5f, float(height) - 1.5f);
  glVertex2f(float(width) - 1.5f, 1.5f);
  glEnd();
  glPointSize(3);
  glBegin(GL_POINTS);
  glVertex2f(5.5f, 5.5f);
  glVertex2f(float(width) - 5.5f, float(height) - 5.5f);
  glEnd();
  glPointSize(1);

  // A bitmap and a pixel rectangle at the raster position.
  static const GLubyte bits[8] = {0xFF, 0x81, 0xBD, 0xA5, 0xA5, 0xBD, 0x81, 0xFF};
  // Each bitmap row is one byte, so an alignment of 1 stops GL from reading rows at a 4-byte
  // stride. The x move of 10 in glBitmap advances the raster position after drawing.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glRasterPos2i(4, height - 12);
  glBitmap(8, 8, 0, 0, 10, 0, bits);
  GLubyte pixels[6 * 5 * 4];
  // Bytes wrap modulo 256, so i = 7 gives 259, stored as 3. The colour-index draw reads only the
  // first 30 bytes, one per pixel.
  for (size_t i = 0; i < sizeof pixels; i++) pixels[i] = GLubyte(i * 37);
  glRasterPos2i(width - 10, 2);
  if (rgba) {
    glDrawPixels(6, 5, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  } else {
    glDrawPixels(6, 5, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, pixels);
  }

  // A textured quad (RGBA only: colour-index contexts do not texture).
  if (rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLubyte texels[4 * 4 * 3];
    for (size_t i = 0; i < sizeof texels; i++) texels[i] = GLubyte(i * 61);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    // Nearest filters without mipmaps: the default minifying filter uses mipmaps, and with only
    // level 0 defined the texture would be incomplete and the quad drawn untextured.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    // With a white current colour, GL_MODULATE shows the texels unchanged.
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(float(width) / 4, float(height) / 4);
    glTexCoord2f(1, 0);
    glVertex2f(float(width) / 2, float(height) / 4);
    glTexCoord2f(1, 1);
    glVertex2f(float(width) / 2, float(height) / 2);
    glTexCoord2f(0, 1);
    glVertex2f(float(width) / 4, float(height) / 2);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &texture);
  }
  // Waits until every command above has finished before returning.
  glFinish();
}
