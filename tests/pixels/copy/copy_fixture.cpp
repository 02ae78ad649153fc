/*
 * Runs copy-pixels through the engine's generic copy path with each of the eight read-span
 * procedures wrapped, so every source row read is recorded and can be served from a snapshot
 * instead of the live buffers. Copy installs the wrappers in the context's readSpans table, then
 * drives init, clip, storage reservation, lock, pick, unlock and release, and puts the original
 * procedures back. CompareWithSnapshotCopy takes a snapshot, runs the real copy, restores the
 * snapshot, reruns the copy as the plain row loop reading from the snapshot, and compares the
 * resulting bytes and the per-row read counts. The wrappers reach their data only through the
 * file-level gState, which Copy resets on every call.
 */
#include "tests/pixels/copy/copy_fixture.h"

#include <string.h>

#include <sstream>
#include <utility>

#include "core/gl_api.h"
#include "pixels/px_copy_pixels.h"
#include "pixels/px_span_procs.h"

namespace copy_test {

namespace {

// What the wrapping readers need: the buffers' memories, the snapshot to
// read from, and the rows read.
struct ReaderState {
  // Indexed 0 colour, 1 depth, 2 stencil, the same order Bytes uses for a snapshot's vectors.
  PixelMemory *memory[3] = {};
  const Snapshot *source = nullptr;
  // The viewport Y bias, subtracted from each readY so rows index the buffer memory from zero.
  int32_t ay = 0;
  // The context's original read procedures, each called by the wrapper of the same slot.
  GlPixelSpanProc real[8] = {};
  // Row of each read in call order, repeats kept so the caller can count them.
  std::vector<int32_t> reads;
};
ReaderState gState;
// The rows a snapshot read swaps out, kept from read to read.
std::vector<uint8_t> gSaved[3];

// Slot 0 is colour, 1 depth, and any other value stencil.
std::vector<uint8_t> &Bytes(Snapshot &s, int k) {
  return k == 0 ? s.color : k == 1 ? s.depth : s.stencil;
}
const std::vector<uint8_t> &Bytes(const Snapshot &s, int k) {
  return k == 0 ? s.color : k == 1 ? s.depth : s.stencil;
}

// Reads the row as it was in the snapshot: the row's bytes are swapped in
// for the read and put back after it.
template <int Slot>
void Reader(GlContext *gc, GlPixelSpanInfo *info, void *span) {
  // readY carries the viewport bias: with ay 4, a read at readY 19 is buffer row 15.
  const int32_t row = int32_t(info->readY) - gState.ay;
  gState.reads.push_back(row);
  // With no snapshot the live buffers are read as they are, and the read is only recorded.
  if (gState.source == nullptr) {
    gState.real[Slot](gc, info, span);
    return;
  }
  // For each buffer the live row is saved and the snapshot's row of the same pitch copied over it,
  // so the real reader sees the pre-copy bytes even if the copy has already written this row.
  std::vector<uint8_t> *saved = gSaved;
  for (int k = 0; k < 3; k++) {
    GlDrawableBuffer *b = gState.memory[k]->buffer();
    uint8_t *at = b->base + row * b->pitchBytes;
    saved[k].assign(at, at + b->pitchBytes);
    memcpy(at, Bytes(*gState.source, k).data() + size_t(row) * size_t(b->pitchBytes),
           size_t(b->pitchBytes));
  }
  gState.real[Slot](gc, info, span);
  // The live row goes back afterwards, so the copy's own writes into it are kept.
  for (int k = 0; k < 3; k++) {
    GlDrawableBuffer *b = gState.memory[k]->buffer();
    memcpy(b->base + row * b->pitchBytes, saved[k].data(), saved[k].size());
  }
}

// One instantiation per slot, so each wrapper knows which original procedure to call.
constexpr GlPixelSpanProc kReaders[8] = {Reader<0>, Reader<1>, Reader<2>, Reader<3>,
                                         Reader<4>, Reader<5>, Reader<6>, Reader<7>};

}  // namespace

// Validate first so the buffers exist; each buffer varies in x and y with its own multipliers,
// e.g. pixel (1, 2) gets colour 0x020B0318, stencil 69 and depth 2193.
void CopyTest::FillPattern() {
  Validate();
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) {
      colorMemory->Write(x, y, uint32_t(x) * 0x00010307u + uint32_t(y) * 0x01050000u + 0x11u);
      stencilMemory->Write(x, y, uint32_t(x * 7 + y * 31));
      depthMemory->Write(x, y, uint32_t(x * 131 + y * 1031));
    }
}

Snapshot CopyTest::Take() const {
  Snapshot s;
  Take(&s);
  return s;
}

void CopyTest::Take(Snapshot *s) const {
  PixelMemory *m[3] = {colorMemory, depthMemory, stencilMemory};
  for (int k = 0; k < 3; k++) {
    GlDrawableBuffer *b = m[k]->buffer();
    // Takes pitch times height bytes, row padding included, so Restore can write the whole buffer
    // back.
    Bytes(*s, k).assign(b->base, b->base + size_t(b->pitchBytes) * b->height);
  }
}

void CopyTest::Restore(const Snapshot &s) {
  PixelMemory *m[3] = {colorMemory, depthMemory, stencilMemory};
  // Writes each snapshot vector's full size, so the snapshot must come from buffers of the same
  // size.
  for (int k = 0; k < 3; k++) memcpy(m[k]->buffer()->base, Bytes(s, k).data(), Bytes(s, k).size());
}

std::vector<int32_t> CopyTest::Copy(int x, int y, int width, int height, GLenum format,
                                    bool plain, const Snapshot *source) {
  Validate();
  // Afresh, but the rows' memory is kept.
  std::vector<int32_t> reads = std::move(gState.reads);
  // gState goes back to defaults, but the reads vector is moved out and back so its capacity
  // survives.
  reads.clear();
  gState = ReaderState{};
  gState.reads = std::move(reads);
  gState.memory[0] = colorMemory, gState.memory[1] = depthMemory, gState.memory[2] = stencilMemory;
  gState.source = source;
  gState.ay = gc->constants.viewportYAdjust;
  // The originals are restored after the copy whether or not clipping or storage succeeded.
  for (int k = 0; k < 8; k++) {
    gState.real[k] = gc->procs.readSpans[k];
    gc->procs.readSpans[k] = kReaders[k];
  }
  GlPixelSpanInfo info;
  __glInitCopyPixelsInfo(gc, &info, x, y, width, height, format);
  // A copy clipped away entirely, or one whose storage cannot be reserved, does nothing and leaves
  // the reads empty.
  if (__glClipCopyPixels(gc, &info)) {
    // With overlap cleared the path takes its plain row loop, which, reading the snapshot, is the
    // reference.
    if (plain) info.overlap = 0;
    GlSpanStorage storage;
    if (__glReserveCopyStorage(gc, &info, &storage)) {
      gc->lockBuffers(gc, __glCopyPixelsLockMask(gc, format));
      __glGenericPickCopyPixels(gc, &info);
      gc->unlockBuffers(gc, __glCopyPixelsLockMask(gc, format));
      __glReleaseSpanStorage(gc, &info);
    }
  }
  for (int k = 0; k < 8; k++) gc->procs.readSpans[k] = gState.real[k];
  return gState.reads;
}

void CopyTest::SetDestination(double x, double y) {
  // Top-down drawables mirror y: with height 48, y 16 becomes 32.
  SetRaster(x, gc->constants.yInverted ? height - y : y);
}

std::string CopyTest::CompareWithSnapshotCopy(int x, int y, int width, int height,
                                              GLenum format) {
  // The snapshots keep their memory from comparison to comparison.
  Snapshot &before = before_, &got = got_, &want = want_;
  Take(&before);
  const std::vector<int32_t> reads = Copy(x, y, width, height, format, false, nullptr);
  Take(&got);
  // The buffers go back to the starting state so the reference copy begins where the real one did.
  Restore(before);
  const std::vector<int32_t> wantReads = Copy(x, y, width, height, format, true, &before);
  Take(&want);
  lastReads_ = reads;
  std::ostringstream out;
  if (!(got == want)) {
    int shown = 0;
    PixelMemory *m[3] = {colorMemory, depthMemory, stencilMemory};
    const char *names[3] = {"colour", "depth", "stencil"};
    for (int k = 0; k < 3; k++) {
      const std::vector<uint8_t> &g = Bytes(got, k), &w = Bytes(want, k);
      // Byte offset b is pixel (b % pitch / e, b / pitch), byte b % e: pitch 256, e 4 and b 1030
      // give pixel (1, 4), byte 2.
      const int32_t pitch = m[k]->buffer()->pitchBytes, e = int32_t(m[k]->buffer()->elementSize);
      // Only the first six differing bytes are printed, though shown keeps counting past them.
      for (size_t b = 0; b < g.size(); b++)
        if (g[b] != w[b] && shown++ < 6)
          out << "\n  " << names[k] << " pixel (" << int32_t(b) % pitch / e << ", "
              << int32_t(b) / pitch << ") byte " << b % size_t(e) << ": " << int(g[b])
              << ", want " << int(w[b]);
    }
  }
  // Each row the plain loop reads is read once, and no other.
  std::map<int32_t, int> count, wantCount;
  // Reads are compared as counts per row, ignoring order, since the real path and the plain loop
  // read rows in different orders.
  for (int32_t r : reads) count[r]++;
  for (int32_t r : wantReads) wantCount[r]++;
  if (count != wantCount) {
    out << "\n  rows read:";
    for (const auto &[row, n] : count) out << " " << row << "x" << n;
    out << "; want:";
    for (const auto &[row, n] : wantCount) out << " " << row << "x" << n;
  }
  // The buffers are left as the real copy made them, so the next copy in a test builds on that
  // result.
  Restore(got);
  return out.str();
}

}  // namespace copy_test
