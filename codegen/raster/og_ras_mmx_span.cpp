// The walk of the MMX body in one drawing direction: the halves, the rows
// with the row count in a register, and the spans. A span of at most four
// pixels is drawn as one unaligned window of four pixels that starts at its
// first pixel (right to left: that ends there); without texels, blending or
// 32-bit depth one of five to eight as two such windows, the second four
// pixels on. A longer span is cut at the destination's groups of four
// pixels: a leading partial group, whole groups and a trailing partial
// group. A partial group whose pixels all pass is stored through a jump
// table by its lane or pixel count; only groups where some pixels fail take
// the masked store. The depth pointer moves with the destination, so the
// two buffers may lie at any pixel phase. Blending reads the whole window
// or group, up to three pixels past a span's ends: every buffer keeps 16
// bytes of slack on either side.
#include "codegen/raster/og_ras_mmx.h"

#include "fastraster/fr_setup.h"

using namespace og;

namespace og_raster {
namespace {

// Pass masks by lane, one byte per pixel in memory order. The leading group
// keeps the lanes from its first lane on in the drawing direction (right to
// left indexed by 3 - lane); the trailing group and a short span keep the
// first n pixels in that direction (all four for n = 4).
constexpr uint32_t kLeadLeftToRight[4] = {0xFFFFFFFFu, 0xFFFFFF00u, 0xFFFF0000u, 0xFF000000u};
constexpr uint32_t kLeadRightToLeft[4] = {0xFFFFFFFFu, 0x00FFFFFFu, 0x0000FFFFu, 0x000000FFu};
constexpr uint32_t kTrailLeftToRight[5] = {0, 0x000000FFu, 0x0000FFFFu, 0x00FFFFFFu, 0xFFFFFFFFu};
constexpr uint32_t kTrailRightToLeft[5] = {0, 0xFF000000u, 0xFFFF0000u, 0xFFFFFF00u, 0xFFFFFFFFu};

constexpr size_t kColorBlocks[4] = {offsetof(FrSpan, r), offsetof(FrSpan, g), offsetof(FrSpan, b),
                                    offsetof(FrSpan, a)};

OgCode *Table(Gen &g, const uint32_t *table, OgCode *index, int32_t bias = 0) {
  return mem(&g.gc->ogs, g.V(int32_t(uintptr_t(table)) + bias), nullptr, index, 4);
}

enum class Partial { kLead, kTrail, kShort };

struct Walker {
  MmxGen &m;
  const MmxLabels &l;
  OgCode *edges = nullptr;  // the edge step after every row
  bool leftToRight() const { return m.dir > 0; }
  // Spans of five to eight pixels as two windows: in bodies without texels,
  // blending or 32-bit depth, which stay well inside the body's size limit
  // with a third copy of the group code.
  bool PairWindows() const {
    return ShortWindows(m) && !m.texturing && !m.blend && (!m.g.depth || m.depthBytes == 2);
  }
  // The row count lives in ebp unless the texel base needs it.
  bool countInEbp() const { return !m.texturing; }

  // The jump table of one kind of partial group in the data area.
  uint32_t *JumpTable(Partial kind) const {
    const int32_t slot = kSlotJumpTables + 12 * m.oneColor + 6 * (m.dir > 0) + 2 * int32_t(kind);
    return reinterpret_cast<uint32_t *>(m.g.data + 8 * slot);
  }
  const uint32_t *LaneMasks(Partial kind) const {
    if (kind == Partial::kLead) return leftToRight() ? kLeadLeftToRight : kLeadRightToLeft;
    return leftToRight() ? kTrailLeftToRight : kTrailRightToLeft;
  }
  // The same masks as words, for the depth test: entry `index`.
  OgCode *LaneWords(Partial kind, OgCode *index) const {
    const uint32_t *bytes = LaneMasks(kind);
    uint16_t words[5][4];
    const uint32_t rows = kind == Partial::kLead ? 4 : 5;
    for (uint32_t r = 0; r < rows; r++)
      for (int32_t i = 0; i < 4; i++) words[r][i] = (bytes[r] >> (8 * i)) & 0xFF ? 0xFFFF : 0;
    OgCode *first = mxk4_run(&m.g.gc->ogs, words, rows);
    if (!first) return nullptr;
    return mem(&m.g.gc->ogs, m.g.V(first->data.mem.disp->data.value), nullptr, index, 8);
  }

  // The lane words of block `b` at the span's start lane into `to`: the
  // edge value's high word after the left shift by `by` (the words' top
  // bit at 14), in four lanes, plus the lane offsets of row `row`.
  void StartWords(OgCode *to, size_t b, int32_t by, OgCode *row) {
    Gen &g = m.g;
    g.E(movd(&g.gc->ogs, to, g.F(b + kEdge)));
    g.E(psrld(&g.gc->ogs, to, g.V(16 - by)));
    Spread(g, to);
    g.E(paddw(&g.gc->ogs, to, row));
  }

  // Whether a short span's window needs its start lane in the aligned
  // groups: its word iterators take the offsets those groups would give.
  bool WindowNeedsLane() const {
    if (!m.writesColor) return false;
    return (m.iterated && (m.colorWords || m.blendAlpha)) || (m.texturing && !m.g.perspective);
  }

  // Iterators at the span's start: depth, colour or the flat pattern,
  // texture and dither. A short span's window starts at lane 0 (right to
  // left: ends at lane 3), its word iterators at the window row of the
  // start lane in ecx; a longer span starts at lane ecx. ebx is the span's
  // length; ecx is kept.
  void StartIterators(bool window) {
    Gen &g = m.g;
    GlContext *gc = g.gc;
    const int32_t lane = window ? (leftToRight() ? 0 : 3) : -1;
    const auto rows = [&](int32_t rowSlot, int32_t windowSlot) {
      return m.SlotIndexed(window ? windowSlot : rowSlot, ecx, 8);
    };
    if (g.depth) {
      g.E(movd(&gc->ogs, mm4, g.F(offsetof(FrSpan, zEdge))));
      g.E(punpckldq(&gc->ogs, mm4, mm4));
      g.E(paddd(&gc->ogs, mm4,
                window ? m.Slot(kSlotDepthRows + lane) : m.SlotIndexed(kSlotDepthRows, ecx, 8)));
    }
    if (!m.writesColor) return;
    OgCode *const regs[3] = {mm5, mm6, mm7};
    for (int k = 0; k < 3 && m.colorWords; k++) {
      if (m.iterated) {
        OgCode *to = m.InSlot(k) ? mm0 : regs[k];
        StartWords(to, kColorBlocks[k], WordShift(m, k),
                   rows(kSlotColorRows + 4 * k, kSlotWindowRows + 4 * k));
        if (to == mm0) g.E(movq(&gc->ogs, m.ColorWords(k), mm0));
      } else if (!m.texturing) {
        const int32_t flat[3] = {kSlotFlat, kSlotFlat + 1, kSlotFlat + 4};
        g.E(movq(&gc->ogs, regs[k], m.Slot(flat[k])));
      }
    }
    if (m.blendAlpha && m.iterated) {
      StartWords(mm0, offsetof(FrSpan, a), WordShift(m, 3),
                 rows(kSlotColorRows + 12, kSlotWindowRows + 12));
      g.E(movq(&gc->ogs, m.Slot(kSlotAlpha), mm0));
    }
    if (m.texturing && g.perspective) {
      PerspectiveSpanStart(g, m.dir, l.subStart);
    } else if (m.texturing) {
      for (int i = 0; i < 2; i++) {
        const size_t b = i ? offsetof(FrSpan, t) : offsetof(FrSpan, s);
        StartWords(i ? mm7 : mm6, b, 0, rows(kSlotTexRows + 4 * i, kSlotWindowRows + 16 + 4 * i));
      }
    }
    if (g.dither) Dither(lane);
    if (!m.iterated && !m.blend && !m.texturing) {
      PackWords(m);
      g.E(movq(&gc->ogs, mm7, mm0));
    }
  }

  // The dither words of the row, turned to the walk column of lane 0.
  void Dither(int32_t lane) {
    Gen &g = m.g;
    GlContext *gc = g.gc;
    g.E(mov(&gc->ogs, eax, g.F(offsetof(FrSpan, ixLong))));
    if (lane < 0) {
      g.E(leftToRight() ? sub(&gc->ogs, eax, ecx) : add(&gc->ogs, eax, ecx));
    } else if (lane > 0) {
      g.E(add(&gc->ogs, eax, g.V(leftToRight() ? -lane : lane)));
    }
    g.E(and_(&gc->ogs, eax, g.V(3)));
    g.E(mov(&gc->ogs, edx, g.F(offsetof(FrSpan, y))));
    g.E(and_(&gc->ogs, edx, g.V(3)));
    g.E(lea(&gc->ogs, edx, mem(&gc->ogs, nullptr, eax, edx, 4)));
    g.E(lea(&gc->ogs, edx, mem(&gc->ogs, nullptr, edx, edx, 2)));  // three slots a column
    const int32_t table =
        int32_t(uintptr_t(g.data + 8 * (kSlotDitherTurned + (leftToRight() ? 48 : 0))));
    OgCode *const regs[3] = {mm5, mm6, mm7};
    for (int k = 0; k < 3; k++) {
      OgCode *words = mem(&gc->ogs, g.V(table + 8 * k), nullptr, edx, 8);
      if (!m.blend && !m.texturing) {
        g.E(paddw(&gc->ogs, regs[k], words));
        continue;
      }
      // Blended and textured groups dither their finished words.
      g.E(movq(&gc->ogs, mm0, words));
      g.E(movq(&gc->ogs, m.Slot(kSlotDitherRow + k), mm0));
    }
  }

  void Store() {
    Gen &g = m.g;
    if (m.groupBytes == 8) {
      g.E(movq(&g.gc->ogs, mem2(&g.gc->ogs, nullptr, edi), mm0));
    } else {
      g.E(packuswb(&g.gc->ogs, mm0, mm0));
      g.E(movd(&g.gc->ogs, mem2(&g.gc->ogs, nullptr, edi), mm0));
    }
  }

  // Stores lanes lo..hi of the finished pixels in mm0 at edi.
  void StoreLanes(int32_t lo, int32_t hi) {
    Gen &g = m.g;
    GlContext *gc = g.gc;
    const int32_t count = hi - lo + 1;
    if (count == 4) {
      Store();
      return;
    }
    if (m.groupBytes == 4) {
      const auto at = [&](int32_t lane) { return mem2(&gc->ogs, lane ? g.V(lane) : nullptr, edi); };
      g.E(packuswb(&gc->ogs, mm0, mm0));
      g.E(movd(&gc->ogs, eax, mm0));
      if (lo) g.E(shr(&gc->ogs, eax, g.V(8 * lo)));
      if (count == 1) g.E(mov(&gc->ogs, at(lo), al));
      if (count >= 2) {
        g.E(size16(&gc->ogs));
        g.E(mov(&gc->ogs, at(lo), eax));
      }
      if (count == 3) {
        g.E(shr(&gc->ogs, eax, g.V(16)));
        g.E(mov(&gc->ogs, at(lo + 2), al));
      }
      return;
    }
    if (lo) g.E(psrlq(&gc->ogs, mm0, g.V(16 * lo)));
    StoreRun(m, lo, count);
  }

  // The lanes a partial group stores at entry `i` of its table.
  void LanesOf(Partial kind, int32_t i, int32_t *lo, int32_t *hi) const {
    if (kind == Partial::kLead) {
      // Left to right from lane i on; right to left up to lane 3 - i.
      *lo = leftToRight() ? i : 0;
      *hi = leftToRight() ? 3 : 3 - i;
      return;
    }
    // The first i pixels in the direction; a short span's table is by
    // count 1..4 at entries 0..3.
    const int32_t n = kind == Partial::kShort ? i + 1 : i;
    *lo = leftToRight() ? 0 : 4 - n;
    *hi = leftToRight() ? n - 1 : 3;
  }

  // The stores a table's entries reach, each going on at `back`.
  void PartialStores(Partial kind, OgCode *back) {
    Gen &g = m.g;
    uint32_t *table = JumpTable(kind);
    for (int32_t i = kind == Partial::kShort ? 0 : 1; i < 4; i++) {
      int32_t lo, hi;
      LanesOf(kind, i, &lo, &hi);
      table[i] = uint32_t(uintptr_t(g.cb));
      StoreLanes(lo, hi);
      g.E(jmp(&g.gc->ogs, back));
    }
    if (kind != Partial::kShort) table[0] = 0;
  }

  // A partial group: the depth test under its lane mask, the colour, and
  // the store through the jump table when every pixel in the mask passed,
  // else the masked store; goes on after it (or at `none` when no pixel
  // passed). The table index is in `index` (eax for the leading group,
  // kept in slot kSlotLeadLane across a texel fetch).
  // False when the group's code ends in the jump.
  bool PartialGroup(Partial kind, OgCode *index, OgCode *none) {
    Gen &g = m.g;
    GlContext *gc = g.gc;
    const int32_t bias = kind == Partial::kShort ? -4 : 0;
    if (g.depth) genz(m, LaneWords(kind, index), none);
    if (!m.writesColor) return true;
    const bool fetch = m.texturing && kind == Partial::kLead;
    if (fetch) g.E(mov(&gc->ogs, m.Slot(kSlotLeadLane), eax));
    genpix(m);
    if (fetch) g.E(mov(&gc->ogs, eax, m.Slot(kSlotLeadLane)));
    OgCode *jump = mem(&gc->ogs, g.V(int32_t(uintptr_t(JumpTable(kind))) + bias), nullptr, index, 4);
    if (!g.depth) {
      g.E(jmpi(&gc->ogs, jump));
      return false;
    }
    OgCode *some = near_label(&gc->ogs);
    g.E(cmp(&gc->ogs, ecx, Table(g, LaneMasks(kind), index)));
    g.E(jne(&gc->ogs, some));
    g.E(jmpi(&gc->ogs, jump));
    g.Place(some);
    g.E(call(&gc->ogs, l.maskStore));
    return true;
  }

  // A whole group: the depth test, the colour and its store, or the masked
  // store when only some pixels pass.
  void WholeGroup(OgCode *after) {
    Gen &g = m.g;
    GlContext *gc = g.gc;
    if (g.depth) genz(m, nullptr, after);
    if (!m.writesColor) return;
    genpix(m);
    if (g.depth) {
      OgCode *full = near_label(&gc->ogs);
      g.E(cmp(&gc->ogs, ecx, g.V(-1)));
      g.E(je(&gc->ogs, full));
      g.E(call(&gc->ogs, l.maskStore));
      g.E(jmp(&gc->ogs, after));
      g.Place(full);
    }
    Store();
  }

  // Every iterator steps one group, and the pointers move to the next.
  void NextGroup() {
    Gen &g = m.g;
    genstep(m);
    if (g.depth) g.E(paddd(&g.gc->ogs, mm4, m.Slot(kSlotDepthStep)));
    g.E(add(&g.gc->ogs, edi, g.V(m.dir * int32_t(m.groupBytes))));
    if (g.depth) g.E(add(&g.gc->ogs, esi, g.V(m.dir * 4 * int32_t(m.depthBytes))));
  }

  // The pointers and iterators of a window from the span's first pixel.
  void WindowStart() {
    Gen &g = m.g;
    GlContext *gc = g.gc;
    g.E(mov(&gc->ogs, edi, g.F(offsetof(FrSpan, pixelEdge))));
    if (WindowNeedsLane()) {
      g.E(mov(&gc->ogs, ecx, edi));
      g.E(and_(&gc->ogs, ecx, g.V(int32_t(m.groupBytes - 1))));
      if (m.groupBytes == 8) g.E(shr(&gc->ogs, ecx, g.V(1)));
    }
    if (!leftToRight()) g.E(sub(&gc->ogs, edi, g.V(3 * int32_t(m.groupBytes / 4))));
    if (g.depth) {
      g.E(mov(&gc->ogs, esi, g.F(offsetof(FrSpan, zbufEdge))));
      if (!leftToRight()) g.E(sub(&gc->ogs, esi, g.V(3 * int32_t(m.depthBytes))));
    }
    StartIterators(true);
  }

  // A span of at most four pixels (ebx): one window from the first pixel.
  void ShortSpan() {
    WindowStart();
    if (PartialGroup(Partial::kShort, ebx, edges)) m.g.E(jmp(&m.g.gc->ogs, edges));
  }

  // A span of five to eight pixels: a whole window from the first pixel,
  // then a window of the rest. The rest lies at the same lanes one group
  // on, so one group step gives its iterators the aligned groups' values.
  void PairSpan() {
    Gen &g = m.g;
    GlContext *gc = g.gc;
    OgCode *second = label(&gc->ogs);
    WindowStart();
    WholeGroup(second);
    g.Place(second);
    NextGroup();
    g.E(sub(&gc->ogs, ebx, g.V(4)));
    if (PartialGroup(Partial::kShort, ebx, edges)) g.E(jmp(&gc->ogs, edges));
  }

  // Without short windows, a span inside one group (ebx lanes from the
  // group's first, at most four): its lanes under the leading and trailing
  // masks, through the masked store. Leaves eax = ecx, the leading group's
  // index, and sets the flags of it again.
  void OneGroup() {
    Gen &g = m.g;
    GlContext *gc = g.gc;
    OgCode *several = label(&gc->ogs);
    g.E(mov(&gc->ogs, eax, ecx));
    g.E(cmp(&gc->ogs, ebx, g.V(4)));
    g.E(jg(&gc->ogs, several));
    g.E(mov(&gc->ogs, ecx, Table(g, LaneMasks(Partial::kLead), eax)));
    g.E(and_(&gc->ogs, ecx, Table(g, LaneMasks(Partial::kTrail), ebx)));
    if (g.depth) {
      g.E(movd(&gc->ogs, mm0, ecx));
      g.E(punpcklbw(&gc->ogs, mm0, mm0));
      g.E(movq(&gc->ogs, m.Slot(kSlotLaneWords), mm0));
      genz(m, m.Slot(kSlotLaneWords), edges);
    }
    if (m.writesColor) {
      genpix(m);
      g.E(call(&gc->ogs, l.maskStore));
    }
    g.E(jmp(&gc->ogs, edges));
    g.Place(several);
    g.E(test(&gc->ogs, eax, eax));
  }

  // A span cut at the destination's groups (ebx pixels, at least five
  // with short windows).
  void LongSpan() {
    Gen &g = m.g;
    GlContext *gc = g.gc;
    const bool lr = leftToRight();
    // ecx = the start lane, the pointers moved back to its group.
    g.E(mov(&gc->ogs, edi, g.F(offsetof(FrSpan, pixelEdge))));
    g.E(mov(&gc->ogs, ecx, edi));
    g.E(and_(&gc->ogs, edi, g.V(-int32_t(m.groupBytes))));
    g.E(and_(&gc->ogs, ecx, g.V(int32_t(m.groupBytes - 1))));
    if (g.depth) {
      // ecx holds the lane times the pixel's bytes.
      const int32_t times = int32_t(m.depthBytes) / int32_t(m.groupBytes / 4);
      g.E(mov(&gc->ogs, esi, g.F(offsetof(FrSpan, zbufEdge))));
      if (times == 4) {
        g.E(mov(&gc->ogs, edx, ecx));
        g.E(shl(&gc->ogs, edx, g.V(2)));
        g.E(sub(&gc->ogs, esi, edx));
      } else {
        for (int32_t i = 0; i < times; i++) g.E(sub(&gc->ogs, esi, ecx));
      }
    }
    if (m.groupBytes == 8) g.E(shr(&gc->ogs, ecx, g.V(1)));
    StartIterators(false);
    // ebx = lanes from the group's first lane in the direction; eax = the
    // leading group's table index (right to left 3 - lane). Index 0 is a
    // whole group.
    OgCode *whole = label(&gc->ogs), *last = label(&gc->ogs), *leadDone = label(&gc->ogs), *group = label(&gc->ogs),
           *after = label(&gc->ogs);
    if (lr) {
      g.E(test(&gc->ogs, ecx, ecx));
    } else {
      g.E(xor_(&gc->ogs, ecx, g.V(3)));
    }
    g.E(lea(&gc->ogs, ebx, mem(&gc->ogs, nullptr, ebx, ecx, 1)));
    if (ShortWindows(m)) {
      g.E(mov(&gc->ogs, eax, ecx));
    } else {
      OneGroup();
    }
    g.E(je(&gc->ogs, whole));
    leadDoneLabel = leadDone;
    PartialGroup(Partial::kLead, eax, leadDone);
    g.Place(leadDone);
    NextGroup();
    g.E(sub(&gc->ogs, ebx, g.V(4)));

    // ebx - 4 = lanes left past the next group: whole groups while it is
    // not negative.
    g.Place(whole);
    g.E(sub(&gc->ogs, ebx, g.V(4)));
    g.E(jl(&gc->ogs, last));
    // A perspective sub-span may start at any group, the last one too.
    const bool subSpans = m.texturing && m.writesColor && g.perspective;
    g.Place(group);
    if (subSpans) PerspectiveBoundary(g, m.dir, l.subNext, 4);
    WholeGroup(after);
    g.Place(after);
    NextGroup();
    g.E(sub(&gc->ogs, ebx, g.V(4)));
    g.E(jge(&gc->ogs, group));

    g.Place(last);
    g.E(add(&gc->ogs, ebx, g.V(4)));
    g.E(je(&gc->ogs, edges));
    if (subSpans) PerspectiveBoundary(g, m.dir, l.subNext, 0);
    PartialGroup(Partial::kTrail, ebx, edges);
  }

  // Two paired edge words take their row steps in one add.
  void StepPair(size_t block) {
    Gen &g = m.g;
    GlContext *gc = g.gc;
    const uint32_t steps = g.Declare(block + kDy);
    g.E(movq(&gc->ogs, mm0, g.F(block + kEdge)));
    g.E(paddd(&gc->ogs, mm0, mem(&gc->ogs, g.V(g.bias + int32_t(steps)), esp, edx, 8)));
    g.E(movq(&gc->ogs, g.F(block + kEdge), mm0));
  }

  void Walk() {
    Gen &g = m.g;
    GlContext *gc = g.gc;
    OgCode *half = label(&gc->ogs), *halfDone = label(&gc->ogs), *row = label(&gc->ogs), *longSpan = label(&gc->ogs);
    edges = label(&gc->ogs);
    OgCode *rows = countInEbp() ? ebp : m.Slot(kSlotRows);

    // A half: the row count, and y for the dither.
    g.Place(half);
    OgCode *count = countInEbp() ? ebp : eax;
    g.E(mov(&gc->ogs, ecx, g.F(offsetof(FrSpan, iyTop))));
    if (g.dither) g.E(mov(&gc->ogs, g.F(offsetof(FrSpan, y)), ecx));
    g.E(mov(&gc->ogs, count, g.F(offsetof(FrSpan, iyMiddle))));
    g.E(sub(&gc->ogs, count, ecx));
    g.E(jle(&gc->ogs, halfDone));
    if (count != rows) g.E(mov(&gc->ogs, rows, count));

    g.Place(row);
    g.E(mov(&gc->ogs, ebx, g.F(offsetof(FrSpan, ixShort))));
    g.E(sub(&gc->ogs, ebx, g.F(offsetof(FrSpan, ixLong))));
    g.E(jle(&gc->ogs, edges));
    if (ShortWindows(m)) {
      OgCode *pair = PairWindows() ? label(&gc->ogs) : longSpan;
      g.E(cmp(&gc->ogs, ebx, g.V(4)));
      g.E(jg(&gc->ogs, pair));
      ShortSpan();
      if (PairWindows()) {
        g.Place(pair);
        g.E(cmp(&gc->ogs, ebx, g.V(8)));
        g.E(jg(&gc->ogs, longSpan));
        PairSpan();
      }
    }
    g.Place(longSpan);
    LongSpan();

    g.Place(edges);
    Carry(g, offsetof(FrSpan, fracLong), offsetof(FrSpan, dfracLong),
          offsetof(FrSpan, fracOneLong));
    dy(g, g.F(offsetof(FrSpan, ixLong)), g.Pair(offsetof(FrSpan, dxLong), edx));
    dy(g, g.F(offsetof(FrSpan, pixelEdge)), g.Pair(offsetof(FrSpan, dpixelEdge), edx));
    if (m.iterated && m.writesColor) {
      StepPair(offsetof(FrSpan, r));
      StepPair(offsetof(FrSpan, b));
    }
    if (m.texturing && m.writesColor) StepPair(offsetof(FrSpan, s));
    if (m.texturing && m.writesColor && g.perspective) StepPair(offsetof(FrSpan, q));
    if (g.depth) StepPair(offsetof(FrSpan, z));
    Carry(g, offsetof(FrSpan, fracShort), offsetof(FrSpan, dfracShort),
          offsetof(FrSpan, fracOneShort));
    dy(g, g.F(offsetof(FrSpan, ixShort)), g.Pair(offsetof(FrSpan, dxShort), edx));
    if (g.dither) g.E(add(&gc->ogs, g.F(offsetof(FrSpan, y)), g.V(1)));
    g.E(dec(&gc->ogs, rows));
    g.E(jne(&gc->ogs, row));

    HalfEnd(g, half, halfDone, l.done);

    // The partial groups' stores, reached through their tables.
    if (!m.writesColor) return;
    if (ShortWindows(m)) PartialStores(Partial::kShort, edges);
    PartialStores(Partial::kTrail, edges);
    PartialStores(Partial::kLead, leadDoneLabel);
  }

  OgCode *leadDoneLabel = nullptr;
};

}  // namespace

int32_t WordShift(const MmxGen &m, int k) { return k < 3 ? 14 - m.bits[k] : 6; }

void MmxWalk(MmxGen &m, const MmxLabels &labels) {
  Walker w{m, labels};
  w.Walk();
}

}  // namespace og_raster
