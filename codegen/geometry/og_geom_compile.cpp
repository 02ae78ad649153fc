// The compiled vertex routine: fills (or completes) a run of batch records
// from the arrays for the state in force: conversion, the cull-vertex test,
// the transform, clip codes, 1/w, lighting and window coordinates. Vertices
// with a code keep no window coordinates; the clippers recompute them.
// Registers: edi the record, edx and esi its coordinates and normal (esi
// holds the `has` word from the transform to the store), ebp the variables;
// eax, ebx and ecx are scratch.
// Every value a render procedure takes from the record (window x, y, z,
// 1/w, the codes) is the C compile's, bit for bit: the routine runs in the
// caller's x87 precision (53 bits), computes each sum in the C transform's
// order and shape and rounds it once, as the C transform and clip check
// do, so a vertex lands on the same pixel at the same depth whichever
// path compiled it.
#include <stddef.h>
#include <string.h>

#include <initializer_list>

#include "codegen/emitter/og.h"
#include "codegen/emitter/og_dump.h"
#include "codegen/geometry/og_geom.h"
#include "codegen/og_gen.h"
#include "core/context.h"
#include "core/gl_assert.h"
#include "geometry/s_clipcheck_frustum.h"
#include "geometry/s_prim.h"
#include "geometry/s_varray_pick.h"
#include "raster/s_shader.h"

using namespace og;

namespace {

// Words of the routine in the setup data area, addressed from ebp, every one
// within a byte's displacement. kTemp and kTempHigh are one 8-aligned double
// or 64-bit integer. The clip block and the probe block are four adjacent
// words each (x, y, z, w): __glOgClipCodes reads them.
enum Var : int32_t {
  kTemp, kTempHigh, kLightR, kLightG, kLightB, kLightDot, kClipX, kClipY, kClipZ, kClipW, kInvW,
  kEyeX, kEyeY, kEyeZ, kEyeW, kColR, kColG, kColB, kColA,
  kCurVertex, kCurNormal, kCurTexture, kCurColor, kFacing, kConstZCode, kCount,
  kSavedEdx, kDst, kProbeX, kProbeY, kProbeZ, kProbeW, kVarCount
};
static_assert(4 * kVarCount <= 128, "byte displacements");

// Above the five pushes: the return address, `first` and `count`.
constexpr int32_t kArgFirst = 24, kArgCount = 28;
constexpr int32_t kOneBits = 0x3F800000;
constexpr int32_t kVertexBytes = int32_t(sizeof(GlVertex));

// What the state fixes for one routine.
struct Plan {
  bool vcache;
  uint32_t n;
  bool windowZ;
  bool wOne, zConst;
  uint32_t mvpType;
  uint32_t needs;     // what_needs
  bool lit;           // lighting generated
  bool normal, color, texture;     // the record gets these in array mode
  bool normalArray, colorArray, textureArray;
  uint32_t planes;
};

struct Gen : OgGen {
  uint8_t *data;  // the variables, 8-aligned
  // The clip codes' C check, emitted after the routine's return so that the
  // common path falls through without a taken jump; null when not used.
  OgCode *slowCodes = nullptr, *slowBack = nullptr;
  OgCode *Var(Var v) { return At(ebp, 4 * v); }
  OgCode *Rec(size_t offset) { return At(edi, int32_t(offset)); }
};

// As the C compile decides: an enabled array without a pointer is not read.
bool InUse(const GlVertexArrayMachine &va, uint32_t fields) {
  return (__glVarrayFieldsInUse(va) & fields) != 0;
}

Plan MakePlan(GlContext *gc, uint32_t n, uint32_t flags) {
  const GlVertexArrayMachine &va = gc->vertexArray;
  const GlTransform *mv = gc->transform.modelView;
  Plan p = {};
  p.vcache = flags & 0x8000u;
  p.n = n;
  p.windowZ = !(flags & 0x10000u);
  // A type the C transforms do not know they read as general.
  p.mvpType = mv->mvp.matrixType <= __GL_MT_IDENTITY ? mv->mvp.matrixType : __GL_MT_GENERAL;
  // Only the general composite computes w; the others give the source's, or 1.
  p.wOne = p.mvpType != __GL_MT_GENERAL && n < 4;
  p.zConst = p.mvpType >= __GL_MT_IS2D && n < 3;
  p.needs = what_needs(gc);
  // With colour material each vertex's colour changes the material, which
  // the generated lighting reads as fixed: the C path lights those.
  p.lit = (p.needs & __GL_HAS_FRONT_COLOR) &&
          !(gc->state.enables.general & __GL_COLOR_MATERIAL_ENABLE);
  p.planes = gc->state.enables.clipPlanes;
  if (!p.vcache) {
    p.normal = va.neededFields & __GL_VARRAY_NORMAL_FIELDS;
    p.color = va.neededFields & (__GL_VARRAY_COLOR_FIELDS | __GL_VARRAY_INDEX_FIELDS);
    p.texture = va.neededFields & __GL_VARRAY_TEXCOORD_FIELDS;
    p.normalArray = p.normal && InUse(va, __GL_VARRAY_NORMAL_FIELDS);
    p.colorArray = p.color && InUse(va, __GL_VARRAY_COLOR_FIELDS);
    p.textureArray = p.texture && InUse(va, __GL_VARRAY_TEXCOORD_FIELDS);
  }
  return p;
}

// eax = the array element at the cursor variable, which moves on by the stride.
void NextElement(Gen &g, Var cursor, int32_t stride) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, g.Var(cursor)));
  g.E(add(ogs, g.Var(cursor), g.V(stride)));
}

void CopyWords(Gen &g, const void *from, size_t to, int words) {
  OgState *const ogs = &g.gc->ogs;
  for (int i = 0; i < words; i++) {
    g.E(mov(ogs, ebx, g.Abs(static_cast<const uint8_t *>(from) + 4 * i)));
    g.E(mov(ogs, g.Rec(to + 4 * size_t(i)), ebx));
  }
}

// Every attribute the state needs goes into the record, converted; the
// rest of the routine reads the record only. Later stages (texture
// generation, fog, lighting in C) find object coordinates and normal there.
void Attributes(Gen &g, const Plan &p) {
  GlContext *gc = g.gc;
  const GlVertexArrayMachine &va = gc->vertexArray;
  const GlCurrentState &cur = gc->state.current;
  const GlArrayRecord &vx = va.arrays[__GL_VARRAY_VERTEX];
  NextElement(g, kCurVertex, vx.stride);
  CopyCoord(g, vx.type, uint32_t(vx.size), g.Rec(0), g.Rec(4), g.Rec(8), g.Rec(12));
  if (p.normal) {
    if (p.normalArray) {
      const GlArrayRecord &a = va.arrays[__GL_VARRAY_NORMAL];
      NextElement(g, kCurNormal, a.stride);
      CopyNormal(g, a.type, g.Var(kTemp));
    } else {
      CopyWords(g, cur.normal, offsetof(GlVertex, normal), 3);
    }
  }
  if (p.texture) {
    if (p.textureArray) {
      const GlArrayRecord &a = va.arrays[__GL_VARRAY_TEXCOORD];
      const size_t t = offsetof(GlVertex, texture);
      NextElement(g, kCurTexture, a.stride);
      CopyCoord(g, a.type, uint32_t(a.size), g.Rec(t), g.Rec(t + 4), g.Rec(t + 8), g.Rec(t + 12));
    } else {
      CopyWords(g, &cur.texture, offsetof(GlVertex, texture), 4);
    }
  }
  if (p.color) {
    const size_t c = offsetof(GlVertex, colors);
    if (p.colorArray) {
      const GlArrayRecord &a = va.arrays[__GL_VARRAY_COLOR];
      NextElement(g, kCurColor, a.stride);
      CopyColor(g, a.type, uint32_t(a.size), g.Var(kTemp), g.Var(kColR), g.Var(kColG),
                g.Var(kColB), g.Var(kColA));
    } else if (gc->modes.colorIndexMode) {
      CopyWords(g, &cur.index, c, 1);
    } else {
      const bool alpha = gc->polygon.shader.modeFlags & __GL_SHADE_ALPHA;
      CopyWords(g, &cur.color, c, alpha ? 4 : 3);
    }
  }
}

// The cull-vertex test on the record (object coordinates at edx, normal at
// esi): a culled vertex gets its code and goes to `next`.
void CullTest(Gen &g, const Plan &p, OgCode *next) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const GlVertexArrayMachine &va = gc->vertexArray;
  const GlCoord &e = gc->transform.cullPoint;
  OgCode *kept = label(ogs);
  OgCode *n[3] = {g.At(esi, 0), g.At(esi, 4), g.At(esi, 8)};
  OgCode *o[3] = {g.At(edx, 0), g.At(edx, 4), g.At(edx, 8)};
  const GLfloat *ev[3] = {&e.x, &e.y, &e.z};
  // The C test's order, y, z, then x, every difference, product and sum
  // rounded to a float as the C test's single-precision arithmetic rounds it.
  OgCode *t = g.Var(kFacing);
  auto rounded = [&](OgCode *op) {
    g.E(op);
    g.E(fstp(ogs, t));
    g.E(fld(ogs, t));
  };
  const int order[3] = {1, 2, 0};
  for (int k = 0; k < 3; k++) {
    const int c = order[k];
    g.E(fld(ogs, g.Abs(ev[c])));
    if (va.flags & __GL_VARRAY_CULL_POSITION) rounded(fsub(ogs, o[c]));
    rounded(fmul(ogs, n[c]));
    // The last sum is rounded by its store below.
    if (k == 1) rounded(faddp(ogs, st1, st0));
    if (k == 2) g.E(faddp(ogs, st1, st0));
  }
  g.E(fstp(ogs, t));
  // Back (index 1) unless d > 0, as the C test decides: only the bit
  // patterns 0x00000001 .. 0x7F800000 are above zero, so -0.0 and every NaN
  // face away too. eax = 1 when the bits less one are at or above 0x7F800000.
  g.E(mov(ogs, eax, t));
  g.E(dec(ogs, eax));
  g.E(cmp(ogs, eax, g.V(0x7F800000)));
  g.E(sbb(ogs, eax, eax));
  g.E(inc(ogs, eax));
  g.E(mov(ogs, ecx, g.V(int32_t(uintptr_t(&va.frontCullBits)))));
  g.E(mov(ogs, eax, mem(ogs, nullptr, ecx, eax, 4)));
  g.E(test(ogs, eax, eax));
  g.E(je(ogs, kept));
  if (p.vcache) {
    g.E(or_(ogs, g.Rec(offsetof(GlVertex, has)), eax));
  } else {
    g.E(or_(ogs, eax, g.V(int32_t(va.sizeBits))));
    g.E(mov(ogs, g.Rec(offsetof(GlVertex, has)), eax));
  }
  g.E(jmp(ogs, next));
  g.Place(kept);
}

// esi |= the exact codes of the clip block, through the C check.
void SlowCodes(Gen &g, Var block) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, g.Var(kSavedEdx), edx));
  g.E(lea(ogs, ecx, g.Var(block)));
  g.E(call(ogs, named_label(ogs, "__glOgClipCodes", reinterpret_cast<const void *>(&__glOgClipCodes))));
  g.E(or_(ogs, esi, eax));
  g.E(mov(ogs, edx, g.Var(kSavedEdx)));
}

// Frustum codes into esi. The quick test passes a vertex only when w is a
// positive number and every |c| lies within it; all else takes the C check,
// which codes NaNs and w <= 0 as the C path does.
void FrustumCodes(Gen &g, const Plan &p) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *slow = label(ogs), *done = label(ogs);
  // w's bits: the constant 1.0 when w is one, else eax.
  OgCode *w = eax;
  if (p.wOne) {
    w = g.V(kOneBits);
  } else {
    g.E(mov(ogs, eax, g.Var(kClipW)));
    g.E(test(ogs, eax, eax));
    g.E(jle(ogs, slow));
    g.E(cmp(ogs, eax, g.V(0x7F800000)));
    g.E(ja(ogs, slow));
  }
  OgCode *xyInside = label(ogs);
  if (p.zConst) {
    g.E(mov(ogs, ebx, g.Var(kClipX)));
    g.E(or_(ogs, ebx, g.Var(kClipY)));
    g.E(and_(ogs, ebx, g.V(0x7FFFFFFF)));
    g.E(cmp(ogs, ebx, g.V(kOneBits)));
    g.E(jb(ogs, xyInside));
  }
  for (Var c : {kClipX, kClipY}) {
    g.E(mov(ogs, ebx, g.Var(c)));
    g.E(and_(ogs, ebx, g.V(0x7FFFFFFF)));
    g.E(cmp(ogs, ebx, w));
    g.E(ja(ogs, slow));
  }
  g.Place(xyInside);
  if (p.zConst) {
    g.E(or_(ogs, esi, g.Var(kConstZCode)));
  } else {
    g.E(mov(ogs, ebx, g.Var(kClipZ)));
    g.E(and_(ogs, ebx, g.V(0x7FFFFFFF)));
    g.E(cmp(ogs, ebx, w));
    g.E(ja(ogs, slow));
  }
  g.Place(done);
  g.slowCodes = slow;
  g.slowBack = done;
}

void FrustumCodesOutOfLine(Gen &g, const Plan &p) {
  OgState *const ogs = &g.gc->ogs;
  if (!g.slowCodes) return;
  g.Place(g.slowCodes);
  if (p.wOne) g.E(mov(ogs, g.Var(kClipW), g.V(kOneBits)));
  SlowCodes(g, kClipX);
  g.E(jmp(ogs, g.slowBack));
}

// User clip planes: eye coordinates through the modelview shaped by its type
// (part of the key while a plane is enabled), as the C path's eye
// coordinates are, then d = eye . plane for each enabled plane; a d below
// zero or not a number gives the plane's code. d is tested as the C check
// tests it, unrounded: stored as a double, which holds every such sum of
// float products exactly, and read by its high word.
void PlaneCodes(Gen &g, const Plan &p) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const GlTransform *mv = gc->transform.modelView;
  const uint32_t type = mv->matrix.matrixType;
  doMatrix(g, g.Var(kEyeX), g.Var(kEyeY), g.Var(kEyeZ), type, &mv->matrix, p.n, nullptr, 0);
  if (type == __GL_MT_GENERAL || type > __GL_MT_IDENTITY || p.n == 4)
    g.E(fstp(ogs, g.Var(kEyeW)));
  else
    g.E(mov(ogs, g.Var(kEyeW), g.V(kOneBits)));
  // The planes through ecx: eight of them lie within a byte's displacement.
  const GlCoord *planes = gc->state.transform.eyeClipPlanes;
  g.E(mov(ogs, ecx, g.V(int32_t(uintptr_t(planes)))));
  const Var eye[4] = {kEyeX, kEyeY, kEyeZ, kEyeW};
  for (uint32_t i = 0; i < 32 && i < uint32_t(gc->constants.numberOfClipPlanes); i++) {
    if (!(p.planes & (1u << i))) continue;
    OgCode *inside = near_label(ogs), *outside = near_label(ogs);
    for (int c = 0; c < 4; c++) {
      g.E(fld(ogs, g.Var(eye[c])));
      g.E(fmul(ogs, g.At(ecx, int32_t(16 * i) + 4 * c)));
      if (c) g.E(faddp(ogs, st1, st0));
    }
    // High words 0 .. 0x7FF00000 are +0.0 up to +infinity, 0x80000000 is
    // -0.0 (no such sum is smaller than the least normal double); all
    // others are negative or not a number.
    g.E(fstpq(ogs, g.Var(kTemp)));
    g.E(mov(ogs, eax, g.Var(kTempHigh)));
    g.E(cmp(ogs, eax, g.V(int32_t(0x80000000u))));
    g.E(je(ogs, inside));
    g.E(cmp(ogs, eax, g.V(0x7FF00000)));
    g.E(jbe(ogs, inside));
    g.Place(outside);
    g.E(or_(ogs, esi, g.V(int32_t(__GL_CLIP_USER0 << i))));
    g.Place(inside);
  }
}

void WindowCoords(Gen &g, const Plan &p) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const GlViewport &vp = gc->state.viewport;
  struct Axis {
    Var clip;
    const GLfloat *scale, *centre;
    size_t out;
  };
  const Axis axes[3] = {
      {kClipX, &vp.xScale, &vp.xCenter, offsetof(GlVertex, window)},
      {kClipY, &vp.yScale, &vp.yCenter, offsetof(GlVertex, window) + 4},
      {kClipZ, &vp.zScale, &vp.zCenter, offsetof(GlVertex, window) + 8},
  };
  // The products of every axis first (last axis deepest), then each sum is
  // finished from the top: no multiply waits on the one just issued.
  // clip x (1/w) is exact in 53 bits, so the product is the C check's
  // clip x scale x (1/w) rounded once, and so is the sum.
  const int count = p.windowZ ? 3 : 2;
  for (int a = count - 1; a >= 0; a--) {
    g.E(fld(ogs, g.Var(axes[a].clip)));
    if (!p.wOne) g.E(fmul(ogs, g.Var(kInvW)));
    g.E(fmul(ogs, g.Abs(axes[a].scale)));
  }
  for (int a = 0; a < count; a++) {
    g.E(fadd(ogs, g.Abs(axes[a].centre)));
    g.E(fstp(ogs, g.Rec(axes[a].out)));
  }
}

void Prologue(Gen &g, const Plan &p) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const GlVertexArrayMachine &va = gc->vertexArray;
  for (OgCode *r : {esi, edi, ebx, ecx, ebp}) g.E(push(ogs, r));
  g.E(mov(ogs, ebp, g.V(int32_t(uintptr_t(g.data)))));
  g.E(mov(ogs, g.Var(kDst), edx));
  const GlMatrix &mvp = gc->transform.modelView->mvp;
  if (p.zConst) {
    // Every vertex's clip z is the composite's z translation: its code once.
    g.E(mov(ogs, eax, g.Abs(&mvp.matrix[14])));
    g.E(mov(ogs, g.Var(kClipZ), eax));
    g.E(mov(ogs, g.Var(kProbeZ), eax));
    g.E(mov(ogs, g.Var(kProbeX), g.V(0)));
    g.E(mov(ogs, g.Var(kProbeY), g.V(0)));
    g.E(mov(ogs, g.Var(kProbeW), g.V(kOneBits)));
    g.E(xor_(ogs, esi, esi));
    SlowCodes(g, kProbeX);
    g.E(mov(ogs, g.Var(kConstZCode), esi));
  }
  if (p.wOne) {
    g.E(mov(ogs, g.Var(kClipW), g.V(kOneBits)));
    g.E(mov(ogs, g.Var(kInvW), g.V(kOneBits)));
  }
  // edi = the batch record `dst`, counted from the cursor.
  g.E(mov(ogs, eax, edx));
  g.cb = scaleby(ogs, g.cb, edi, eax, sizeof(GlVertex));
  g.E(add(ogs, edi, g.Abs(&va.cursor)));
  if (!p.vcache) {
    struct Cursor {
      bool used;
      int array;
      Var var;
    };
    const Cursor cursors[4] = {{true, __GL_VARRAY_VERTEX, kCurVertex},
                               {p.normalArray, __GL_VARRAY_NORMAL, kCurNormal},
                               {p.textureArray, __GL_VARRAY_TEXCOORD, kCurTexture},
                               {p.colorArray, __GL_VARRAY_COLOR, kCurColor}};
    for (const Cursor &c : cursors) {
      if (!c.used) continue;
      const GlArrayRecord &a = va.arrays[c.array];
      g.E(mov(ogs, eax, g.At(esp, kArgFirst)));
      g.cb = scaleby(ogs, g.cb, ebx, eax, uint32_t(a.stride));
      g.E(add(ogs, ebx, g.Abs(&a.pointer)));
      g.E(mov(ogs, g.Var(c.var), ebx));
    }
  }
  g.E(mov(ogs, eax, g.At(esp, kArgCount)));
  g.E(mov(ogs, g.Var(kCount), eax));
}

void Vertex(Gen &g, const Plan &p, OgCode *next) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const GlVertexArrayMachine &va = gc->vertexArray;
  const size_t hasAt = offsetof(GlVertex, has);
  if (!p.vcache) Attributes(g, p);
  g.E(mov(ogs, edx, edi));
  const bool cull = va.flags & __GL_VARRAY_CULL_VERTEX;
  // The normal pointer serves the cull test and the lighting only.
  if (cull || p.lit) g.E(lea(ogs, esi, g.Rec(offsetof(GlVertex, normal))));
  if (cull) CullTest(g, p, next);

  // The transform; esi takes the `has` word right after x' is stored, saved
  // first only for the lighting, the one reader of the normal pointer after it.
  const GlMatrix &mvp = gc->transform.modelView->mvp;
  OgCode *z = p.zConst ? nullptr : g.Var(kClipZ);
  doMatrix(g, g.Var(kClipX), g.Var(kClipY), z, p.mvpType, &mvp, p.n, p.lit ? set_esi : set_has,
           p.lit ? __GL_HAS_FRONT_COLOR : 0);
  if (!p.wOne) {
    // 1/w of w rounded to a float, as the C check divides by clip w; into
    // the record (every vertex gets it, with a code or without) and kept.
    g.E(fstp(ogs, g.Var(kClipW)));
    g.E(fld(ogs, fpk(ogs, 1.0)));
    g.E(fdiv(ogs, g.Var(kClipW)));
    g.E(fst(ogs, g.Rec(offsetof(GlVertex, window) + 12)));
    g.E(fstp(ogs, g.Var(kInvW)));
  }
  FrustumCodes(g, p);
  if (p.planes) PlaneCodes(g, p);
  if (p.wOne) g.E(mov(ogs, g.Rec(offsetof(GlVertex, window) + 12), g.V(kOneBits)));
  if (p.vcache) {
    // A cached record carries its own size class, which may be below the
    // batch's: only the new bits go in.
    g.E(and_(ogs, esi, g.V(int32_t(~__GL_HAS_SIZE_MASK))));
    g.E(or_(ogs, esi, g.Rec(hasAt)));
  }
  g.E(mov(ogs, g.Rec(hasAt), esi));
  if (p.lit) {
    g.E(pop(ogs, esi));
    do_light(g, nullptr, nullptr, nullptr, g.Var(kLightR), g.Var(kLightG), g.Var(kLightB),
             g.Var(kLightDot));
    g.E(test(ogs, g.Rec(hasAt), g.V(int32_t(__GL_PRIM_CLIP_MASK))));
  } else {
    // esi still holds the whole word just stored.
    g.E(test(ogs, esi, g.V(int32_t(__GL_PRIM_CLIP_MASK))));
  }
  g.E(jne(ogs, next));
  WindowCoords(g, p);
}

void Emit(Gen &g, const Plan &p) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *loop = label(ogs), *next = label(ogs), *exit = label(ogs);
  Prologue(g, p);
  g.E(test(ogs, eax, eax));
  g.E(jle(ogs, exit));
  g.Place(loop);
  Vertex(g, p, next);
  g.Place(next);
  g.E(add(ogs, edi, g.V(kVertexBytes)));
  g.E(sub(ogs, g.Var(kCount), g.V(1)));
  g.E(jne(ogs, loop));
  g.Place(exit);
  for (OgCode *r : {ebp, ecx, ebx, edi, esi}) g.E(pop(ogs, r));
  g.E(retn(ogs, g.V(8)));
  FrustumCodesOutOfLine(g, p);
}

// Window z is left out when nothing reads it: no depth test, or one that
// neither writes nor compares.
uint32_t DepthAdjusted(const GlContext *gc, uint32_t flags) {
  const GlDepthState &d = gc->state.depth;
  const bool wanted = (gc->polygon.shader.modeFlags & __GL_SHADE_DEPTH_TEST) &&
                      (d.writeEnable || d.testFunc != GL_ALWAYS);
  return wanted ? flags : flags | 0x10000u;
}

}  // namespace

uint32_t GLFASTCALL __glOgClipCodes(const GLfloat *clip) {
  const GlCoord c = {clip[0], clip[1], clip[2], clip[3]};
  return clipcheck::FrustumCodes(c);
}

void *__glGenerateCompileVcache(GlContext *gc, uint32_t n, uint32_t flags) {
  flags = DepthAdjusted(gc, flags);
  uint32_t hit = 0;
  GlWorkRecord *cell = gimme_space(&hit, gc, flags, n, make_key);
  if (hit) return cell->buffer;
  const Plan plan = MakePlan(gc, n, flags);
  og_warmup(&gc->ogs);
  og_buffer(&gc->ogs, cell->buffer, cell->buffer + cell->size);
  uint8_t *data = reinterpret_cast<uint8_t *>((uintptr_t(gc->triSetupData) + 7) & ~uintptr_t(7));
  Gen g{{gc, cell->buffer}, data, {}};
  Emit(g, plan);
  if (gc->ogs.failure) {
    // Nothing may find the partial routine.
    cell->keyLength = 0;
    return nullptr;
  }
  og_dump(&gc->ogs, "compileVertexes", cell->buffer, uint32_t(g.cb - cell->buffer));
  return cell->buffer;
}
