// The world's GDI and layer-plane actions: bitmaps made and selected into
// memory device contexts under bound contexts, palettes made, selected,
// realized and deleted, the system palette and DIB colour tables changed,
// and the layer-plane entries called with drawn arguments. Every table the
// fuzzer hands over ends at a fence, sized as the call may read it.
#include <string.h>

#include "tests/fuzz/fuzz_extent.h"
#include "tests/fuzz/fuzz_world.h"

// Returns null when there are no drawables; callers hand that null straight to the call under
// test.
HDC FuzzWorld::SomeDC(FuzzRng &rng) {
  if (drawables_.empty()) return nullptr;
  return drawables_[rng.Below(uint32_t(drawables_.size()))].hdc;
}

// Returns a compatible bitmap or a DIB section, or null when the call refuses; the caller owns it.
HBITMAP FuzzWorld::NewBitmap(FuzzRng &rng, HDC hdc) {
  const int w = rng.Range(1, 130), h = rng.Range(1, 100);
  if (rng.Percent(40)) {
    // Compatible with the screen, or with the memory device context itself
    // (monochrome while it holds its stock bitmap); an empty size gives the
    // stock bitmap.
    if (rng.Percent(20)) return CreateCompatibleBitmap(hdc, w, h);
    HDC screen = GetDC(nullptr);
    HBITMAP b = CreateCompatibleBitmap(screen, rng.Percent(5) ? 0 : w, h);
    // The screen DC is released at once; the bitmap made from it lives on.
    ReleaseDC(nullptr, screen);
    return b;
  }
  // 8, 16 and 32 appear twice each, so they are drawn twice as often as 24, 4 and 1.
  static const int kBits[] = {8, 16, 24, 32, 8, 16, 32, 4, 1};
  const int bits = rng.Pick(kBits);
  // Bit-field masks are used only with 16 or 32 bits per pixel.
  const bool fields = (bits == 16 || bits == 32) && rng.Percent(40);
  const bool indices = bits <= 8 && rng.Percent(30);  // DIB_PAL_COLORS
  // Palettized depths sometimes shorten the colour table: at 4 bits biClrUsed is drawn from 1 to
  // 16; 0 means the full table.
  const DWORD used = bits <= 8 && rng.Percent(30) ? DWORD(rng.Range(1, 1 << bits)) : 0;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = w;
  // A negative height makes a top-down DIB.
  header.biHeight = rng.Percent(50) ? h : -h;
  header.biPlanes = 1;
  header.biBitCount = WORD(bits);
  header.biCompression = fields ? BI_BITFIELDS : BI_RGB;
  header.biClrUsed = used;
  const UINT usage = indices ? DIB_PAL_COLORS : DIB_RGB_COLORS;
  // The header and its table end at the fence: CreateDIBSection may read
  // all of the table, and nothing after it (but the up to 2 bytes that keep
  // the header on a 4-byte boundary after a table of palette indices).
  const size_t bytes = sizeof header + ((FuzzDibTableBytes(header, usage) + 3) & ~size_t(3));
  uint8_t *block = static_cast<uint8_t *>(memory_.Scratch(rng, bytes, true));
  memcpy(block, &header, sizeof header);
  // The other 10% of bit-field headers leave the three mask slots as the scratch block holds them.
  if (fields && rng.Percent(90)) {
    static const DWORD k565[3] = {0xF800, 0x07E0, 0x001F}, k555[3] = {0x7C00, 0x03E0, 0x001F},
                       k888[3] = {0xFF0000, 0xFF00, 0xFF}, k888bgr[3] = {0xFF, 0xFF00, 0xFF0000};
    const DWORD *masks = bits == 16 ? (rng.Percent(50) ? k565 : k555)
                                    : (rng.Percent(70) ? k888 : k888bgr);
    memcpy(block + sizeof header, masks, 3 * sizeof(DWORD));
  }
  void *pixels = nullptr;
  // The pixel pointer is not kept; no file mapping backs the section.
  return CreateDIBSection(hdc, reinterpret_cast<const BITMAPINFO *>(block), usage, &pixels,
                          nullptr, 0);
}

void FuzzWorld::ActBitmap(FuzzRng &rng, std::string *what) {
  // Only memory device contexts (null hwnd) hold selectable bitmaps.
  std::vector<size_t> memory;
  for (size_t i = 0; i < drawables_.size(); i++) {
    if (drawables_[i].hwnd == nullptr) memory.push_back(i);
  }
  if (memory.empty()) return;
  const size_t i = memory[rng.Below(uint32_t(memory.size()))];
  FuzzDrawable &d = drawables_[i];
  const std::string bound = int(i) == currentDrawable_ ? " (bound)" : "";
  if (rng.Percent(15) && d.previous != nullptr) {
    // Back to the stock bitmap: the drawable has a 1 x 1 monochrome one.
    *what = "stock bitmap into memory dc " + Num(long(i)) + bound;
    // The fuzzer's bitmap is deleted only once it is out of the DC; if selection fails it stays
    // recorded and in place.
    if (SelectObject(d.hdc, d.previous) != nullptr && d.bitmap != nullptr) {
      DeleteObject(d.bitmap);
      d.bitmap = nullptr;
    }
    return;
  }
  HBITMAP b = NewBitmap(rng, d.hdc);
  *what = "new bitmap into memory dc " + Num(long(i)) + bound + (b ? "" : " (refused)");
  if (b == nullptr) return;
  HGDIOBJ old = SelectObject(d.hdc, b);
  // A refused selection leaves the drawable unchanged, and the new bitmap is deleted at once.
  if (old == nullptr) {
    DeleteObject(b);
    return;
  }
  // The first successful selection records the stock bitmap, so later restores and DestroyDrawable
  // return to it.
  if (d.previous == nullptr) d.previous = old;
  // Only a bitmap the fuzzer made is deleted: after a stock restore d.bitmap is null, so the stock
  // bitmap coming out is left alone.
  if (d.bitmap != nullptr && old == d.bitmap) DeleteObject(d.bitmap);
  d.bitmap = b;
}

void FuzzWorld::ActPalette(FuzzRng &rng, std::string *what) {
  switch (rng.Below(5)) {
    case 0: {
      // One count in ten goes past 256 entries.
      const int count = rng.Percent(90) ? rng.Range(1, 256) : rng.Range(257, 300);
      // Four bytes hold the two WORD header fields; the entries keep whatever the scratch block
      // holds.
      const size_t bytes = 4 + size_t(count) * sizeof(PALETTEENTRY);
      LOGPALETTE *lp = static_cast<LOGPALETTE *>(memory_.Scratch(rng, bytes, true));
      lp->palVersion = 0x300;
      lp->palNumEntries = WORD(count);
      HPALETTE p = CreatePalette(lp);
      *what = "palette of " + Num(count) + (p ? "" : " (refused)");
      // A palette made with no drawable to take it is still kept, for action 3 or TearDown to
      // delete.
      if (p == nullptr || drawables_.empty()) {
        if (p) palettes_.push_back(p);
        return;
      }
      palettes_.push_back(p);
      const size_t i = rng.Below(uint32_t(drawables_.size()));
      FuzzDrawable &d = drawables_[i];
      HPALETTE old = SelectPalette(d.hdc, p, rng.Percent(30));
      // Only the first displaced palette is remembered, so DestroyDrawable restores the DC's
      // original rather than an earlier fuzzer palette.
      if (old != nullptr && d.previousPalette == nullptr) d.previousPalette = old;
      *what += " selected into " + Num(long(i));
      if (rng.Percent(70)) {
        *what += ", realized";
        RealizePalette(d.hdc);
      }
      DesktopPumpMessages();
      break;
    }
    case 1: {
      const UINT first = UINT(rng.Range(0, 255));
      // first + count never passes 256: first 250 gives a count from 1 to 6.
      const UINT count = UINT(rng.Range(1, 256 - int(first)));
      const PALETTEENTRY *entries = static_cast<const PALETTEENTRY *>(
          memory_.Scratch(rng, count * sizeof(PALETTEENTRY), true));
      *what = "system palette " + Num(long(first)) + "+" + Num(long(count));
      DesktopSetSystemPalette(first, count, entries);
      DesktopPumpMessages();
      break;
    }
    case 2: {
      HDC hdc = SomeDC(rng);
      // Unlike action 1, start and count may run past 256, and count may be 0.
      const UINT start = UINT(rng.Range(0, 260)), count = UINT(rng.Range(0, 260));
      const RGBQUAD *colors =
          static_cast<const RGBQUAD *>(memory_.Scratch(rng, count * sizeof(RGBQUAD), true));
      *what = "DIB colour table " + Num(long(start)) + "+" + Num(long(count));
      SetDIBColorTable(hdc, start, count, colors);
      break;
    }
    case 3:
      if (!palettes_.empty()) {
        const size_t i = rng.Below(uint32_t(palettes_.size()));
        *what = "delete palette";
        // Refused while a device context holds it.
        if (DeleteObject(palettes_[i])) palettes_.erase(palettes_.begin() + long(i));
      }
      break;
    case 4:
      *what = "pump messages";
      DesktopPumpMessages();
      break;
  }
}

void FuzzWorld::ActLayerPlane(FuzzRng &rng, std::string *what) {
  // i equal to the size means no drawable; that happens when there are none and, besides, one time
  // in twenty.
  size_t i = drawables_.size();
  if (!drawables_.empty() && rng.Percent(95)) i = rng.Below(uint32_t(drawables_.size()));
  HDC hdc = i < drawables_.size() ? drawables_[i].hdc : nullptr;
  // Mostly plane 0 or 1; one time in five anything from -2 to 3.
  const int plane = rng.Percent(80) ? rng.Range(0, 1) : rng.Range(-2, 3);
  const std::string on = " on " + (hdc ? Num(long(i)) : std::string("no dc")) + ", plane " +
                         Num(plane);
  switch (rng.Below(6)) {
    case 0: {
      // Mostly the drawable's own format (0 when it has none); otherwise anything from -1 to 40.
      const int format = i < drawables_.size() && rng.Percent(70) ? drawables_[i].format
                                                                  : rng.Range(-1, 40);
      // Mostly the exact descriptor size; otherwise any size up to 100 bytes, smaller or larger.
      const UINT bytes = rng.Percent(70) ? UINT(sizeof(LAYERPLANEDESCRIPTOR)) : UINT(rng.Range(0, 100));
      void *out = rng.Percent(10) ? nullptr : memory_.Scratch(rng, bytes, false);
      *what = "describe layer plane of format " + Num(format) + on;
      wglDescribeLayerPlane(hdc, format, plane, bytes, static_cast<LPLAYERPLANEDESCRIPTOR>(out));
      break;
    }
    case 1:
    case 2: {
      // Both first and count may be negative; the buffer holds count 4-byte COLORREFs, and none
      // when count is not positive.
      const int first = rng.Range(-2, 260), count = rng.Range(-2, 300);
      void *colors = rng.Percent(10) ? nullptr
                                     : memory_.Scratch(rng, size_t(count > 0 ? count : 0) * 4, true);
      const bool set = rng.Percent(50);
      *what = std::string(set ? "set" : "get") + " layer palette " + Num(first) + "+" + Num(count) + on;
      if (set) {
        wglSetLayerPaletteEntries(hdc, plane, first, count, static_cast<const COLORREF *>(colors));
      } else {
        wglGetLayerPaletteEntries(hdc, plane, first, count, static_cast<COLORREF *>(colors));
      }
      break;
    }
    case 3:
      *what = "realize layer palette" + on;
      wglRealizeLayerPalette(hdc, plane, rng.Percent(50));
      break;
    case 4: {
      // The main plane, an overlay, an underlay, none, all.
      static const UINT kPlanes[] = {0x1, 0x2, 0x10000, 0, 0xFFFFFFFFu};
      *what = "swap layer buffers" + on;
      wglSwapLayerBuffers(hdc, rng.Pick(kPlanes));
      break;
    }
    case 5:
      // New layer contexts are recorded like ordinary ones and take part in binding, copying and
      // deletion.
      if (hdc != nullptr && contexts_.size() < 5) {
        HGLRC rc = wglCreateLayerContext(hdc, plane);
        *what = "create layer context" + on + (rc ? "" : " (refused)");
        if (rc) contexts_.push_back({rc, drawables_[i].format, drawables_[i].hwnd != nullptr});
      }
      break;
  }
}
