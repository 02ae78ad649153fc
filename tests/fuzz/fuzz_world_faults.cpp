// The world's harsher actions: platform calls made to fail (the calls that
// give something back above all, which callers tend to trust), video memory
// cut to little more than the screen, the driver unloaded under live and
// current contexts, and the handles of an unloaded driver's contexts used
// again.
#include "platform/control.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_world.h"

namespace {

// Calls that give something back.
const char *const kReleaseCalls[] = {
    "ReleaseDC", "DeleteObject", "DeleteDC", "FreeLibrary", "UnhookWindowsHookEx", "GlobalFree",
    "TlsFree", "CloseHandle", "Release", "Unlock", "RegCloseKey",
};

// Calls that look something up or get something.
const char *const kOtherCalls[] = {
    "GetProcAddress", "GetObjectType", "GlobalAlloc", "VirtualAlloc", "CreateDIBSection",
    "CreateCompatibleDC", "CreateCompatibleBitmap", "SelectObject", "GetDC", "CreateSurface",
    "Lock", "GetDIBits", "BitBlt", "LoadLibraryA", "TlsAlloc", "TlsSetValue", "GetPaletteEntries",
    "SetDIBColorTable", "GetSystemPaletteEntries", "RealizePalette", "SelectPalette",
    "DCICreatePrimary", "DCIBeginAccess", "WinWatchGetClipList", "GetClipList", "IsLost",
    "Restore", "Blt", "GetCurrentObject", "WindowFromDC", "GetSurfaceDesc", "SetClipper",
    "CreateClipper", "GetEnvironmentVariableA",
};

}  // namespace

void FuzzWorld::ActFault(FuzzRng &rng, std::string *what) {
  const char *call = rng.Percent(60) ? rng.Pick(kReleaseCalls) : rng.Pick(kOtherCalls);
  const unsigned skip = unsigned(rng.Range(0, 20)), count = unsigned(rng.Range(1, 3));
  *what = std::string("fail ") + call + " after " + Num(long(skip)) + " calls, " +
          Num(long(count)) + " times";
  PlatformArmFault({call, nullptr, skip, count, 0});
}

namespace {
constexpr DWORD kFullVideoMemory = 8u << 20;
// Room past the screen's rows: a few rows at any depth.
constexpr DWORD kSlackPastScreen = 64u << 10;
}  // namespace

void FuzzWorld::ActVideoMemory(std::string *what) {
  if (smallVideoMemory_) {
    *what = "video memory back to its full size";
    RestoreVideoMemory();
    return;
  }
  const DWORD bytes = displayBits_ <= 8 ? 1 : displayBits_ <= 16 ? 2 : displayBits_ <= 24 ? 3 : 4;
  *what = "video memory cut to the screen";
  // Refused while a surface lies past the new end.
  smallVideoMemory_ = PlatformSetVideoMemorySize(1024 * 768 * bytes + kSlackPastScreen) != FALSE;
  if (!smallVideoMemory_) *what += " (refused)";
}

void FuzzWorld::RestoreVideoMemory() {
  if (smallVideoMemory_) PlatformSetVideoMemorySize(kFullVideoMemory);
  smallVideoMemory_ = false;
}

void FuzzWorld::Unload(std::string *what) {
  *what = "unload the driver" + std::string(current_ >= 0 ? " (a context current)" : "");
  VlxGlUnloadDriver();
  // Every handle is stale now; they are kept to be used again.
  for (const FuzzContext &c : contexts_) stale_.push_back(c.rc);
  contexts_.clear();
  current_ = -1;
  currentDrawable_ = -1;
  unloads_++;
  for (JobTools *tools : jobTools_) ForgetJobExtensions(tools);
}

void FuzzWorld::ActStale(FuzzRng &rng, std::string *what) {
  if (stale_.empty()) return;
  HGLRC stale = stale_[rng.Below(uint32_t(stale_.size()))];
  switch (rng.Below(4)) {
    case 0: {
      HDC hdc = SomeDC(rng);
      *what = "make a stale context current";
      if (wglMakeCurrent(hdc, stale)) {
        *what += " (taken)";
        wglMakeCurrent(nullptr, nullptr);
        current_ = -1;
      } else if (wglGetCurrentContext() == nullptr) {
        current_ = -1;
      }
      break;
    }
    case 1:
      *what = "delete a stale context";
      wglDeleteContext(stale);
      break;
    case 2:
      if (!contexts_.empty()) {
        *what = "share lists with a stale context";
        wglShareLists(stale, contexts_[rng.Below(uint32_t(contexts_.size()))].rc);
      }
      break;
    case 3:
      if (!contexts_.empty()) {
        *what = "copy a stale context";
        wglCopyContext(stale, contexts_[rng.Below(uint32_t(contexts_.size()))].rc, GL_ALL_ATTRIB_BITS);
      }
      break;
  }
}
