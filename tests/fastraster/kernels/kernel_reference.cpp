/*
 * Works out, one chunk position at a time, what the RGB and colour-index kernels must produce.
 * GenColors turns 16.16 iterators and texels into RGBA bytes per position. Combine folds such
 * bytes into packed destination pixels, by a blend or by a logic op. GenPixels goes straight from
 * iterators and texels to packed pixels. The shared helpers put iterators on each field's byte
 * scale (ColorByte, Ceiling), apply the texture rule (TexColor) and pack with rounding or a dither
 * term (Field). Every function that takes a dither row returns it advanced as the kernel must
 * leave it.
 */
#include "tests/fastraster/kernels/kernel_reference.h"

namespace kref {

// Each row is name, fbType, bytes per pixel, R/G/B widths and R/G/B shifts; RGB5, for example,
// packs 5-6-5 with R at bit 11, G at bit 5 and B at bit 0 in 2 bytes.
const Class kClasses[4] = {
    {"RGBa", 10, 4, {8, 8, 8}, {16, 8, 0}},
    {"RGB5", 5, 2, {5, 6, 5}, {11, 5, 0}},
    {"RGB4", 4, 2, {5, 5, 5}, {10, 5, 0}},
    {"RGB2", 2, 1, {3, 3, 2}, {5, 2, 0}},
};

// The colour-index functions below take no Class; this one only names the one-byte index buffer.
const Class kCI1 = {"CI1", 1, 1, {8, 0, 0}, {0, 0, 0}};

// The byte that holds a field's top value in its high bits: 5 bits give 256 - 8 = 248 (31 << 3), 3
// bits give 224 and 8 bits give 255.
int Ceiling(const Class &c, int comp) { return 256 - (1 << (8 - c.bits[comp])); }

// Doubling the product and adding 255 before dividing by 510 rounds half up: 128 * 128 gives 33023
// / 510 = 64, and 255 * 255 stays 255.
uint32_t Product(int a, int b) { return uint32_t((2 * a * b + 255) / 510); }

// x (255 - a) + y a over 255, rounded to the nearest integer.
static int Lerp(int x, int y, int a) { return (2 * (x * (255 - a) + y * a) + 255) / 510; }

static int Min(int a, int b) { return a < b ? a : b; }

// Unsaturated, the byte wraps: 0x01230000 shifted by 16 gives 0x23. Saturated, it gives 255, and
// any negative iterator gives 0.
static int IteratorByte(int32_t it, int shift, bool saturate) {
  if (!saturate) return int((uint32_t(it) >> shift) & 0xFF);
  if (it < 0) return 0;
  return Min(int(uint32_t(it) >> shift), 255);
}

// Only RGBa (8-bit fields) and dithered contexts get 0.
int Unbias(const Class &c, bool dither) { return !dither && c.bits[0] < 8 ? 0x8000 : 0; }

// A colour iterator less its unbias as a byte of the field's scale, held
// within [0, ceiling].
static int ColorByte(const Class &c, int comp, int32_t it, int unbias) {
  // The iterator counts field units in 16.16, so a shift by 8 + bits lands on the byte scale:
  // 5-bit 31.0 (0x1F0000) >> 13 = 248. Using 64 bits keeps the subtraction from overflowing near
  // INT32_MIN.
  const int64_t v = (int64_t(it) - unbias) >> (8 + c.bits[comp]);
  return v < 0 ? 0 : int(Min(int(v), Ceiling(c, comp)));
}

// A texel byte (0..255 for 0..1) on the field's scale.
static int OnField(const Class &c, int comp, int t) { return int(Product(t, Ceiling(c, comp))); }

// The colour rule of texture code `code` for one component.
static int TexColor(const Class &c, int comp, int code, int cf, int ct, int at, int cc) {
  // The default case clamps because the environment byte cc may lie above the ceiling: at 5 bits,
  // cf 0, cc 255 and ct 255 give 255, held to 248.
  switch (code) {
    case 0: case 14: case 15: return cf;
    case 1: case 9: return OnField(c, comp, ct);
    case 3: case 11: return int(Product(ct, cf));
    case 10: return Lerp(cf, OnField(c, comp, ct), at);
    default:  // 4, 5, 12, 13
      return Min(Lerp(cf, cc, ct), Ceiling(c, comp));
  }
}

// A component into its field: rounded to the nearest field value, or with
// the dither term added its top bits; held at the field's top.
static uint32_t Field(const Class &c, int comp, int v, bool dither, uint32_t D) {
  // Undithered, half of the dropped step is added first: at 5 bits, v = 252 gives (252 + 4) >> 3 =
  // 32, which is held to 31.
  const int drop = 8 - c.bits[comp], top = (1 << c.bits[comp]) - 1;
  const int field =
      dither ? (v + int(D >> (8 + c.bits[comp]))) >> drop : (v + ((1 << drop) >> 1)) >> drop;
  return uint32_t(Min(field, top)) << c.pos[comp];
}

void GenColors(const Class &c, int slot, const GenInput &in, uint8_t colors[32][4],
               bool saturate) {
  // Slot layout: bit 0 asks for alpha, bit 1 steps the iterators per position, and the bits above
  // pick the texture code.
  const int code = slot >> 2;
  const bool alpha = slot & 1, iterated = slot & 2;
  for (int i = 0; i < 32; i++) {
    // Mask bit 31 is position 0, so dead positions keep whatever colors held on entry.
    if (!(in.mask & (0x80000000u >> i))) continue;
    const int k = iterated ? i : 0;
    // The sums are unsigned so that wrapping is defined; with k = 0 every position takes the start
    // values.
    const int32_t it[4] = {int32_t(uint32_t(in.r) + uint32_t(k) * uint32_t(in.drdx)),
                           int32_t(uint32_t(in.g) + uint32_t(k) * uint32_t(in.dgdx)),
                           int32_t(uint32_t(in.b) + uint32_t(k) * uint32_t(in.dbdx)),
                           int32_t(uint32_t(in.a) + uint32_t(k) * uint32_t(in.dadx))};
    const uint8_t *t = in.texel[i];
    const int at = t[3];
    for (int comp = 0; comp < 3; comp++) {
      // Whether to unbias follows the context's dither flag in the input, not a slot bit.
      const int cf = ColorByte(c, comp, it[comp], Unbias(c, in.dither));
      colors[i][comp] = uint8_t(TexColor(c, comp, code, cf, t[comp], at, in.env[comp]));
    }
    // Without the alpha bit, colors[i][3] keeps its previous contents.
    if (!alpha) continue;
    const int af = IteratorByte(it[3], 16, saturate);
    int va;
    switch (code) {
      case 9: case 14: va = at; break;
      case 11: case 12: case 15: va = int(Product(at, af)); break;
      case 13: va = Lerp(af, in.env[3], at); break;
      default: va = af; break;
    }
    colors[i][3] = uint8_t(va);
  }
}

// Puts the field back in the byte's high bits without repeating its top bits into the low ones:
// 5-bit 31 gives 248, not 255.
static uint32_t Unpack(const Class &c, int comp, uint32_t p) {
  const uint32_t field = (p >> c.pos[comp]) & ((1u << c.bits[comp]) - 1);
  return field << (8 - c.bits[comp]);
}

// The logic op `op` (GL_CLEAR = 0 .. GL_SET = 15) over whole words.
static uint32_t LogicOp(int op, uint32_t s, uint32_t p) {
  switch (op) {
    case 0: return 0;
    case 1: return s & p;
    case 2: return s & ~p;
    case 3: return s;
    case 4: return ~s & p;
    case 5: return p;
    case 6: return s ^ p;
    case 7: return s | p;
    case 8: return ~(s | p);
    case 9: return ~(s ^ p);
    case 10: return ~p;
    case 11: return s | ~p;
    case 12: return ~s;
    case 13: return ~s | p;
    case 14: return ~(s & p);
    default: return 0xFFFFFFFFu;
  }
}

const uint32_t *Combine(const Class &c, int slot, const CombineInput &in, uint32_t dst[32]) {
  // The low four bits select the blend rule or the logic op; 0x10 dithers and 0x20 blends.
  const int low = slot & 0x0F;
  const bool dither = slot & 0x10, blend = slot & 0x20;
  // These four logic ops read no source, so they take no dither term and never advance the row.
  const bool ignoresSource = !blend && (low == 0 || low == 5 || low == 10 || low == 15);
  // Treated apart because 1u << 32 is undefined.
  const uint32_t word = c.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * c.bytes)) - 1;
  const uint32_t *row = in.ditherRow;
  // The mask is shifted left each step. Once it is zero the walk stops, so the row advances once
  // for every position up to the last live one: 0x80000000 advances it 1.
  uint32_t mask = in.mask;
  for (int i = 0; i < 32; i++) {
    if (mask & 0x80000000u) {
      const uint32_t D = dither && !ignoresSource ? *row : 0;
      const uint32_t p = dst[i];
      const uint8_t *e = in.colors[i];
      uint32_t out = 0;
      if (blend) {
        const int a = e[3];
        for (int comp = 0; comp < 3; comp++) {
          const int s = e[comp], d = int(Unpack(c, comp, p));
          uint32_t v;
          switch (low) {
            // The sums can pass 255, and Field then holds them at the top: s 200, a 255 and d 248
            // give 448, and at 5 bits (448 + 4) >> 3 = 56 is held to 31.
            case 0: v = Product(s, a); break;
            case 1: v = Product(s, a) + d; break;
            case 3: v = uint32_t(Lerp(d, s, a)); break;
            case 6: v = uint32_t(Lerp(s, d, a)); break;
            default: v = Product(s, 0) + d; break;  // 9
          }
          out |= Field(c, comp, int(v), dither, D);
        }
      } else {
        // The source is packed, rounded or dithered, before the op; the result is masked to the
        // pixel width so ops that invert cannot spill past it.
        uint32_t src = 0;
        for (int comp = 0; comp < 3; comp++) src |= Field(c, comp, e[comp], dither, D);
        out = LogicOp(low, src, p);
      }
      dst[i] = out & word;
    } else if (mask == 0) {
      break;
    }
    mask <<= 1;
    if (dither && !ignoresSource) row++;
  }
  return row;
}

static bool Live(uint32_t mask, int i) { return (mask & (0x80000000u >> i)) != 0; }

// Positions a walk visits: up to and including the last live one.
static int Visited(uint32_t mask) {
  int n = 0;
  for (int i = 0; i < 32; i++)
    if (Live(mask, i)) n = i + 1;
  return n;
}

static uint32_t Step(int32_t start, int32_t step, int k) {
  return uint32_t(start) + uint32_t(k) * uint32_t(step);
}

const uint32_t *GenPixels(const Class &c, int slot, const GenInput &in, uint32_t flatPixel,
                          const uint32_t *ditherRow, uint32_t dst[32]) {
  // Here bit 0 of the slot dithers and bit 1 iterates, unlike GenColors.
  const int code = slot >> 2;
  const bool dither = slot & 1, iterated = slot & 2;
  // Codes 14 and up leave dst and the dither row untouched.
  if (code >= 14) return ditherRow;
  const uint32_t word = c.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * c.bytes)) - 1;
  const int32_t start[3] = {in.r, in.g, in.b}, step[3] = {in.drdx, in.dgdx, in.dbdx};
  for (int i = 0; i < 32; i++) {
    if (!Live(in.mask, i)) continue;
    // The row is read by position here and advanced in one step at the end, where Combine steps it
    // per visited position; both leave it at the same place.
    const uint32_t D = dither ? ditherRow[i] : 0;
    const int k = iterated ? i : 0;
    // A flat, undithered colour with no texture is the prepared pixel, copied as it is.
    if ((code == 0 || code == 8) && !dither && !iterated) {
      dst[i] = flatPixel & word;
      continue;
    }
    uint32_t out = 0;
    for (int comp = 0; comp < 3; comp++) {
      const int32_t it = int32_t(Step(start[comp], step[comp], k));
      if (code == 0 || code == 8) {
        const int top = (1 << c.bits[comp]) - 1;
        // Codes 0 and 8 use the field-unit iterator directly: the dither term is added, the sum is
        // shifted by 16 and held within [0, top].
        const int64_t v = (int64_t(it) + int64_t(D)) >> 16;
        const int field = v < 0 ? 0 : v > top ? top : int(v);
        out |= uint32_t(field) << c.pos[comp];
      } else {
        const int cf = ColorByte(c, comp, it, Unbias(c, dither));
        const int x = TexColor(c, comp, code, cf, in.texel[i][comp], in.texel[i][3], in.env[comp]);
        out |= Field(c, comp, x, dither, D);
      }
    }
    dst[i] = out;
  }
  return dither ? ditherRow + Visited(in.mask) : ditherRow;
}

void CiGenColors(int slot, const GenInput &in, uint32_t colors[32]) {
  // Texture bits 0x04 replace the index with the texel byte (put into 16.16), 0x08 add that byte
  // to the iterator, and anything else uses the iterator alone; bit 1 iterates.
  const int texture = slot & 0x0C;
  for (int i = 0; i < 32; i++) {
    if (!Live(in.mask, i)) continue;
    const uint32_t v = Step(in.r, in.drdx, (slot & 2) ? i : 0);
    const uint32_t t = uint32_t(in.texel[i][3]) << 16;
    colors[i] = texture == 0x04 ? t : texture == 0x08 ? t + v : v;
  }
}

const uint32_t *CiGenPixels(int slot, const GenInput &in, uint32_t flatPixel,
                            const uint32_t *ditherRow, uint32_t dst[32]) {
  const int texture = slot & 0x0C;
  // Dithering is dropped when the index comes from the texel alone.
  const bool dither = (slot & 1) && texture != 0x04;
  for (int i = 0; i < 32; i++) {
    if (!Live(in.mask, i)) continue;
    const uint32_t v = Step(in.r, in.drdx, (slot & 2) ? i : 0);
    // Slot 0 is flat and untextured, so it takes the prepared index.
    uint32_t index = slot == 0 ? flatPixel : (v + (dither ? ditherRow[i] : 0)) >> 16;
    if (texture == 0x04) index = in.texel[i][3];
    if (texture == 0x08) index += in.texel[i][3];
    dst[i] = index & 0xFF;
  }
  return dither ? ditherRow + Visited(in.mask) : ditherRow;
}

const uint32_t *CiCombine(int slot, const uint32_t colors[32], const uint32_t *ditherRow,
                          uint32_t mask, uint32_t dst[32]) {
  const int op = slot & 0x0F;
  const bool sourceFree = op == 0 || op == 5 || op == 10 || op == 15;
  const bool dither = (slot & 0x10) && !sourceFree;
  // The no-op leaves dst untouched and does not move the row.
  if (op == 5) return ditherRow;  // GL_NOOP
  for (int i = 0; i < 32; i++) {
    if (!Live(mask, i)) continue;
    // colors holds 16.16 indices; the dither term is added before taking the integer part.
    const uint32_t s = sourceFree ? 0 : (colors[i] + (dither ? ditherRow[i] : 0)) >> 16;
    const uint32_t p = dst[i];
    const uint32_t out = LogicOp(op, s, p);
    dst[i] = out & 0xFF;
  }
  return dither ? ditherRow + Visited(mask) : ditherRow;
}

}  // namespace kref
