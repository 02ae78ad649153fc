// The wgl calls: what reaches the driver, what comes back, and the
// last-error values: the driver's pass through unchanged, the loader sets its
// own only when it fails before reaching the driver.
#include <functional>
#include <string>

#include "core/driver_interface.h"
#include "tests/loader/entries/gl_exports.h"
#include "tests/loader/entries/loader_fixture.h"

namespace {

using LoaderWgl = LoaderTest;

// Turns a pointer or handle into the same integer type the fake records its arguments and results
// as, so that one EXPECT_EQ can compare handles, pointers and counts alike.
uintptr_t W(const void *p) { return reinterpret_cast<uintptr_t>(p); }

// What each case works on: a formatted window, a window without a format, two
// contexts and their driver handles, handles the loader never gave or took
// back, a device context that is no device context, and the screen's.
struct Scene {
  // screen is the only device context released in TearDown; hdc and blank are not released in this
  // fixture.
  HDC hdc, blank, screen;
  // stale was created and then deleted in SetUp, so the loader did issue it once; madeUp, 0x7777,
  // was never issued. Both must be refused without reaching the driver.
  HGLRC a, b, stale, madeUp;
  // The results the fake recorded for a's and b's DrvCreateContext. The forwarding cases expect
  // these, not a and b, in the driver's arguments.
  DHGLRC da, db;
  // Has the same numeric value as madeUp, 0x7777, but is passed where an HDC is wanted.
  HDC bogus;
  // pfd, lpd and colors are buffers that cases pass by address. Because they live in the fixture,
  // the argument checks can compare W(&s.pfd) against what the driver received.
  PIXELFORMATDESCRIPTOR pfd;
  LAYERPLANEDESCRIPTOR lpd;
  COLORREF colors[8];
};

class LoaderWglScene : public LoaderTest {
 protected:
  // The base SetUp runs first. The scene is then built on top of what it prepared.
  void SetUp() override {
    LoaderTest::SetUp();
    // Zeroes every field, so buffers such as pfd and colors start from zero before any case fills
    // them.
    s_ = {};
    s_.hdc = FormattedDC();
    s_.blank = WindowDC();
    s_.screen = GetDC(nullptr);
    s_.a = wglCreateContext(s_.hdc);
    // Read straight after each create, before the next one. Read later, back() would give the
    // driver handle of a later context.
    s_.da = FakeCallsOf(FAKE_DrvCreateContext).back().result;
    s_.b = wglCreateContext(s_.hdc);
    s_.db = FakeCallsOf(FAKE_DrvCreateContext).back().result;
    // Creating stale before deleting it gives a handle the loader really issued and took back, as
    // opposed to madeUp.
    s_.stale = wglCreateContext(s_.hdc);
    ASSERT_TRUE(wglDeleteContext(s_.stale));
    s_.madeUp = reinterpret_cast<HGLRC>(uintptr_t(0x7777));
    s_.bogus = reinterpret_cast<HDC>(uintptr_t(0x7777));
    // These checks come after all the creates, so a failed create still leaves da and db holding
    // whatever the fake recorded.
    ASSERT_NE(s_.a, nullptr);
    ASSERT_NE(s_.b, nullptr);
  }
  void TearDown() override {
    // Released before the base TearDown runs.
    ReleaseDC(nullptr, s_.screen);
    LoaderTest::TearDown();
  }
  // One scene is shared by every row of a table loop. A row's effects, such as a deleted or bound
  // context, remain for the rows after it.
  Scene s_;
};

// ---- The driver's failures pass through ------------------------------------------------

struct DriverFailure {
  const char *what;
  int entry;
  uintptr_t answer;  // the driver's failure result
  // Wraps the call and widens its BOOL, int or pointer result to uintptr_t, so that a single
  // expected value fits every row.
  std::function<uintptr_t(Scene &)> call;
  // The result the application must see once the driver has failed with answer.
  uintptr_t expected;
  unsigned skip = 0;  // calls of the entry that succeed before it fails
};

// Several rows fail the same entry. DescribePixelFormat fails it when counting with a null
// descriptor and when filling one. ChoosePixelFormat fails it at different call counts, since it
// reaches the driver through describe calls; for example, skip 2 lets two describes succeed and
// fails the third.
const DriverFailure kDriverFailures[] = {
    {"wglCreateContext", FAKE_DrvCreateContext, 0,
     [](Scene &s) { return W(wglCreateContext(s.hdc)); }, 0},
    {"wglCreateLayerContext", FAKE_DrvCreateLayerContext, 0,
     [](Scene &s) { return W(wglCreateLayerContext(s.hdc, 1)); }, 0},
    {"wglDeleteContext", FAKE_DrvDeleteContext, FALSE,
     [](Scene &s) { return uintptr_t(wglDeleteContext(s.b)); }, FALSE},
    {"wglMakeCurrent", FAKE_DrvSetContext, 0,
     [](Scene &s) { return uintptr_t(wglMakeCurrent(s.hdc, s.b)); }, FALSE},
    {"wglMakeCurrent releasing", FAKE_DrvReleaseContext, FALSE,
     [](Scene &s) {
       // Binds a first so that something is current. Unbinding then really reaches
       // DrvReleaseContext. The result of this bind is not checked.
       wglMakeCurrent(s.hdc, s.a);
       return uintptr_t(wglMakeCurrent(nullptr, nullptr));
     },
     FALSE},
    {"wglShareLists", FAKE_DrvShareLists, FALSE,
     [](Scene &s) { return uintptr_t(wglShareLists(s.a, s.b)); }, FALSE},
    {"wglCopyContext", FAKE_DrvCopyContext, FALSE,
     [](Scene &s) { return uintptr_t(wglCopyContext(s.a, s.b, 1)); }, FALSE},
    {"DescribePixelFormat counting", FAKE_DrvDescribePixelFormat, 0,
     [](Scene &s) { return uintptr_t(DescribePixelFormat(s.hdc, 1, 0, nullptr)); }, 0},
    {"DescribePixelFormat", FAKE_DrvDescribePixelFormat, 0,
     [](Scene &s) { return uintptr_t(DescribePixelFormat(s.hdc, 1, sizeof s.pfd, &s.pfd)); }, 0},
    {"ChoosePixelFormat", FAKE_DrvDescribePixelFormat, 0,
     [](Scene &s) {
       // A well-formed descriptor is needed here. A missing one, or one with a wrong size or
       // version, fails in the loader with ERROR_INVALID_PARAMETER before any describe call.
       s.pfd = Descriptor(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL);
       return uintptr_t(ChoosePixelFormat(s.hdc, &s.pfd));
     },
     0},
    {"ChoosePixelFormat describing each format", FAKE_DrvDescribePixelFormat, 0,
     [](Scene &s) {
       // With skip 1, the first describe call succeeds and the second fails. This is a failure
       // partway through the search, not at its start.
       s.pfd = Descriptor(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL);
       return uintptr_t(ChoosePixelFormat(s.hdc, &s.pfd));
     },
     0, 1},
    {"ChoosePixelFormat describing the only format that fits", FAKE_DrvDescribePixelFormat, 0,
     [](Scene &s) {
       // Asks for drawing to a bitmap instead of a window. The row's skip of 2 lets two describes
       // through before the failing one.
       s.pfd = Descriptor(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL);
       return uintptr_t(ChoosePixelFormat(s.hdc, &s.pfd));
     },
     0, 2},
    {"SetPixelFormat", FAKE_DrvSetPixelFormat, FALSE,
     [](Scene &s) { return uintptr_t(SetPixelFormat(s.blank, 2, nullptr)); }, FALSE},
    {"SwapBuffers", FAKE_DrvSwapBuffers, FALSE,
     [](Scene &s) { return uintptr_t(SwapBuffers(s.hdc)); }, FALSE},
    {"wglSwapBuffers", FAKE_DrvSwapBuffers, FALSE,
     [](Scene &s) { return uintptr_t(wglSwapBuffers(s.hdc)); }, FALSE},
    {"wglSwapLayerBuffers", FAKE_DrvSwapLayerBuffers, FALSE,
     [](Scene &s) { return uintptr_t(wglSwapLayerBuffers(s.hdc, 1)); }, FALSE},
    {"wglDescribeLayerPlane", FAKE_DrvDescribeLayerPlane, FALSE,
     [](Scene &s) { return uintptr_t(wglDescribeLayerPlane(s.hdc, 1, 1, sizeof s.lpd, &s.lpd)); },
     FALSE},
    {"wglGetLayerPaletteEntries", FAKE_DrvGetLayerPaletteEntries, 0,
     [](Scene &s) { return uintptr_t(wglGetLayerPaletteEntries(s.hdc, 1, 0, 8, s.colors)); }, 0},
    {"wglSetLayerPaletteEntries", FAKE_DrvSetLayerPaletteEntries, 0,
     [](Scene &s) { return uintptr_t(wglSetLayerPaletteEntries(s.hdc, 1, 0, 8, s.colors)); }, 0},
    {"wglRealizeLayerPalette", FAKE_DrvRealizeLayerPalette, FALSE,
     [](Scene &s) { return uintptr_t(wglRealizeLayerPalette(s.hdc, 1, TRUE)); }, FALSE},
    {"wglGetProcAddress", FAKE_DrvGetProcAddress, 0,
     [](Scene &s) { return W(reinterpret_cast<void *>(wglGetProcAddress("glLockArraysVLX"))); }, 0},
};

TEST_F(LoaderWglScene, TheDriversLastErrorPassesThroughUnchanged) {
  for (const DriverFailure &f : kDriverFailures) {
    SCOPED_TRACE(f.what);
    // Reset, unbind and reset again. The unbind drops a context left current by an earlier row,
    // such as a from the releasing row. The second reset then wipes the DrvReleaseContext call
    // made by that unbind, so FakeCallsOf sees only this row's calls.
    FakeDriverReset();
    wglMakeCurrent(nullptr, nullptr);
    FakeDriverReset();
    // The platform's codes as the driver reports them: code | 0xC0070000.
    DWORD error = 0xC0070000u | DWORD(100 + f.entry);
    // The first f.skip calls of the entry still succeed; the next answers f.answer and sets error.
    FakeDriverOverrideAfter(f.entry, f.skip, f.answer, error);
    // A value that is neither 0 nor the driver's code. It tells apart a loader that passes the
    // driver's error from one that leaves or sets its own.
    SetLastError(0x1111);
    EXPECT_EQ(f.call(s_), f.expected);
    EXPECT_EQ(GetLastError(), error);
    EXPECT_FALSE(FakeCallsOf(f.entry).empty()) << "the driver was asked";
  }
}

// ---- What reaches the driver and what comes back -------------------------------------------

constexpr uintptr_t kAny = ~uintptr_t(0);

struct Forwarding {
  const char *what;
  int entry;
  // Makes the application-side call and returns its result widened to uintptr_t.
  std::function<uintptr_t(Scene &)> call;
  std::function<std::vector<uintptr_t>(Scene &)> args;  // kAny: not compared
  uintptr_t answer;                                     // what the driver answers
  uintptr_t expected;                                   // what the application gets
};

// An answer of 0 installs no override, so the fake's default result comes back. The creates expect
// kAny because the application gets the loader's own handle, not the 0x2222 the driver answered.
const Forwarding kForwardings[] = {
    {"wglCreateContext", FAKE_DrvCreateContext,
     [](Scene &s) { return W(wglCreateContext(s.blank)); },
     [](Scene &s) { return std::vector<uintptr_t>{W(s.blank)}; }, 0x2222, kAny},
    {"wglCreateLayerContext", FAKE_DrvCreateLayerContext,
     [](Scene &s) { return W(wglCreateLayerContext(s.hdc, -1)); },
     [](Scene &s) {
       // The layer plane -1 is passed on as uintptr_t(-1), with all bits set.
       return std::vector<uintptr_t>{W(s.hdc), uintptr_t(-1)};
     },
     0x2222, kAny},
    {"wglMakeCurrent", FAKE_DrvSetContext,
     [](Scene &s) { return uintptr_t(wglMakeCurrent(s.hdc, s.a)); },
     [](Scene &s) {
       // The third argument is the table callback that the loader hands to DrvSetContext; the
       // threads tests call it through args[2]. Its address belongs to the loader, so it is not
       // compared.
       return std::vector<uintptr_t>{W(s.hdc), s.da, kAny};
     },
     0, TRUE},
    {"wglShareLists", FAKE_DrvShareLists,
     [](Scene &s) { return uintptr_t(wglShareLists(s.a, s.b)); },
     [](Scene &s) {
       // The loader replaces its own handles a and b with the driver's da and db, keeping their
       // order.
       return std::vector<uintptr_t>{s.da, s.db};
     },
     3, 3},
    {"wglCopyContext", FAKE_DrvCopyContext,
     [](Scene &s) { return uintptr_t(wglCopyContext(s.b, s.a, 0xFFFFF)); },
     [](Scene &s) {
       // The source is b and the target is a, so db comes first. The mask 0xFFFFF is passed on
       // unchanged.
       return std::vector<uintptr_t>{s.db, s.da, 0xFFFFF};
     },
     3, 3},
    {"DescribePixelFormat", FAKE_DrvDescribePixelFormat,
     [](Scene &s) { return uintptr_t(DescribePixelFormat(s.hdc, 3, 12, &s.pfd)); },
     [](Scene &s) {
       // The size 12 is smaller than a descriptor, yet with a format in range it reaches the
       // driver unchanged, together with the buffer's own address.
       return std::vector<uintptr_t>{W(s.hdc), 3, 12, W(&s.pfd)};
     },
     9, 9},
    {"SetPixelFormat", FAKE_DrvSetPixelFormat,
     [](Scene &s) { return uintptr_t(SetPixelFormat(s.blank, 3, nullptr)); },
     [](Scene &s) {
       // The driver answers 3 but the application gets TRUE: a nonzero driver result becomes TRUE.
       // Only the device context and format are compared, not the null descriptor.
       return std::vector<uintptr_t>{W(s.blank), 3};
     },
     3, TRUE},
    {"SwapBuffers", FAKE_DrvSwapBuffers, [](Scene &s) { return uintptr_t(SwapBuffers(s.hdc)); },
     [](Scene &s) { return std::vector<uintptr_t>{W(s.hdc)}; }, 3, 3},
    {"wglSwapBuffers", FAKE_DrvSwapBuffers,
     [](Scene &s) { return uintptr_t(wglSwapBuffers(s.hdc)); },
     [](Scene &s) { return std::vector<uintptr_t>{W(s.hdc)}; }, 3, 3},
    {"wglSwapLayerBuffers", FAKE_DrvSwapLayerBuffers,
     [](Scene &s) { return uintptr_t(wglSwapLayerBuffers(s.hdc, 0x5)); },
     [](Scene &s) {
       // The layer mask 0x5 reaches the driver exactly as given.
       return std::vector<uintptr_t>{W(s.hdc), 0x5};
     },
     3, 3},
    {"wglDescribeLayerPlane", FAKE_DrvDescribeLayerPlane,
     [](Scene &s) { return uintptr_t(wglDescribeLayerPlane(s.hdc, 2, -1, 32, &s.lpd)); },
     [](Scene &s) {
       // The plane -1 and size 32 pass through, and the driver fills the scene's own lpd.
       return std::vector<uintptr_t>{W(s.hdc), 2, uintptr_t(-1), 32, W(&s.lpd)};
     },
     3, 3},
    {"wglGetLayerPaletteEntries", FAKE_DrvGetLayerPaletteEntries,
     [](Scene &s) { return uintptr_t(wglGetLayerPaletteEntries(s.hdc, 1, 3, 4, s.colors)); },
     [](Scene &s) {
       // The start 3 and count 4 pass through, and the driver writes into the scene's colors
       // array.
       return std::vector<uintptr_t>{W(s.hdc), 1, 3, 4, W(s.colors)};
     },
     9, 9},
    {"wglSetLayerPaletteEntries", FAKE_DrvSetLayerPaletteEntries,
     [](Scene &s) { return uintptr_t(wglSetLayerPaletteEntries(s.hdc, 2, 0, 0, nullptr)); },
     [](Scene &s) {
       // With a count of 0, a null array still reaches the driver and arrives as 0. With a count
       // of 4 it is refused by the loader (see kLoaderFailures).
       return std::vector<uintptr_t>{W(s.hdc), 2, 0, 0, 0};
     },
     9, 9},
    {"wglRealizeLayerPalette", FAKE_DrvRealizeLayerPalette,
     [](Scene &s) { return uintptr_t(wglRealizeLayerPalette(s.hdc, 1, TRUE)); },
     [](Scene &s) {
       return std::vector<uintptr_t>{W(s.hdc), 1, TRUE};
     },
     3, 3},
    // Last: it takes the second context away.
    {"wglDeleteContext", FAKE_DrvDeleteContext,
     [](Scene &s) { return uintptr_t(wglDeleteContext(s.b)); },
     [](Scene &s) { return std::vector<uintptr_t>{s.db}; }, 3, TRUE},
};

TEST_F(LoaderWglScene, EachCallReachesItsDriverEntryWithItsArgumentsAndResult) {
  for (const Forwarding &f : kForwardings) {
    SCOPED_TRACE(f.what);
    FakeDriverReset();
    // Only a nonzero answer is installed. The error argument 0 keeps the rows of this table apart
    // from the last-error checks.
    if (f.answer) FakeDriverOverride(f.entry, f.answer, 0);
    uintptr_t result = f.call(s_);
    // kAny skips the result check. It is used only for the creates, whose handles belong to the
    // loader.
    if (f.expected != kAny) {
      EXPECT_EQ(result, f.expected);
    }
    // Checks the last recorded call of the entry, the one this row's call made.
    std::vector<FakeCall> calls = FakeCallsOf(f.entry);
    ASSERT_FALSE(calls.empty());
    std::vector<uintptr_t> expected = f.args(s_);
    // Only as many arguments as the row lists are compared. Entries marked kAny are left out.
    for (size_t i = 0; i < expected.size(); ++i)
      if (expected[i] != kAny) {
        EXPECT_EQ(calls.back().args[i], expected[i]) << "argument " << i;
      }
  }
}

TEST_F(LoaderWglScene, CreatedContextsGetTheLoadersOwnHandles) {
  HGLRC c = wglCreateContext(s_.hdc);
  HGLRC d = wglCreateLayerContext(s_.hdc, 1);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(d, nullptr);
  // No reset happens in this test, so the records include the creates made in SetUp for a, b and
  // stale. Every handle is compared against every driver result.
  std::vector<FakeCall> creates = FakeCalls();
  for (HGLRC h : {s_.a, s_.b, c, d})
    for (const FakeCall &call : creates)
      if (call.entry == FAKE_DrvCreateContext || call.entry == FAKE_DrvCreateLayerContext) {
        EXPECT_NE(W(h), call.result) << "a handle is not the driver's";
      }
  // Two live contexts never share a handle, even when one is a layer context.
  EXPECT_NE(c, d);
  EXPECT_NE(c, s_.stale) << "numbers are not reused";
  EXPECT_NE(d, s_.stale);
}

// ---- The loader's own failures, before the driver -----------------------------------------

struct LoaderFailure {
  const char *what;
  std::function<uintptr_t(Scene &)> call;
  uintptr_t expected;
  // The last error the loader must set itself. It is checked after starting from 0.
  DWORD error;
  int entry;                // the entry that must not be reached, -1 for none
  bool withDescriptorOnly;  // only a describe call that fills a descriptor counts
};

// Each row fails in the loader. The row's entry must not be reached, except for describe calls
// that only count formats.
const LoaderFailure kLoaderFailures[] = {
    {"create on no device context", [](Scene &) { return W(wglCreateContext(nullptr)); }, 0,
     ERROR_INVALID_HANDLE, FAKE_DrvCreateContext, false},
    {"create on a made-up device context", [](Scene &s) { return W(wglCreateContext(s.bogus)); }, 0,
     ERROR_INVALID_HANDLE, FAKE_DrvCreateContext, false},
    {"create a layer on a made-up device context",
     [](Scene &s) { return W(wglCreateLayerContext(s.bogus, 1)); }, 0, ERROR_INVALID_HANDLE,
     FAKE_DrvCreateLayerContext, false},
    {"bind a deleted context", [](Scene &s) { return uintptr_t(wglMakeCurrent(s.hdc, s.stale)); },
     FALSE, ERROR_INVALID_HANDLE, FAKE_DrvSetContext, false},
    {"bind a made-up context", [](Scene &s) { return uintptr_t(wglMakeCurrent(s.hdc, s.madeUp)); },
     FALSE, ERROR_INVALID_HANDLE, FAKE_DrvSetContext, false},
    {"bind on no device context", [](Scene &s) { return uintptr_t(wglMakeCurrent(nullptr, s.a)); },
     FALSE, ERROR_INVALID_HANDLE, FAKE_DrvSetContext, false},
    {"bind on a made-up device context",
     [](Scene &s) { return uintptr_t(wglMakeCurrent(s.bogus, s.a)); }, FALSE, ERROR_INVALID_HANDLE,
     FAKE_DrvSetContext, false},
    {"delete no context", [](Scene &) { return uintptr_t(wglDeleteContext(nullptr)); }, FALSE,
     ERROR_INVALID_HANDLE, FAKE_DrvDeleteContext, false},
    {"delete a deleted context", [](Scene &s) { return uintptr_t(wglDeleteContext(s.stale)); },
     FALSE, ERROR_INVALID_HANDLE, FAKE_DrvDeleteContext, false},
    {"share with a deleted context",
     [](Scene &s) { return uintptr_t(wglShareLists(s.a, s.stale)); }, FALSE, ERROR_INVALID_HANDLE,
     FAKE_DrvShareLists, false},
    {"share a made-up context", [](Scene &s) { return uintptr_t(wglShareLists(s.madeUp, s.a)); },
     FALSE, ERROR_INVALID_HANDLE, FAKE_DrvShareLists, false},
    {"copy from a deleted context",
     [](Scene &s) { return uintptr_t(wglCopyContext(s.stale, s.a, 1)); }, FALSE,
     ERROR_INVALID_HANDLE, FAKE_DrvCopyContext, false},
    {"copy to no context", [](Scene &s) { return uintptr_t(wglCopyContext(s.a, nullptr, 1)); },
     FALSE, ERROR_INVALID_HANDLE, FAKE_DrvCopyContext, false},
    {"describe format 0",
     [](Scene &s) { return uintptr_t(DescribePixelFormat(s.hdc, 0, sizeof s.pfd, &s.pfd)); }, 0,
     ERROR_INVALID_PIXEL_FORMAT, FAKE_DrvDescribePixelFormat, true},
    {"describe a format past the last",
     [](Scene &s) { return uintptr_t(DescribePixelFormat(s.hdc, 5, sizeof s.pfd, &s.pfd)); }, 0,
     ERROR_INVALID_PIXEL_FORMAT, FAKE_DrvDescribePixelFormat, true},
    {"describe on a made-up device context",
     [](Scene &s) { return uintptr_t(DescribePixelFormat(s.bogus, 1, sizeof s.pfd, &s.pfd)); }, 0,
     ERROR_INVALID_HANDLE, FAKE_DrvDescribePixelFormat, false},
    {"set format 0", [](Scene &s) { return uintptr_t(SetPixelFormat(s.blank, 0, nullptr)); }, FALSE,
     ERROR_INVALID_PIXEL_FORMAT, FAKE_DrvSetPixelFormat, false},
    {"set a format past the last",
     [](Scene &s) { return uintptr_t(SetPixelFormat(s.blank, 5, nullptr)); }, FALSE,
     ERROR_INVALID_PIXEL_FORMAT, FAKE_DrvSetPixelFormat, false},
    {"set another format on a formatted window",
     [](Scene &s) { return uintptr_t(SetPixelFormat(s.hdc, 2, nullptr)); }, FALSE,
     ERROR_INVALID_PIXEL_FORMAT, FAKE_DrvSetPixelFormat, false},
    {"set a format on the screen",
     [](Scene &s) { return uintptr_t(SetPixelFormat(s.screen, 1, nullptr)); }, FALSE,
     ERROR_INVALID_PIXEL_FORMAT, FAKE_DrvSetPixelFormat, false},
    {"set a format on a made-up device context",
     [](Scene &s) { return uintptr_t(SetPixelFormat(s.bogus, 1, nullptr)); }, FALSE,
     ERROR_INVALID_HANDLE, FAKE_DrvSetPixelFormat, false},
    {"choose without a descriptor",
     [](Scene &s) { return uintptr_t(ChoosePixelFormat(s.hdc, nullptr)); }, 0,
     ERROR_INVALID_PARAMETER, FAKE_DrvDescribePixelFormat, false},
    {"choose with a descriptor of the wrong size",
     [](Scene &s) {
       // Sets the descriptor's size field to 39, one short of the 40 bytes of a
       // PIXELFORMATDESCRIPTOR. The loader must refuse it.
       s.pfd = Descriptor(PFD_DRAW_TO_WINDOW, 39);
       return uintptr_t(ChoosePixelFormat(s.hdc, &s.pfd));
     },
     0, ERROR_INVALID_PARAMETER, FAKE_DrvDescribePixelFormat, false},
    {"choose with a descriptor of another version",
     [](Scene &s) {
       // The size is right (40), but version 2 is given. The loader must refuse it.
       s.pfd = Descriptor(PFD_DRAW_TO_WINDOW, 40, 2);
       return uintptr_t(ChoosePixelFormat(s.hdc, &s.pfd));
     },
     0, ERROR_INVALID_PARAMETER, FAKE_DrvDescribePixelFormat, false},
    {"get the format of a made-up device context",
     [](Scene &s) { return uintptr_t(GetPixelFormat(s.bogus)); }, 0, ERROR_INVALID_HANDLE, -1,
     false},
    {"swap a made-up device context", [](Scene &s) { return uintptr_t(SwapBuffers(s.bogus)); },
     FALSE, ERROR_INVALID_HANDLE, FAKE_DrvSwapBuffers, false},
    {"swap layers of a made-up device context",
     [](Scene &s) { return uintptr_t(wglSwapLayerBuffers(s.bogus, 1)); }, FALSE,
     ERROR_INVALID_HANDLE, FAKE_DrvSwapLayerBuffers, false},
    {"describe a layer without a descriptor",
     [](Scene &s) { return uintptr_t(wglDescribeLayerPlane(s.hdc, 1, 1, 32, nullptr)); }, FALSE,
     ERROR_INVALID_PARAMETER, FAKE_DrvDescribeLayerPlane, false},
    {"describe a layer of format 0",
     [](Scene &s) { return uintptr_t(wglDescribeLayerPlane(s.hdc, 0, 1, 32, &s.lpd)); }, FALSE,
     ERROR_INVALID_PIXEL_FORMAT, FAKE_DrvDescribeLayerPlane, false},
    {"describe a layer of a format past the last",
     [](Scene &s) { return uintptr_t(wglDescribeLayerPlane(s.hdc, 5, 1, 32, &s.lpd)); }, FALSE,
     ERROR_INVALID_PIXEL_FORMAT, FAKE_DrvDescribeLayerPlane, false},
    {"get palette entries into nothing",
     [](Scene &s) { return uintptr_t(wglGetLayerPaletteEntries(s.hdc, 1, 0, 4, nullptr)); }, 0,
     ERROR_INVALID_PARAMETER, FAKE_DrvGetLayerPaletteEntries, false},
    {"get a negative count of palette entries",
     [](Scene &s) { return uintptr_t(wglGetLayerPaletteEntries(s.hdc, 1, 0, -2, s.colors)); }, 0,
     ERROR_INVALID_PARAMETER, FAKE_DrvGetLayerPaletteEntries, false},
    {"set palette entries from a negative start",
     [](Scene &s) { return uintptr_t(wglSetLayerPaletteEntries(s.hdc, 1, -1, 4, s.colors)); }, 0,
     ERROR_INVALID_PARAMETER, FAKE_DrvSetLayerPaletteEntries, false},
    {"realize the palette of a made-up device context",
     [](Scene &s) { return uintptr_t(wglRealizeLayerPalette(s.bogus, 1, TRUE)); }, FALSE,
     ERROR_INVALID_HANDLE, FAKE_DrvRealizeLayerPalette, false},
    {"the address of no name",
     [](Scene &) { return W(reinterpret_cast<void *>(wglGetProcAddress(nullptr))); }, 0,
     ERROR_INVALID_PARAMETER, FAKE_DrvGetProcAddress, false},
};

TEST_F(LoaderWglScene, TheLoadersOwnFailuresComeBeforeTheDriver) {
  for (const LoaderFailure &f : kLoaderFailures) {
    SCOPED_TRACE(f.what);
    FakeDriverReset();
    SetLastError(0);
    EXPECT_EQ(f.call(s_), f.expected);
    EXPECT_EQ(GetLastError(), f.error);
    // GetPixelFormat has no driver entry to check, so only its result and error are compared.
    if (f.entry < 0) continue;
    // Any recorded call of the entry fails the check. The only exception is rows marked
    // withDescriptorOnly, where a describe with a null descriptor (args[3] of 0) is allowed, since
    // counting formats is not describing one.
    for (const FakeCall &c : FakeCallsOf(f.entry))
      EXPECT_TRUE(f.withDescriptorOnly && c.args[3] == 0) << "the driver was asked";
  }
}

TEST_F(LoaderWglScene, OnlyTheDriversExtensionNamesGetAnAddress) {
  // The extension lookups below run with a context current on this thread.
  ASSERT_TRUE(wglMakeCurrent(s_.hdc, s_.a));
  SetLastError(0);
  // A name the driver offers gets an address, and a successful lookup leaves the last error at 0.
  EXPECT_NE(wglGetProcAddress("glLockArraysVLX"), nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  // The driver knows it, but its convention is not known to the loader.
  EXPECT_EQ(wglGetProcAddress("glBogusVLX"), nullptr);
  // A refused name sets ERROR_PROC_NOT_FOUND in the loader.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
  // The GL 1.1 functions are exports, not extensions; case counts.
  EXPECT_EQ(wglGetProcAddress("glColor3f"), nullptr);
  // Differs from the known name only in case.
  EXPECT_EQ(wglGetProcAddress("gllockarraysvlx"), nullptr);
  // Differs from the known name only by a trailing space. Names must match exactly.
  EXPECT_EQ(wglGetProcAddress("glLockArraysVLX "), nullptr);
}

TEST_F(LoaderWglScene, SucceedingCallsLeaveTheLastErrorAlone) {
  // A value that no call below should set. If it survives to the end, no successful call changed
  // the last error.
  SetLastError(0x2222);
  PIXELFORMATDESCRIPTOR wanted = Descriptor(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL);
  int format = ChoosePixelFormat(s_.blank, &wanted);
  EXPECT_NE(format, 0);
  EXPECT_TRUE(SetPixelFormat(s_.blank, format, &wanted));
  EXPECT_EQ(GetPixelFormat(s_.blank), format);
  // A successful describe returns the number of formats, not the format index.
  EXPECT_EQ(DescribePixelFormat(s_.blank, format, sizeof s_.pfd, &s_.pfd), FAKE_PIXEL_FORMATS);
  HGLRC context = wglCreateContext(s_.blank);
  EXPECT_TRUE(wglMakeCurrent(s_.blank, context));
  EXPECT_EQ(wglGetCurrentContext(), context);
  // This name gets an address, unlike glBogusVLX above.
  EXPECT_NE(wglGetProcAddress("glAddSwapHintRectWIN"), nullptr);
  EXPECT_TRUE(wglShareLists(s_.a, context));
  EXPECT_TRUE(wglCopyContext(s_.a, s_.b, 1));
  EXPECT_TRUE(SwapBuffers(s_.blank));
  // Switches to a before the delete, so the context being deleted is no longer current on this
  // thread.
  EXPECT_TRUE(wglMakeCurrent(s_.hdc, s_.a));
  EXPECT_TRUE(wglDeleteContext(context));
  // Unbinds last, so the final check covers a release as well as binds.
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_EQ(GetLastError(), 0x2222u);
}

}  // namespace
