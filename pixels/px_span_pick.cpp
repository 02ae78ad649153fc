// The chain picker: from a transfer's record and request, the stages of its
// chain in order (source side, conversion, expansion, destination side),
// the reader that starts a chain from the frame buffer and the renderer
// that ends one there, with the shortcuts that let table-driven renderers
// read unsigned bytes, shorts and ints in place.
#include "core/context.h"
#include "core/gl_assert.h"
#include "pixels/px_depth_words.h"
#include "pixels/px_enums.h"
#include "pixels/px_modify.h"
#include "pixels/px_packer.h"
#include "pixels/px_span_procs.h"
#include "raster/s_depth.h"

namespace {

// True for the eight core color formats from GL_RED through GL_LUMINANCE_ALPHA, which sit in one
// unbroken run of GL enum values, and for the three extension orders and the internal red-alpha.
// GL_INTENSITY, index, depth and stencil formats are not in it, so callers that accept intensity
// test it apart.
bool IsColorFormat(GLenum f) {
  return (f >= GL_RED && f <= GL_LUMINANCE_ALPHA) || f == GL_ABGR_EXT || f == GL_BGR_EXT ||
         f == GL_BGRA_EXT || f == __GL_RED_ALPHA;
}

// Symmetric test: Equivalent(GL_RED, GL_LUMINANCE) and Equivalent(GL_LUMINANCE, GL_RED) are both
// true, while Equivalent(GL_RED, GL_ALPHA) is false; Derive uses it to let a copy-image between
// such formats skip expansion.
bool Equivalent(GLenum a, GLenum b) {
  auto pair = [a, b](GLenum x, GLenum y) { return (a == x && b == y) || (a == y && b == x); };
  return a == b || pair(GL_LUMINANCE_ALPHA, __GL_RED_ALPHA) || pair(GL_LUMINANCE, GL_RED);
}

bool IsIndexFormat(GLenum f) { return f == GL_COLOR_INDEX || f == GL_STENCIL_INDEX; }

// True when v is a nonzero run of ones starting at bit 0: 0x00FFFFFF + 1 = 0x01000000, and the AND
// is 0, so true; 0xFFFFFFFF + 1 wraps to 0, so true; 0x00FFFF00 + 1 = 0x00FFFF01 shares bits, so
// false.
bool AllOnes(uint32_t v) { return v != 0 && (v & (v + 1)) == 0; }

// Whether depth can be moved as unsigned-int words: a depth buffer is bound.
bool HasDepthWords(GlContext *gc) {
  // Only the result of __glDepthWords counts; the words it fills are discarded.
  GlDepthWords w;
  return __glDepthWords(gc, &w);
}

// The stages appended so far.
struct Chain {
  GlPixelSpanInfo *info;
  void Add(GlSpanModifier stage) {
    // The chain appends after whatever numSpanMods already held when the picker began, so the
    // bound covers stages added earlier as well.
    __GL_ASSERT(info->numSpanMods < __GL_MAX_SPAN_MODIFIERS, "numSpanMods < 13", "px_paths");
    info->spanModifier[info->numSpanMods++] = stage;
  }
  // The last stage must be the unpack or pack stage a shortcut drops.
  void DropLast() { info->numSpanMods--; }
};

// What every rule of the picker derives from the record and the request.
struct Derived {
  // Flags are computed once in Derive and only read afterwards, so every picker sees the same view
  // of zoom, alignment, swapping and clamping.
  bool render1to1, noShrink, readInPlace, skip, srcSwap, dstSwap, modify, expand;
  bool srcMisaligned, dstMisaligned, srcConvert, dstConvert, clampPre, clampPost;
};

// The modify flag of a source format, as the request applies it.
bool ModifyFlag(const GlPixelModifyState &m, GLenum format) {
  // GL_INTENSITY is not a color format here, so it falls to the default and never counts as
  // modified.
  switch (format) {
    case GL_COLOR_INDEX:
      return m.modifyCI;
    case GL_STENCIL_INDEX:
      return m.modifyStencil;
    case GL_DEPTH_COMPONENT:
      return m.modifyDepth;
    default:
      return IsColorFormat(format) && m.modifyRGBA;
  }
}

bool Misaligned(GLenum type, const void *image, int32_t elementSize) {
  // A bitmap is never misaligned, and a zero element size is skipped before the modulo. With
  // element size 4, an address ending in 6 leaves 6 % 4 = 2 and is misaligned.
  return type != GL_BITMAP && elementSize > 0 && uintptr_t(image) % uint32_t(elementSize) != 0;
}

Derived Derive(GlContext *gc, const GlPixelSpanInfo *info, const GlSpanPickRequest *req) {
  const GlPixelModifyState &m = gc->pixel.modify;
  const bool toFrameBuffer = req->destination == __GL_SPAN_FRAMEBUFFER;
  // A memory destination uses zoom 1, which makes both render1to1 and noShrink true.
  const GLfloat z = toFrameBuffer ? gc->pixel.transferMode.zoomX : 1.0f;
  const bool copyImage = req->path == __GL_SPAN_PATH_COPY_IMAGE;
  Derived d;
  // With zoom 0.5, render1to1 is true and noShrink false (a shrink). With zoom 2, render1to1 is
  // false and noShrink true. With zoom 1 or -1, both are true.
  d.render1to1 = z >= -1.0f && z <= 1.0f;
  d.noShrink = !(z > -1.0f && z < 1.0f);
  d.readInPlace = info->srcPackedData && d.noShrink;
  // Shrinking calls for a sampling stage, except for bitmaps, which PickMemorySource samples with
  // its bitmap stage.
  d.skip = !d.noShrink && info->srcType != GL_BITMAP;
  d.srcSwap = info->srcSwapBytes && info->srcElementSize > 1;
  d.dstSwap = info->dstSwapBytes && info->dstElementSize > 1;
  d.modify = req->applyModify && ModifyFlag(m, info->srcFormat);
  // Expansion is dropped only for a copy-image without transfer between equivalent formats, for
  // example GL_LUMINANCE to GL_RED; every other transfer expands.
  d.expand = !(copyImage && !d.modify && Equivalent(info->srcFormat, info->dstFormat));
  d.srcMisaligned = Misaligned(info->srcType, info->srcImage, info->srcElementSize);
  d.dstMisaligned = Misaligned(info->dstType, info->dstImage, info->dstElementSize);
  // No conversion is needed from floats or non-component data, and outside copy-image none is
  // needed when the other side is a bitmap.
  d.srcConvert = info->srcType != GL_FLOAT && !info->nonComponent &&
                 (copyImage || info->dstType != GL_BITMAP);
  d.dstConvert = info->dstType != GL_FLOAT && !info->nonComponent &&
                 (copyImage || info->srcType != GL_BITMAP);
  // Sources that the transfer will modify keep their range for it; the
  // flags count only when the request applies the transfer.
  const GLenum t = info->srcType;
  const bool integral =
      t == GL_BITMAP || t == GL_UNSIGNED_BYTE || t == GL_UNSIGNED_SHORT || t == GL_UNSIGNED_INT;
  const bool indexed = IsIndexFormat(info->srcFormat);
  // Depth sources follow modifyDepth. Every other source follows modifyRGBA, but index sources are
  // already excluded from clampPre by indexed.
  const bool modified = req->applyModify && (info->srcFormat == GL_DEPTH_COMPONENT
                                                 ? m.modifyDepth
                                                 : m.modifyRGBA);
  // clampPre holds only for memory sources of signed or float types that are neither index data
  // nor modified. For example, GL_FLOAT RGBA from memory with applyClamp set and no RGBA transfer
  // qualifies.
  d.clampPre = info->applyClamp && req->source != __GL_SPAN_FRAMEBUFFER && !integral &&
               !indexed && !modified;
  // clampPost needs clampPre plus a request that applies the transfer, which means modifyRGBA or
  // modifyDepth must be off for the source; PickMemoryDestination then clamps after reduction.
  d.clampPost = req->applyModify && d.clampPre;
  return d;
}

// Direct packers of unsigned-byte texels, by internal packed type and
// component count; null where none exists.
GlSpanModifier TexelPacker(GLenum type, int32_t components) {
  // Combinations with no direct packer, such as __GL_PACKED_1555 with three components, return
  // null, which sends PickTexelPacker back to the general chain.
  switch (type) {
    case __GL_PACKED_565:
      return components == 1   ? __glSpanPackL8ToRGB565
             : components == 3 ? __glSpanPackRGB8ToRGB565
             : components == 4 ? __glSpanPackRGBA8ToRGB565
                               : nullptr;
    case __GL_PACKED_X555:
      return components == 1   ? __glSpanPackL8ToXRGB1555
             : components == 3 ? __glSpanPackRGB8ToXRGB1555
             : components == 4 ? __glSpanPackRGBA8ToXRGB1555
                               : nullptr;
    case __GL_PACKED_1555:
      return components == 2   ? __glSpanPackLA8ToARGB1555
             : components == 4 ? __glSpanPackRGBA8ToARGB1555
                               : nullptr;
    case __GL_PACKED_4444:
      return components == 2   ? __glSpanPackLA8ToARGB4
             : components == 4 ? __glSpanPackRGBA8ToARGB4
                               : nullptr;
    default:
      return nullptr;
  }
}

// True when the transfer needs no general chain: unsigned-byte texels
// copied as they are or packed by one direct packer.
bool PickTexelPacker(const GlPixelSpanInfo *info, const Derived &d, Chain &chain,
                     const GlSpanPickRequest *req) {
  // Only copy-image from unsigned bytes into unsigned bytes or an internal packed type qualifies.
  if (req->path != __GL_SPAN_PATH_COPY_IMAGE || info->srcType != GL_UNSIGNED_BYTE) return false;
  if (info->dstType != GL_UNSIGNED_BYTE && !isPackedType(info->dstType)) return false;
  // Any sampling, transfer, realignment or clamp rules the shortcut out.
  if (d.skip || d.modify || d.srcMisaligned || d.dstMisaligned || d.clampPre || d.clampPost)
    return false;
  // Byte-to-byte copies take the shortcut only when no expansion is needed; this returns true
  // without adding a stage.
  if (info->dstType == GL_UNSIGNED_BYTE) return !d.expand;
  GlSpanModifier packer = TexelPacker(info->dstType, info->srcComponents);
  if (packer == nullptr) return false;
  chain.Add(packer);
  return true;
}

// ---- Source side ----

GlPixelSpanProc Reader(GlContext *gc, int slot, const Derived &d) {
  // Reader slots come in pairs; noShrink selects the second, so the depth reader at zoom 2 is
  // readSpans[__GL_SPAN_DEPTH + 1].
  return gc->procs.readSpans[slot + (d.noShrink ? 1 : 0)];
}

// A frame-buffer source: the reader and the transfer of what it reads.
GlPixelSpanProc PickFrameBufferSource(GlContext *gc, const GlPixelSpanInfo *info,
                                      const GlSpanPickRequest *req, const Derived &d,
                                      Chain &chain, bool &dropPack) {
  const GlPixelModifyState &m = gc->pixel.modify;
  const bool apply = req->applyModify != 0;
  // The reader is chosen by the destination format, since what is read from the frame buffer must
  // match what the transfer delivers.
  const GLenum format = info->dstFormat;
  GlPixelSpanProc reader = nullptr;
  if (format == GL_STENCIL_INDEX) {
    reader = Reader(gc, __GL_SPAN_STENCIL, d);
    if (apply && m.modifyStencil) chain.Add(__glSpanModifyStencil);
  } else if (format == GL_DEPTH_COMPONENT) {
    reader = Reader(gc, __GL_SPAN_DEPTH, d);
    if (apply && m.modifyDepth) chain.Add(__glSpanModifyDepth);
  } else if (format == GL_COLOR_INDEX) {
    reader = Reader(gc, __GL_SPAN_CI, d);
    if (apply && m.modifyCI) chain.Add(__glSpanModifyCI);
  } else if (IsColorFormat(format) || format == GL_INTENSITY) {
    // In color-index mode, color formats are read as indices, and __glSpanModifyCI is appended
    // whatever applyModify and the modify flags say.
    if (gc->modes.colorIndexMode) {
      reader = Reader(gc, __GL_SPAN_CI, d);
      chain.Add(__glSpanModifyCI);
    } else {
      reader = Reader(gc, __GL_SPAN_RGBA, d);
      if (apply && m.modifyRGBA) {
        // The RGBA transfer is preceded by __glSpanPreUnscaleRGBA.
        chain.Add(__glSpanPreUnscaleRGBA);
        chain.Add(__glSpanModifyRGBA);
      }
    }
  }
  // A format outside these branches leaves the reader null, which this assert catches.
  __GL_ASSERT(reader != nullptr, "spanReader", "px_paths");
  // Unsigned-int depth straight from the stored values, in integers.
  if (req->path == __GL_SPAN_PATH_READ && info->dstType == GL_UNSIGNED_INT &&
      format == GL_DEPTH_COMPONENT && !(apply && m.modifyDepth) && HasDepthWords(gc)) {
    // dstConvert must hold here, because the pack stage that dropPack suppresses is added only in
    // the conversion branch.
    __GL_ASSERT(d.dstConvert, "dstConvert", "px_paths");
    reader = __glSpanReadDepthUint2;
    dropPack = true;
  }
  return reader;
}

GlSpanModifier UnpackStage(GLenum format, GLenum type, int32_t &spanComponents) {
  const bool indexed = IsIndexFormat(format);
  // Plain integer types choose the index or component unpacker and leave spanComponents as given.
  switch (type) {
    case GL_BYTE:
      return indexed ? __glSpanUnpackByteI : __glSpanUnpackByte;
    case GL_UNSIGNED_BYTE:
      return indexed ? __glSpanUnpackUbyteI : __glSpanUnpackUbyte;
    case GL_SHORT:
      return indexed ? __glSpanUnpackShortI : __glSpanUnpackShort;
    case GL_UNSIGNED_SHORT:
      return indexed ? __glSpanUnpackUshortI : __glSpanUnpackUshort;
    case GL_INT:
      return indexed ? __glSpanUnpackIntI : __glSpanUnpackInt;
    case GL_UNSIGNED_INT:
      return indexed ? __glSpanUnpackUintI : __glSpanUnpackUint;
    default:
      break;
  }
  // Packed types also fix the component count; for example GL_UNSIGNED_BYTE_3_3_2_EXT sets
  // spanComponents to 3.
  struct Packed {
    GLenum type;
    GlSpanModifier stage;
    int32_t components;
  };
  static constexpr Packed kPacked[] = {
      {GL_UNSIGNED_BYTE_3_3_2_EXT, __glSpanUnpack332Ubyte, 3},
      {GL_UNSIGNED_SHORT_4_4_4_4_EXT, __glSpanUnpack4444Ushort, 4},
      {GL_UNSIGNED_SHORT_5_5_5_1_EXT, __glSpanUnpack5551Ushort, 4},
      {GL_UNSIGNED_INT_8_8_8_8_EXT, __glSpanUnpack8888Uint, 4},
      {GL_UNSIGNED_INT_10_10_10_2_EXT, __glSpanUnpack_10_10_10_2_Uint, 4},
      {__GL_PACKED_565, __glSpanUnpack565Ushort, 3},
      {__GL_PACKED_X555, __glSpanUnpackX555Ushort, 3},
      {__GL_PACKED_1555, __glSpanUnpack1555Ushort, 4},
      {__GL_PACKED_4444, __glSpanUnpackARGB4444Ushort, 4},
  };
  for (const Packed &p : kPacked)
    if (p.type == type) {
      spanComponents = p.components;
      return p.stage;
    }
  // Any other type returns null, which the caller asserts against.
  return nullptr;
}

// Stage of step 5: the format's components to RGBA groups, or its transfer.
struct ExpandRow {
  // A stage is chosen in order: modify when the transfer applies and the row has one, then scaled
  // when applyScale is set, otherwise unscaled. A null choice adds no stage, and zeroFill marks
  // formats that may get an alpha zero-fill.
  GLenum format;
  GlSpanModifier modify, scaled, unscaled;
  bool zeroFill;
};
// GL_RGBA has no unscaled stage, so an unscaled, unmodified RGBA source adds nothing. GL_INTENSITY
// has no modify stage, and its modify flag is always false anyway.
constexpr ExpandRow kExpand[] = {
    {GL_INTENSITY, nullptr, __glSpanExpandIntensity, __glSpanExpandIntensityNS, true},
    {GL_BGR_EXT, __glSpanModifyBGR, __glSpanExpandBGR, __glSpanExpandBGRNS, true},
    {GL_BGRA_EXT, __glSpanModifyBGRA, __glSpanScaleBGRA, __glSpanPreReorderBGRA, false},
    {GL_ABGR_EXT, __glSpanModifyABGR, __glSpanScaleABGR, __glSpanPreReorderABGR, false},
    {GL_RED, __glSpanModifyRed, __glSpanExpandRed, __glSpanExpandRedNS, true},
    {GL_GREEN, __glSpanModifyGreen, __glSpanExpandGreen, __glSpanExpandGreenNS, true},
    {GL_BLUE, __glSpanModifyBlue, __glSpanExpandBlue, __glSpanExpandBlueNS, true},
    {GL_ALPHA, __glSpanModifyAlpha, __glSpanExpandAlpha, __glSpanExpandAlphaNS, false},
    {GL_RGB, __glSpanModifyRGB, __glSpanExpandRGB, __glSpanExpandRGBNS, true},
    {GL_RGBA, __glSpanModifyRGBA, __glSpanScaleRGBA, nullptr, false},
    {GL_LUMINANCE, __glSpanModifyLuminance, __glSpanExpandLuminance, __glSpanExpandLuminanceNS,
     true},
    {GL_LUMINANCE_ALPHA, __glSpanModifyLuminanceAlpha, __glSpanExpandLuminanceAlpha,
     __glSpanExpandLuminanceAlphaNS, false},
    {__GL_RED_ALPHA, __glSpanModifyRedAlpha, __glSpanExpandRedAlpha, __glSpanExpandRedAlphaNS,
     false},
};

void PickExpand(GlPixelSpanInfo *info, const Derived &d, Chain &chain) {
  const GLenum format = info->srcFormat;
  // Stencil, depth and index sources are not expanded; at most their transfer stage is added.
  if (format == GL_STENCIL_INDEX) {
    if (d.modify) chain.Add(__glSpanModifyStencil);
    return;
  }
  if (format == GL_DEPTH_COMPONENT) {
    if (d.modify) chain.Add(__glSpanModifyDepth);
    return;
  }
  if (format == GL_COLOR_INDEX) {
    if (d.modify) chain.Add(__glSpanModifyCI);
    return;
  }
  for (const ExpandRow &row : kExpand) {
    if (row.format != format) continue;
    // GL_RGB with applyScale set and no transfer picks __glSpanExpandRGB; if zeroFillAlpha is set,
    // __glSpanZeroFillAlpha follows it.
    GlSpanModifier stage =
        d.modify && row.modify ? row.modify : info->applyScale ? row.scaled : row.unscaled;
    if (stage) chain.Add(stage);
    if (row.zeroFill && info->zeroFillAlpha) chain.Add(__glSpanZeroFillAlpha);
    return;
  }
  // A source format missing from the table reaches this assert.
  __GL_ASSERT(false, "expand format", "px_paths");
}

// A memory source: byte order and sampling, conversion to floats, clamp,
// bitmap bits and expansion, in this order.
void PickMemorySource(GlPixelSpanInfo *info, const Derived &d, Chain &chain) {
  // Element size 1 is never swapped (srcSwap requires more than one byte) and never misaligned
  // (any address mod 1 is 0), so outside the plain skip only sizes 2 and 4 are chosen between.
  const bool two = info->srcElementSize == 2;
  // When bytes are swapped, no separate alignment stage is added.
  if (d.srcSwap) {
    chain.Add(d.skip ? (two ? __glSpanSwapAndSkipBytes2 : __glSpanSwapAndSkipBytes4)
                     : (two ? __glSpanSwapBytes2 : __glSpanSwapBytes4));
  } else if (!d.srcMisaligned) {
    if (d.skip)
      chain.Add(info->srcElementSize == 1 ? __glSpanSkipPixels1
                : two                     ? __glSpanSkipPixels2
                                          : __glSpanSkipPixels4);
  } else {
    chain.Add(d.skip ? (two ? __glSpanSlowSkipPixels2 : __glSpanSlowSkipPixels4)
                     : (two ? __glSpanAlignPixels2 : __glSpanAlignPixels4));
  }
  // Conversion to floats comes after byte order and sampling. Bitmaps are converted by their own
  // stage further on.
  if (d.srcConvert) {
    if (info->srcType != GL_BITMAP) {
      int32_t components = info->srcSpanComponents;
      GlSpanModifier unpack = UnpackStage(info->srcFormat, info->srcType, components);
      __GL_ASSERT(unpack != nullptr, "unpack type", "px_paths");
      // UnpackStage may change the component count for packed types, so the count is written back.
      info->srcSpanComponents = components;
      chain.Add(unpack);
    }
  } else if (info->nonComponent) {
    chain.Add(__glSpanUnpackNonCompUint);
  } else if (info->srcType == GL_FLOAT && IsIndexFormat(info->srcFormat)) {
    // Float indices become the integers index spans hold.
    chain.Add(__glSpanUnpackFloatI);
  }
  // The clamp acts on the converted floats, before bitmap unpacking and expansion.
  if (d.clampPre) chain.Add(__glSpanClampPreFloat);
  // The shrinking zoom uses __glSpanUnpackBitmap; otherwise __glSpanUnpackBitmap2 is used.
  if (info->srcType == GL_BITMAP)
    chain.Add(d.noShrink ? __glSpanUnpackBitmap2 : __glSpanUnpackBitmap);
  if (d.expand) PickExpand(info, d, chain);
}

// ---- Destination side ----

// The draw path's table-driven renderers: they read the client's unsigned
// bytes (sampled by one stage when the zoom shrinks), shorts or ints.
GlPixelSpanProc PickDrawShortcut(GlContext *gc, GlPixelSpanInfo *info, const Derived &d,
                                 int32_t first, Chain &chain, GlPixelSpanProc renderer) {
  // A shortcut returns a table-driven renderer and reshapes the chain. When it does not apply, the
  // general renderer comes back with the chain untouched.
  GlPixelModifyState &m = gc->pixel.modify;
  const GLenum format = info->srcFormat, type = info->srcType;
  const bool oneToOne = d.render1to1;
  // Restarts the chain with at most the sampling stage.
  auto reset = [&](GlSpanModifier sample) {
    __GL_ASSERT(d.readInPlace || !d.noShrink, "!zoomx2", "px_paths");
    info->numSpanMods = first;
    if (!d.readInPlace) chain.Add(sample);
  };
  // Removes the last stage, asserted only to be there because srcConvert added an unpack stage.
  auto dropUnpack = [&]() {
    __GL_ASSERT(d.srcConvert, "srcConvert", "px_paths");
    chain.DropLast();
  };
  // The chosen tables go into currentTables, where the table-driven renderers look them up.
  auto setTables = [&m](GLfloat *const *tables, int count) {
    for (int i = 0; i < count; i++) m.currentTables[i] = tables[i];
  };
  if (type == GL_UNSIGNED_BYTE) {
    if (format == GL_COLOR_INDEX) {
      if (!m.modifyCI) {
        // Indices without a transfer use the index scale table alone.
        setTables(&m.colorScale[__GL_PIXEL_TABLE_INDEX], 1);
        reset(__glSpanUnpackIndexUbyte);
        return oneToOne ? __glSpanRenderCIubyte2 : __glSpanRenderCIubyte;
      }
      if (!gc->modes.colorIndexMode) {
        // The index-to-RGBA tables are built on first use. If building fails, the general renderer
        // is kept and the source chain stays as PickMemorySource left it.
        if (!m.itoRgbaValid && !__glBuildItoRGBAModifyTables(gc, &m)) return renderer;
        setTables(m.itoRgbaTables, 4);
        reset(__glSpanUnpackIndexUbyte);
        return oneToOne ? __glSpanRenderCIubyte4 : __glSpanRenderCIubyte3;
      }
      if (!m.itoiValid && !__glBuildItoIModifyTables(gc, &m)) return renderer;
      setTables(&m.itoiTable, 1);
      reset(__glSpanUnpackIndexUbyte);
      return oneToOne ? __glSpanRenderCIubyte2 : __glSpanRenderCIubyte;
    }
    // Stencil with a transfer keeps the general path.
    if (format == GL_STENCIL_INDEX) {
      if (m.modifyStencil) return renderer;
      reset(__glSpanUnpackIndexUbyte);
      return oneToOne ? __glSpanRenderStencilUbyte2 : __glSpanRenderStencilUbyte;
    }
    if (format == GL_RGB || format == GL_RGBA) {
      // RGB and RGBA use the built transfer tables when the RGBA transfer is on, and the plain
      // color scales when it is off.
      if (m.modifyRGBA) {
        if (!m.rgbaValid && !__glBuildRGBAModifyTables(gc, &m)) return renderer;
        setTables(m.rgbaTables, 4);
      } else {
        setTables(m.colorScale, 4);
      }
      if (format == GL_RGB) {
        reset(__glSpanUnpackRGBubyte);
        return oneToOne ? __glSpanRenderRGBubyte2 : __glSpanRenderRGBubyte;
      }
      reset(__glSpanUnpackRGBAubyte);
      return oneToOne ? __glSpanRenderRGBAubyte2 : __glSpanRenderRGBAubyte;
    }
    return renderer;
  }
  // Unsigned shorts take a shortcut only for index and stencil data without a transfer.
  if (type == GL_UNSIGNED_SHORT) {
    if (format == GL_COLOR_INDEX && !m.modifyCI) {
      dropUnpack();
      return oneToOne ? __glSpanRenderCIushort2 : __glSpanRenderCIushort;
    }
    if (format == GL_STENCIL_INDEX && !m.modifyStencil) {
      dropUnpack();
      return oneToOne ? __glSpanRenderStencilUshort2 : __glSpanRenderStencilUshort;
    }
    return renderer;
  }
  if (type == GL_UNSIGNED_INT) {
    if (format == GL_COLOR_INDEX && !m.modifyCI) {
      dropUnpack();
      return oneToOne ? __glSpanRenderCIuint2 : __glSpanRenderCIuint;
    }
    const GlDepthBufferPrivate *rec = __glDepthPrivate(&gc->depthBuffer);
    // Unsigned-int depth takes a shortcut only with no depth transfer, a depth record whose mask
    // is a low run of ones, and depth words available.
    if (format == GL_DEPTH_COMPONENT && !m.modifyDepth && rec && AllOnes(rec->depthMask) &&
        HasDepthWords(gc)) {
      dropUnpack();
      return oneToOne ? __glSpanRenderDepthUint2 : __glSpanRenderDepthUint;
    }
  }
  return renderer;
}

GlPixelSpanProc PickFrameBufferDestination(GlContext *gc, GlPixelSpanInfo *info,
                                           const GlSpanPickRequest *req, const Derived &d,
                                           int32_t first, Chain &chain) {
  const GLenum format = info->dstFormat;
  // Every format other than index, stencil and depth renders through the RGBA slot. render1to1
  // picks the second renderer of the pair.
  int slot = format == GL_COLOR_INDEX       ? __GL_SPAN_CI
             : format == GL_STENCIL_INDEX   ? __GL_SPAN_STENCIL
             : format == GL_DEPTH_COMPONENT ? __GL_SPAN_DEPTH
                                            : __GL_SPAN_RGBA;
  GlPixelSpanProc renderer = gc->procs.renderSpans[slot + (d.render1to1 ? 1 : 0)];
  // Only the draw path looks for table-driven shortcuts; a copy keeps the general renderer.
  if (req->path == __GL_SPAN_PATH_DRAW)
    renderer = PickDrawShortcut(gc, info, d, first, chain, renderer);
  return renderer;
}

GlSpanModifier ReduceStage(GLenum format, const GlSpanPickRequest *req, bool scale) {
  const bool read = req->path == __GL_SPAN_PATH_READ;
  switch (format) {
    case GL_RED:
    case GL_INTENSITY:
      // Intensity reduces like red.
      return scale ? __glSpanReduceRed : __glSpanReduceRedNS;
    case GL_GREEN:
      return scale ? __glSpanReduceGreen : __glSpanReduceGreenNS;
    case GL_BLUE:
      return scale ? __glSpanReduceBlue : __glSpanReduceBlueNS;
    case GL_ALPHA:
      return scale ? __glSpanReduceAlpha : __glSpanReduceAlphaNS;
    case GL_RGB:
      return scale ? __glSpanReduceRGB : __glSpanReduceRGBNS;
    case GL_RGBA:
      // Unscaled RGBA needs no reduction, so it returns null and no stage is added.
      return scale ? __glSpanPostUnscaleRGBA : nullptr;
    case GL_LUMINANCE:
      // On the read path, scaled luminance uses the luminance reducers, while unscaled luminance
      // reuses the red reducers; other paths always use the red ones.
      if (read) return scale ? __glSpanReduceLuminance : __glSpanReduceRedNS;
      return scale ? __glSpanReduceRed : __glSpanReduceRedNS;
    case GL_LUMINANCE_ALPHA:
      if (read) return scale ? __glSpanReduceLuminanceAlpha : __glSpanReduceRedAlphaNS;
      return scale ? __glSpanReduceRedAlpha : __glSpanReduceRedAlphaNS;
    case GL_ABGR_EXT:
      return scale ? __glSpanReorderABGR : __glSpanReorderABGRNS;
    case GL_BGR_EXT:
      return scale ? __glSpanReduceBGR : __glSpanReduceBGRNS;
    case GL_BGRA_EXT:
      return scale ? __glSpanReorderBGRA : __glSpanReorderBGRANS;
    case __GL_RED_ALPHA:
      return scale ? __glSpanReduceRedAlpha : __glSpanReduceRedAlphaNS;
    default:
      return nullptr;
  }
}

GlSpanModifier PackStage(GlPixelSpanInfo *info) {
  const GLenum type = info->dstType;
  const GLenum format = info->dstFormat;
  // Index formats pack as integers, and a bitmap destination packs bits.
  if (IsIndexFormat(format)) {
    switch (type) {
      case GL_BITMAP: return __glSpanPackBitmap;
      case GL_BYTE: return __glSpanPackByteI;
      case GL_UNSIGNED_BYTE: return __glSpanPackUbyteI;
      case GL_SHORT: return __glSpanPackShortI;
      case GL_UNSIGNED_SHORT: return __glSpanPackUshortI;
      case GL_INT: return __glSpanPackIntI;
      case GL_UNSIGNED_INT: return __glSpanPackUintI;
      default: return nullptr;
    }
  }
  struct Row {
    GLenum type;
    GlSpanModifier stage;
    int32_t components;  // 0: as the format has them
  };
  static constexpr Row kPack[] = {
      {GL_BYTE, __glSpanPackByte, 0},
      {GL_UNSIGNED_BYTE, __glSpanPackUbyte, 0},
      {GL_SHORT, __glSpanPackShort, 0},
      {GL_UNSIGNED_SHORT, __glSpanPackUshort, 0},
      {GL_INT, __glSpanPackInt, 0},
      {GL_UNSIGNED_INT, __glSpanPackUint, 0},
      {GL_UNSIGNED_BYTE_3_3_2_EXT, __glSpanPack332Ubyte, 3},
      {GL_UNSIGNED_SHORT_4_4_4_4_EXT, __glSpanPack4444Ushort, 4},
      {GL_UNSIGNED_SHORT_5_5_5_1_EXT, __glSpanPack5551Ushort, 4},
      {GL_UNSIGNED_INT_8_8_8_8_EXT, __glSpanPack8888Uint, 4},
      {GL_UNSIGNED_INT_10_10_10_2_EXT, __glSpanPack_10_10_10_2_Uint, 4},
      {__GL_PACKED_565, __glSpanPack565Ushort, 3},
      {__GL_PACKED_X555, __glSpanPackX555Ushort, 3},
      {__GL_PACKED_1555, __glSpanPack1555Ushort, 4},
      {__GL_PACKED_4444, __glSpanPackARGB4444Ushort, 4},
  };
  for (const Row &r : kPack)
    if (r.type == type) {
      // A component count of 0 keeps dstSpanComponents as the format set it; packed types
      // overwrite it, for example 3 for __GL_PACKED_565.
      if (r.components) info->dstSpanComponents = r.components;
      return r.stage;
    }
  return nullptr;
}

GlSpanModifier NonComponentPack(GLenum type) {
  switch (type) {
    case GL_BYTE: return __glSpanPackNonCompByte;
    case GL_UNSIGNED_BYTE: return __glSpanPackNonCompUbyte;
    case GL_SHORT: return __glSpanPackNonCompShort;
    case GL_UNSIGNED_SHORT: return __glSpanPackNonCompUshort;
    case GL_INT: return __glSpanPackNonCompInt;
    case GL_UNSIGNED_INT: return __glSpanPackNonCompUint;
    default: return nullptr;
  }
}

void PickMemoryDestination(GlPixelSpanInfo *info, const GlSpanPickRequest *req, const Derived &d,
                           bool dropPack, Chain &chain) {
  if (d.expand) {
    // Reduction back to the destination format happens only when the source side expanded.
    if (GlSpanModifier reduce = ReduceStage(info->dstFormat, req, info->applyScale != 0))
      chain.Add(reduce);
  }
  if (d.clampPost) {
    const GLenum t = info->srcType;
    // Unsigned sources get no clamp here; signed integer and float sources each get their own
    // clamp.
    if (t == GL_BYTE || t == GL_SHORT || t == GL_INT) chain.Add(__glSpanClampSigned);
    if (t == GL_FLOAT) chain.Add(__glSpanClampPostFloat);
  }
  // Without conversion, non-component data still needs its packer, and float indices become floats
  // again. Float color data adds nothing.
  if (!d.dstConvert) {
    if (info->nonComponent) {
      GlSpanModifier pack = NonComponentPack(info->dstType);
      __GL_ASSERT(pack != nullptr, "pack type", "px_paths");
      chain.Add(pack);
    } else if (info->dstType == GL_FLOAT && IsIndexFormat(info->dstFormat)) {
      chain.Add(__glSpanPackFloatI);
    }
  } else if (!dropPack) {
    GlSpanModifier pack = PackStage(info);
    __GL_ASSERT(pack != nullptr, "pack type", "px_paths");
    chain.Add(pack);
  }
  const bool two = info->dstElementSize == 2;
  // Swapping takes precedence over realignment; sizes 2 and 4 are the only ones either can reach.
  if (d.dstSwap)
    chain.Add(two ? __glSpanSwapBytes2Dst : __glSpanSwapBytes4Dst);
  else if (d.dstMisaligned)
    chain.Add(two ? __glSpanAlignPixels2Dst : __glSpanAlignPixels4Dst);
}

}  // namespace

void PickSpanModifiers(GlContext *gc, GlPixelSpanInfo *info, GlSpanPickRequest *req) {
  // Stages are appended after any already in the chain; first records that count so a draw
  // shortcut can truncate back to it.
  Chain chain{info};
  const int32_t first = info->numSpanMods;
  const Derived d = Derive(gc, info, req);
  // Reader and renderer stay null unless a frame-buffer side sets them, including when the texel
  // shortcut returns early.
  req->reader = nullptr;
  req->renderer = nullptr;
  info->spanWidth = info->width;
  __GL_ASSERT(req->source == __GL_SPAN_FRAMEBUFFER || req->source == __GL_SPAN_MEMORY,
              "source kind", "px_paths");
  __GL_ASSERT(req->destination == __GL_SPAN_FRAMEBUFFER || req->destination == __GL_SPAN_MEMORY,
              "destination kind", "px_paths");
  // When the direct texel route applies, nothing else is picked.
  if (PickTexelPacker(info, d, chain, req)) return;

  bool dropPack = false;
  // The source side is picked before the destination, because the destination's draw shortcut may
  // discard or trim the source stages, and dropPack from a frame-buffer reader must be known
  // before packing.
  if (req->source == __GL_SPAN_FRAMEBUFFER)
    req->reader = PickFrameBufferSource(gc, info, req, d, chain, dropPack);
  else
    PickMemorySource(info, d, chain);

  if (req->destination == __GL_SPAN_FRAMEBUFFER)
    req->renderer = PickFrameBufferDestination(gc, info, req, d, first, chain);
  else
    PickMemoryDestination(info, req, d, dropPack, chain);
}
