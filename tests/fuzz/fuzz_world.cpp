/*
 * Keeps the fuzzer's model of the window system as two vectors, drawables and GL contexts,
 * addressed by position, plus the indices of the current context and of the drawable it is bound
 * to. Act draws one of 23 action numbers and dispatches to creation, destruction, binding,
 * display-mode and the other handlers. Whenever an element is erased, the stored current indices
 * are shifted down so that they keep naming the same object. EnsureCurrent, used before GL steps,
 * binds a context only to a drawable whose pixel format equals the context's. TearDown, also run
 * by the destructor, releases the binding before deleting contexts and then drawables.
 */
#include "tests/fuzz/fuzz_world.h"

#include "platform/control.h"
#include "tests/fuzz/fuzz_gl.h"

namespace {

// Caps checked only by Act's creation cases (0, 1 and 6); EnsureCurrent and ActLayerPlane do not
// consult them.
constexpr size_t kMostDrawables = 6;
constexpr size_t kMostContexts = 5;

}  // namespace

// baseBits_ keeps the starting depth so that action 13 and TearDown can return to it after
// SetDisplay changes displayBits_.
FuzzWorld::FuzzWorld(int displayBits, FuzzMemory &memory, FuzzSwitches &switches, uint64_t seed)
    : displayBits_(displayBits), baseBits_(displayBits), memory_(memory), switches_(switches),
      seed_(seed) {
  // The screen is always 1024 x 768; display changes vary only the depth.
  DesktopSetDisplayMode(displayBits, 1024, 768);
  // At 8 bits every one of the 256 system palette entries is filled, so palette actions start from
  // a full table.
  if (displayBits == 8) {
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; i++) entries[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
    DesktopSetSystemPalette(0, 256, entries);
  }
}

FuzzWorld::~FuzzWorld() { TearDown(); }

void FuzzWorld::SetDisplay(int bits) {
  // A larger screen needs the memory back.
  RestoreVideoMemory();
  displayBits_ = bits;
  DesktopSetDisplayMode(bits, 1024, 768);
  DesktopPumpMessages();
}

// Returns a 1-based pixel format index, or 0 for none; DescribePixelFormat's return value is the
// number of formats, so the first call only learns that count.
int FuzzWorld::PickFormat(FuzzRng &rng, HDC hdc, DWORD need) {
  PIXELFORMATDESCRIPTOR pfd;
  const int count = DescribePixelFormat(hdc, 1, sizeof pfd, &pfd);
  std::vector<int> fitting;
  for (int f = 1; f <= count; f++) {
    if (DescribePixelFormat(hdc, f, sizeof pfd, &pfd) == 0) continue;
    // Both the requested flag and OpenGL support must be present: with need = PFD_DRAW_TO_WINDOW,
    // a format having only PFD_SUPPORT_OPENGL is skipped.
    if ((pfd.dwFlags & (need | PFD_SUPPORT_OPENGL)) == (need | PFD_SUPPORT_OPENGL)) {
      fitting.push_back(f);
    }
  }
  // When nothing fits, 20% of draws still return some format from 1 to count, so an unsuitable
  // format also gets set; otherwise 0.
  if (fitting.empty()) return count > 0 && rng.Percent(20) ? rng.Range(1, count) : 0;
  return fitting[rng.Below(uint32_t(fitting.size()))];
}

// d->format ends non-zero only when a format was picked, described and accepted by SetPixelFormat;
// 0 keeps the drawable out of EnsureCurrent's format matching.
void FuzzWorld::SetFormat(FuzzRng &rng, FuzzDrawable *d, DWORD need) {
  d->format = PickFormat(rng, d->hdc, need);
  PIXELFORMATDESCRIPTOR pfd;
  if (d->format == 0 || !DescribePixelFormat(d->hdc, d->format, sizeof pfd, &pfd) ||
      !SetPixelFormat(d->hdc, d->format, &pfd)) {
    d->format = 0;
  }
}

int FuzzWorld::NewWindow(FuzzRng &rng) {
  FuzzDrawable d;
  // Sizes are mostly small (1..160 by 1..120); one draw in ten allows zero or sizes near or beyond
  // the screen's.
  const int w = rng.Percent(90) ? rng.Range(1, 160) : rng.Range(0, 1100);
  const int h = rng.Percent(90) ? rng.Range(1, 120) : rng.Range(0, 900);
  // The origin may lie partly off screen, from -50 up to past most of the width.
  d.hwnd = DesktopCreateWindow(rng.Range(-50, 900), rng.Range(-50, 700), w, h);
  // -1 tells callers no drawable was added; Act writes it into the description as is.
  if (d.hwnd == nullptr) return -1;
  // The window's DC stays held for the drawable's life and is released in DestroyDrawable.
  d.hdc = GetDC(d.hwnd);
  SetFormat(rng, &d, PFD_DRAW_TO_WINDOW);
  drawables_.push_back(d);
  return int(drawables_.size()) - 1;
}

int FuzzWorld::NewMemory(FuzzRng &rng) {
  FuzzDrawable d;
  // A memory DC compatible with the screen; d.hwnd stays null, which marks it as a memory drawable
  // everywhere else.
  d.hdc = CreateCompatibleDC(nullptr);
  if (d.hdc == nullptr) return -1;
  d.bitmap = NewBitmap(rng, d.hdc);
  // The DC's original object is saved only when a bitmap went in, so DestroyDrawable can put it
  // back before deleting the DC.
  if (d.bitmap != nullptr) d.previous = SelectObject(d.hdc, d.bitmap);
  SetFormat(rng, &d, PFD_DRAW_TO_BITMAP);
  drawables_.push_back(d);
  return int(drawables_.size()) - 1;
}

void FuzzWorld::DestroyDrawable(size_t i) {
  FuzzDrawable &d = drawables_[i];
  // Putting back the pre-fuzzer palette first means no palette in palettes_ stays selected into a
  // DC that is about to go.
  if (d.previousPalette != nullptr) SelectPalette(d.hdc, d.previousPalette, FALSE);
  if (d.hwnd != nullptr) {
    ReleaseDC(d.hwnd, d.hdc);
    DestroyWindow(d.hwnd);
  } else {
    // The made bitmap is deselected before DeleteDC and deleted only afterwards, since GDI will
    // not delete a bitmap still selected into a DC.
    if (d.previous != nullptr) SelectObject(d.hdc, d.previous);
    DeleteDC(d.hdc);
    if (d.bitmap != nullptr) DeleteObject(d.bitmap);
  }
  drawables_.erase(drawables_.begin() + long(i));
  // Erasing shifts later drawables down one place: with the bound drawable at 3 and drawable 1
  // destroyed, currentDrawable_ becomes 2.
  if (currentDrawable_ == int(i)) {
    currentDrawable_ = -1;  // the context stays current on the dead drawable
  } else if (currentDrawable_ > int(i)) {
    currentDrawable_--;
  }
  DesktopPumpMessages();
}

void FuzzWorld::DeleteContext(size_t i) {
  wglDeleteContext(contexts_[i].rc);
  DeleteContextRecord(i);
}

// Same index rule as for drawables: current_ 2 and record 0 erased gives current_ 1.
void FuzzWorld::DeleteContextRecord(size_t i) {
  contexts_.erase(contexts_.begin() + long(i));
  if (current_ == int(i)) {
    current_ = -1;  // the loader released it first
  } else if (current_ > int(i)) {
    current_--;
  }
}

void FuzzWorld::PointArraysAt(FuzzMemory &memory) {
  // A fresh context's array pointers are null: enabling an array before
  // pointing it somewhere would be the application's fault, not the driver's.
  auto at = [&](FuzzKeptRegion r) { return memory.Kept(r).Tail(memory.Kept(r).capacity()); };
  // Fixed layouts for every context: 3 floats per vertex, 4 per colour, 2 per texture coordinate,
  // all tightly packed (stride 0).
  glVertexPointer(3, GL_FLOAT, 0, at(kFuzzVertexArray));
  glNormalPointer(GL_FLOAT, 0, at(kFuzzNormalArray));
  glColorPointer(4, GL_FLOAT, 0, at(kFuzzColorArray));
  glIndexPointer(GL_FLOAT, 0, at(kFuzzIndexArray));
  glTexCoordPointer(2, GL_FLOAT, 0, at(kFuzzTexCoordArray));
  glEdgeFlagPointer(0, at(kFuzzEdgeFlagArray));
}

// On failure current_ and currentDrawable_ are left as they were; the caller decides whether the
// thread still has a context.
bool FuzzWorld::MakeCurrent(size_t context, size_t drawable) {
  if (!wglMakeCurrent(drawables_[drawable].hdc, contexts_[context].rc)) return false;
  current_ = int(context);
  currentDrawable_ = int(drawable);
  if (!contexts_[context].arraysSet) {
    PointArraysAt(memory_);
    // Drains every pending GL error so that none raised while setting the pointers is charged to
    // the next GL step.
    while (glGetError() != GL_NO_ERROR) {
    }
    contexts_[context].arraysSet = true;
  }
  return true;
}

bool FuzzWorld::EnsureCurrent(FuzzRng &rng, std::string *what) {
  if (current_ >= 0) return true;
  // Up to four attempts; a failed creation or a context with no matching drawable moves on to the
  // next attempt.
  for (int attempt = 0; attempt < 4; attempt++) {
    // A new context is made when there is none, and one time in ten besides, even past
    // kMostContexts.
    if (contexts_.empty() || rng.Percent(10)) {
      int d = -1;
      // Takes the last drawable that has a format; only when none has one is a new window made.
      for (size_t i = 0; i < drawables_.size(); i++) {
        if (drawables_[i].format != 0) d = int(i);
      }
      if (d < 0) d = NewWindow(rng);
      if (d < 0 || drawables_[size_t(d)].format == 0) continue;
      HGLRC rc = wglCreateContext(drawables_[size_t(d)].hdc);
      if (rc == nullptr) continue;
      // The record keeps the drawable's format, which later binds must match, and whether it was
      // made on a window.
      contexts_.push_back({rc, drawables_[size_t(d)].format, drawables_[size_t(d)].hwnd != nullptr});
      *what += " create context " + Num(long(contexts_.size()) - 1);
    }
    // Any context may be drawn, not just the new one: with contexts of formats 3 and 7 and
    // drawables of formats 7 and 0, drawing context 0 finds no drawable and the attempt is spent.
    const size_t c = rng.Below(uint32_t(contexts_.size()));
    for (size_t d = 0; d < drawables_.size(); d++) {
      if (drawables_[d].format == contexts_[c].format && MakeCurrent(c, d)) {
        *what += " current " + Num(long(c)) + " on " + Num(long(d));
        return true;
      }
    }
  }
  return false;
}

void FuzzWorld::Act(FuzzRng &rng, int step, std::string *what) {
  // Counts taken before the action; an action that erases uses them only before erasing.
  const size_t nd = drawables_.size(), nc = contexts_.size();
  // Actions listed under two case labels (moves, binds, palettes) are drawn twice as often as the
  // rest.
  switch (rng.Below(23)) {
    case 0:
      if (nd < kMostDrawables) *what = "new window " + Num(NewWindow(rng));
      break;
    case 1:
      if (nd < kMostDrawables) *what = "new memory dc " + Num(NewMemory(rng));
      break;
    case 2:
      if (nd > 0) {
        const size_t i = rng.Below(uint32_t(nd));
        *what = "destroy drawable " + Num(long(i)) +
                (int(i) == currentDrawable_ ? " (bound)" : "");
        DestroyDrawable(i);
      }
      break;
    case 3:
    case 4:
      if (nd > 0) {
        const FuzzDrawable &d = drawables_[rng.Below(uint32_t(nd))];
        // Only windows can be moved; a memory drawable leaves the action a no-op.
        if (d.hwnd == nullptr) break;
        const int x = rng.Range(-100, 1000), y = rng.Range(-100, 760);
        const int w = rng.Range(0, 300), h = rng.Range(0, 240);
        *what = "move window to " + Num(x) + "," + Num(y) + " " + Num(w) + "x" + Num(h);
        MoveWindow(d.hwnd, x, y, w, h, TRUE);
        DesktopPumpMessages();
      }
      break;
    case 5:
      if (nd > 0) {
        const FuzzDrawable &d = drawables_[rng.Below(uint32_t(nd))];
        if (d.hwnd == nullptr) break;
        const bool show = rng.Percent(60);
        *what = show ? "show window" : "hide window";
        ShowWindow(d.hwnd, show ? SW_SHOW : SW_HIDE);
        DesktopPumpMessages();
      }
      break;
    case 6:
      // A context may be requested on any drawable, including one with format 0; refusals are
      // recorded in the description only.
      if (nd > 0 && nc < kMostContexts) {
        const size_t i = rng.Below(uint32_t(nd));
        HGLRC rc = wglCreateContext(drawables_[i].hdc);
        *what = "create context on " + Num(long(i)) + (rc ? "" : " (refused)");
        if (rc != nullptr) {
          contexts_.push_back({rc, drawables_[i].format, drawables_[i].hwnd != nullptr});
        }
      }
      break;
    case 7:
      if (nc > 0) {
        const size_t i = rng.Below(uint32_t(nc));
        *what = "delete context " + Num(long(i)) + (int(i) == current_ ? " (current)" : "");
        DeleteContext(i);
      }
      break;
    case 8:
    case 9:
      if (nc > 0 && nd > 0) {
        const size_t c = rng.Below(uint32_t(nc)), d = rng.Below(uint32_t(nd));
        *what = "make " + Num(long(c)) + " current on " + Num(long(d));
        if (!MakeCurrent(c, d)) {
          *what += " (refused)";
          // A refused binding leaves the thread without a context.
          if (wglGetCurrentContext() == nullptr) current_ = -1;
        }
      }
      break;
    case 10:
      *what = "release";
      wglMakeCurrent(nullptr, nullptr);
      current_ = -1;
      break;
    case 11:
      // Needs at least two contexts, though a and b may still be the same index.
      if (nc > 1) {
        const size_t a = rng.Below(uint32_t(nc)), b = rng.Below(uint32_t(nc));
        if (rng.Percent(50)) {
          *what = "share lists " + Num(long(a)) + " with " + Num(long(b));
          wglShareLists(contexts_[a].rc, contexts_[b].rc);
        } else {
          static const UINT masks[] = {GL_ALL_ATTRIB_BITS, GL_LIGHTING_BIT, GL_TEXTURE_BIT,
                                       GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT, 0};
          *what = "copy context " + Num(long(a)) + " to " + Num(long(b));
          // The mask list includes 0, so a copy of no attribute groups is tried too.
          wglCopyContext(contexts_[a].rc, contexts_[b].rc, rng.Pick(masks));
        }
      }
      break;
    case 12:
      if (nd > 0) {
        *what = "swap";
        SwapBuffers(drawables_[rng.Below(uint32_t(nd))].hdc);
      }
      break;
    case 13:
      if (rng.Percent(30)) {
        static const int modes[] = {16, 32, 15, 24};
        // From an 8-bit start, half of the changes return to 8; a start at another depth never
        // switches to 8.
        const int bits = baseBits_ == 8 && rng.Percent(50) ? 8 : rng.Pick(modes);
        *what = "display mode " + Num(bits);
        SetDisplay(bits);
      }
      break;
    case 14:
    case 15:
      ActPalette(rng, what);
      break;
    case 16:
      ActBitmap(rng, what);
      break;
    case 17:
      ActLayerPlane(rng, what);
      break;
    case 18:
      ActFault(rng, what);
      break;
    case 19:
      // One in four draws unloads the driver; the rest reuse handles left from earlier unloads,
      // which ActStale ignores while there are none.
      if (rng.Percent(25)) {
        Unload(what);
      } else {
        ActStale(rng, what);
      }
      break;
    case 20:
      RunJobs(rng, step, what);
      break;
    case 21:
      switches_.Change(rng, what);
      break;
    case 22:
      if (rng.Percent(30)) {
        ActVideoMemory(what);
        break;
      }
      // Another program takes the display. Now and then a texture's surface
      // then cannot be restored at the next lock, whose textured primitives
      // the SiS device draws in software; or the screen's cannot, as after a
      // display change: the first window to draw makes it again and the
      // others follow.
      *what = "lose surfaces";
      // Armed faults skip 0 calls and fire once, so the first restore of that kind after the loss
      // is the one that fails.
      if (rng.Percent(50)) {
        PlatformArmFault({"Restore", "texture", 0, 1, 0});
        *what += " (a texture's restore fails)";
      }
      if (rng.Percent(30)) {
        PlatformArmFault({"Restore", "primary", 0, 1, 0});
        *what += " (the screen's restore fails)";
      }
      PlatformLoseSurfaces();
      break;
  }
}

// contexts_ is appended in creation order and erasing keeps the order, so the first window-made
// context is the oldest surviving one.
int FuzzWorld::SurvivingWindowContext() const {
  for (size_t i = 0; i < contexts_.size(); i++) {
    if (contexts_[i].window) return int(i);
  }
  return -1;
}

void FuzzWorld::TearDown() {
  // Releasing first means no context is current while contexts are deleted.
  wglMakeCurrent(nullptr, nullptr);
  current_ = -1;
  while (!contexts_.empty()) DeleteContext(contexts_.size() - 1);
  while (!drawables_.empty()) DestroyDrawable(drawables_.size() - 1);
  // Palettes are deleted only after every drawable has put back its earlier palette, so none is
  // still selected.
  for (HPALETTE p : palettes_) DeleteObject(p);
  palettes_.clear();
  stale_.clear();
  RestoreVideoMemory();
  // SetDisplay would restore video memory again; it runs only when the depth actually changed.
  if (displayBits_ != baseBits_) SetDisplay(baseBits_);
  DropJobTools();
}
