// Loading the driver and the process attach and detach around it; failed
// loads; the built-in modules through which GDI and the driver reach the
// loader.
#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <string>

#include "core/driver_interface.h"
#include "tests/loader/entries/gl_exports.h"
#include "tests/loader/entries/loader_fixture.h"

namespace {

using LoaderAttach = LoaderTest;

// Reading GL errors and the current pixel format must leave the fake's call log empty. Only
// DescribePixelFormat brings the driver in.
TEST_F(LoaderAttach, TheFirstCallThatNeedsTheDriverAttachesItOnTheCallingThread) {
  HDC hdc = WindowDC();
  EXPECT_EQ(glGetError(), 0u) << "GL calls need no driver";
  EXPECT_EQ(GetPixelFormat(hdc), 0) << "nor does reading the pixel format";
  EXPECT_TRUE(FakeCalls().empty());

  // With a null descriptor the call only returns the number of formats the driver offers.
  EXPECT_EQ(DescribePixelFormat(hdc, 1, 0, nullptr), FAKE_PIXEL_FORMATS);
  std::vector<FakeCall> calls = FakeCalls();
  ASSERT_GE(calls.size(), 3u);
  // Attach, then the version check, then the call itself.
  EXPECT_EQ(calls[0].entry, FAKE_DllMain);
  // The arguments follow DllMain's order: module handle, reason, reserved.
  EXPECT_EQ(calls[0].args[1], DLL_PROCESS_ATTACH);
  EXPECT_EQ(calls[0].args[2], 0u) << "reserved";
  EXPECT_EQ(calls[1].entry, FAKE_DrvValidateVersion);
  EXPECT_EQ(calls[1].args[0], 1u);
  EXPECT_EQ(calls[2].entry, FAKE_DrvDescribePixelFormat);
  // Each attachment records a reason and a thread id. One attach on the current thread shows the
  // load ran on the caller.
  EXPECT_EQ(Attachments(), (std::vector<Attachment>{{DLL_PROCESS_ATTACH, GetCurrentThreadId()}}));

  // The module handle is a loaded platform module that exports the driver's entries.
  HMODULE module = reinterpret_cast<HMODULE>(calls[0].args[0]);
  // The handle given to DllMain must resolve the same symbol that dlsym finds in the process.
  EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module, "DrvSetContext")),
            dlsym(RTLD_DEFAULT, "DrvSetContext"));

  // Later calls find the driver loaded.
  EXPECT_EQ(DescribePixelFormat(hdc, 1, 0, nullptr), FAKE_PIXEL_FORMATS);
  // A second driver-backed call adds no attachment: the driver stays loaded.
  EXPECT_EQ(Attachments().size(), 1u);

  // Unloading reports true only while a driver is loaded, and sends the detach on the same thread.
  EXPECT_TRUE(VlxGlUnloadDriver());
  EXPECT_EQ(Attachments(), (std::vector<Attachment>{{DLL_PROCESS_ATTACH, GetCurrentThreadId()},
                                                    {DLL_PROCESS_DETACH, GetCurrentThreadId()}}));
  EXPECT_EQ(GetProcAddress(module, "DrvSetContext"), nullptr) << "the module went with the driver";
  EXPECT_FALSE(VlxGlUnloadDriver()) << "nothing left to unload";
}

// Before unloading, a nonzero glGetError shows the calls go to the fake's table. After unloading,
// the same call must return 0.
TEST_F(LoaderAttach, UnloadingMakesEveryHandleStaleAndEveryGlCallANoOp) {
  HDC hdc;
  HGLRC context = Bound(&hdc);
  ASSERT_NE(glGetError(), 0u) << "the fake's table answers";
  ASSERT_TRUE(VlxGlUnloadDriver());

  EXPECT_EQ(glGetError(), 0u);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(wglGetCurrentDC(), nullptr);
  SetLastError(0);
  // The old context is refused with ERROR_INVALID_HANDLE instead of being rebound.
  EXPECT_FALSE(wglMakeCurrent(hdc, context));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

  // A new load does not bring old handles back.
  HGLRC fresh = wglCreateContext(hdc);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, context);
  EXPECT_FALSE(wglDeleteContext(context));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(wglDeleteContext(fresh));
}

// ---- Loads that fail -------------------------------------------------------------------

struct LoadFailure {
  // Names the case in test output and parameter names.
  const char *what;
  // Runs before the first driver-backed call, so that call meets the fault.
  std::function<void()> arrange;
  // The GetLastError value expected from every driver-backed call.
  DWORD error;
  std::vector<DWORD> reasons;  // what DllMain was told
};

// Prints only the label, so the std::function member never has to be printed.
void PrintTo(const LoadFailure &f, std::ostream *out) { *out << f.what; }

class LoaderLoadFailure : public LoaderTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(LoaderLoadFailure, EveryCallThatNeedsTheDriverFailsAndGlCallsDoNothing) {
  const LoadFailure &f = GetParam();
  HDC hdc = WindowDC();
  f.arrange();

  SetLastError(0);
  EXPECT_EQ(wglCreateContext(hdc), nullptr);
  EXPECT_EQ(GetLastError(), f.error);
  std::vector<DWORD> reasons;
  // Only the reasons are compared; the thread ids are ignored here.
  for (const Attachment &a : Attachments()) reasons.push_back(a.reason);
  EXPECT_EQ(reasons, f.reasons);
  // A failed load may get as far as DllMain and the version check, but no other driver entry may
  // be called.
  for (const FakeCall &c : FakeCalls())
    EXPECT_TRUE(c.entry == FAKE_DllMain || c.entry == FAKE_DrvValidateVersion)
        << "no driver entry is used after a failed load, saw " << c.entry;

  // Every later call fails the same way, without trying again.
  const std::function<bool()> calls[] = {
      [&] { return wglCreateLayerContext(hdc, 1) != nullptr; },
      [&] { return DescribePixelFormat(hdc, 1, 0, nullptr) != 0; },
      [&] {
        PIXELFORMATDESCRIPTOR wanted = Descriptor(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL);
        return ChoosePixelFormat(hdc, &wanted) != 0;
      },
      [&] { return SetPixelFormat(hdc, 1, nullptr) != FALSE; },
      [&] { return SwapBuffers(hdc) != FALSE; },
      [&] { return wglGetProcAddress("glLockArraysVLX") != nullptr; },
      [&] { return wglSwapLayerBuffers(hdc, 1) != FALSE; },
  };
  // The log must not grow through the loop: after a failed load, later calls fail without loading
  // again.
  size_t before = FakeCalls().size();
  for (const auto &call : calls) {
    SetLastError(0);
    EXPECT_FALSE(call());
    EXPECT_EQ(GetLastError(), f.error);
  }
  EXPECT_EQ(FakeCalls().size(), before);
  // These calls need no driver, so they keep their neutral answers.
  EXPECT_EQ(GetPixelFormat(hdc), 0);
  EXPECT_EQ(glGetError(), 0u);
  EXPECT_EQ(glGenLists(4), 0u);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr)) << "releasing nothing succeeds";

  // After an unload the next call tries again.
  EXPECT_FALSE(VlxGlUnloadDriver());
  // Restores the fake's path, its overrides and the platform faults, so the retried load succeeds.
  setenv("VLX_GL_DRIVER", VLX_FAKE_DRIVER_PATH, 1);
  FakeDriverReset();
  PlatformClearFaults();
  EXPECT_EQ(DescribePixelFormat(hdc, 1, 0, nullptr), FAKE_PIXEL_FORMATS);
}

// Refused attach or version ends in attach then detach. A missing library or a library without the
// entries never reaches DllMain.
const LoadFailure kLoadFailures[] = {
    {"missing library",
     [] { setenv("VLX_GL_DRIVER", "/nonexistent/libvlxdriver.so", 1); },
     DWORD(ERROR_MOD_NOT_FOUND),
     {}},
    {"library without the driver entries",
     [] { setenv("VLX_GL_DRIVER", VLX_PLATFORM_PATH, 1); },
     DWORD(ERROR_PROC_NOT_FOUND),
     {}},
    {"refused attach",
     [] { FakeDriverOverride(FAKE_DllMain, FALSE, 0); },
     DWORD(ERROR_DLL_INIT_FAILED),
     {DLL_PROCESS_ATTACH, DLL_PROCESS_DETACH}},
    {"refused version",
     [] { FakeDriverOverride(FAKE_DrvValidateVersion, FALSE, 0); },
     DWORD(ERROR_DLL_INIT_FAILED),
     {DLL_PROCESS_ATTACH, DLL_PROCESS_DETACH}},
    {"module registration failing",
     [] {
       // Makes LoadLibraryA fail for vlxdriver.dll, the module the driver is registered under.
       PlatformArmFault({"LoadLibraryA", "vlxdriver.dll", 0, 0, 0});
     },
     DWORD(ERROR_MOD_NOT_FOUND),
     {}},
};

// Keeps only the alphanumerics of each label, so "refused attach" becomes the parameter name
// "refusedattach".
INSTANTIATE_TEST_SUITE_P(Loads, LoaderLoadFailure, ::testing::ValuesIn(kLoadFailures),
                         [](const ::testing::TestParamInfo<LoadFailure> &info) {
                           std::string name;
                           for (const char *c = info.param.what; *c; ++c)
                             if (isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST_F(LoaderAttach, WithoutTheVariableTheDriverIsLookedForBesideTheLoader) {
  std::string loader = VLX_LOADER_PATH;
  // Keeps the loader's directory with its trailing slash, e.g. /x/lib/libvlx.so gives
  // /x/lib/libvlxdriver.so.
  std::string beside = loader.substr(0, loader.rfind('/') + 1) + "libvlxdriver.so";
  // A real driver there would load and succeed, so the test cannot expect ERROR_MOD_NOT_FOUND.
  if (access(beside.c_str(), F_OK) == 0) GTEST_SKIP() << "a driver is installed beside the loader";
  unsetenv("VLX_GL_DRIVER");
  SetLastError(0);
  EXPECT_EQ(DescribePixelFormat(WindowDC(), 1, 0, nullptr), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
  setenv("VLX_GL_DRIVER", "", 1);
  // Clears the failure left by the unset case, so the empty value is looked up afresh.
  VlxGlUnloadDriver();
  SetLastError(0);
  EXPECT_EQ(DescribePixelFormat(WindowDC(), 1, 0, nullptr), 0)
      << "an empty variable counts as unset";
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
  // Neither case ever reached the fake driver.
  EXPECT_TRUE(FakeCalls().empty());
}

// ---- Built-in modules ----------------------------------------------------------------------

TEST_F(LoaderAttach, OpenGl32ExportsWhatGdiForwardsTo) {
  HMODULE opengl = LoadLibraryA("opengl32.dll");
  ASSERT_NE(opengl, nullptr);
  struct Export {
    const char *name;
    void *proc;
  };
  const Export kExports[] = {
      {"wglSwapBuffers", reinterpret_cast<void *>(&wglSwapBuffers)},
      {"wglChoosePixelFormat", reinterpret_cast<void *>(&ChoosePixelFormat)},
      {"wglDescribePixelFormat", reinterpret_cast<void *>(&DescribePixelFormat)},
      {"wglGetPixelFormat", reinterpret_cast<void *>(&GetPixelFormat)},
      {"wglSetPixelFormat", reinterpret_cast<void *>(&SetPixelFormat)},
  };
  // Each exported name must resolve to the loader's own function. wglSwapBuffers matches its own
  // name; the others match the GDI-named functions.
  for (const Export &e : kExports)
    EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(opengl, e.name)), e.proc) << e.name;
  FreeLibrary(opengl);
}

TEST_F(LoaderAttach, GdiSwapBuffersReachesTheDriverThroughTheLoader) {
  HDC hdc = FormattedDC();
  HMODULE gdi = LoadLibraryA("gdi32");
  ASSERT_NE(gdi, nullptr);
  typedef BOOL(WINAPI * Swap)(HDC);
  // Casts through void * to turn the looked-up procedure into the typed function pointer.
  Swap swap =
      reinterpret_cast<Swap>(reinterpret_cast<void *>(GetProcAddress(gdi, "GdiSwapBuffers")));
  ASSERT_NE(swap, nullptr);
  EXPECT_TRUE(swap(hdc));
  std::vector<FakeCall> swaps = FakeCallsOf(FAKE_DrvSwapBuffers);
  ASSERT_EQ(swaps.size(), 1u);
  // GDI's entry must hand the same device context straight to DrvSwapBuffers.
  EXPECT_EQ(swaps[0].args[0], reinterpret_cast<uintptr_t>(hdc));
  FreeLibrary(gdi);
}

}  // namespace
