// Every check of every driver entry, in order, with its result and the
// last-error value and message it leaves.
#include <stdint.h>

#include <functional>

#include "core/gl_api.h"
#include "tests/wgl/entries/entries_fixture.h"
#include "wgl/wgl_entries.h"

namespace wgl_test {
namespace {

// One expectation: the entry call a row runs and the value it must return, widened to uintptr_t so
// BOOL, handle and pointer results all compare alike, plus the code and function name the failure
// must leave.
struct ErrorRow {
  const char *label;
  std::function<uintptr_t()> call;
  uintptr_t result;
  DWORD code;        // 0: no error code is set
  const char *name;  // the name the message carries
};

// Check ors this with 0xC0070000, giving 0xC0070000 as the expected last error, and the message
// prints it through int as -1073741824.
constexpr DWORD kRefused = 0xC0000000u;

class EntryErrors : public EntriesTest {
 protected:
  // The core copies only between contexts that were bound once.
  DHGLRC BoundOnce(HDC hdc) {
    // The context comes back released, so it is current on no thread when the row runs.
    DHGLRC handle = Create(hdc);
    EXPECT_TRUE(Bind(hdc, handle));
    EXPECT_TRUE(DrvReleaseContext(handle));
    return handle;
  }

  void Check(const ErrorRow &row) {
    SCOPED_TRACE(row.label);
    // The errors are taken right after the call, before any EXPECT, and each row's lambda calls
    // ClearErrors after its own setup, so only the entry's own errors are judged.
    uintptr_t result = row.call();
    ErrorSeen seen = TakeErrors();
    EXPECT_EQ(result, row.result);
    // With no code, a last error whose upper half is 0xC007 counts as one set by the entry, and so
    // does any "System Error" message.
    if (row.code == 0) {
      // The platform may have set its own value; the entry sets none.
      EXPECT_NE(seen.lastError & 0xFFFF0000u, 0xC0070000u) << std::hex << seen.lastError;
      EXPECT_EQ(seen.output.find("System Error"), std::string::npos) << seen.output;
    } else {
      // For code 2000 (0x7D0) the last error must read 0xC00707D0 and the debug output must hold
      // "System Error: (2000):" followed by the row's name.
      EXPECT_EQ(seen.lastError, row.code | 0xC0070000u);
      EXPECT_NE(seen.output.find(SystemErrorText(row.code, row.name)), std::string::npos)
          << seen.output;
    }
  }
};

// DrvSetContext returns a pointer; this gives 1 when a table came back and 0 for null, the values
// the rows expect.
uintptr_t Bound(const GlDispatchState *table) { return table != nullptr; }

TEST_F(EntryErrors, CreateAndDelete) {
  const ErrorRow rows[] = {
      {"screen DC has no format",
       [&] { return ClearErrors(), DrvCreateContext(screenDC_); }, 0, 2000,
       "wglCreateLayerContext"},
      {"no DC", [&] { return ClearErrors(), DrvCreateContext(nullptr); }, 0, 2000,
       "wglCreateLayerContext"},
      {"window without a format",
       [&] { return ClearErrors(), DrvCreateContext(bareDC_); }, 0, 2000,
       "wglCreateLayerContext"},
      {"memory DC without a format",
       [&] { return ClearErrors(), DrvCreateContext(bareMemoryDC_); }, 0, 2000,
       "wglCreateLayerContext"},
      {"no format comes before the plane",
       [&] { return ClearErrors(), DrvCreateLayerContext(bareDC_, 1); }, 0, 2000,
       "wglCreateLayerContext"},
      {"overlay plane", [&] { return ClearErrors(), DrvCreateLayerContext(windowDC_, 1); }, 0,
       2000, "wglCreateLayerContext"},
      {"underlay plane", [&] { return ClearErrors(), DrvCreateLayerContext(windowDC_, -1); }, 0,
       2000, "wglCreateLayerContext"},
      {"device refuses",
       [&] {
         // The switch is on only around this one call, so the refusal does not reach Create in
         // later rows; it is reported under wglCreateContext, unlike the format failures above.
         gSwitches.refuseCreate = true;
         ClearErrors();
         DHGLRC handle = DrvCreateContext(windowDC_);
         gSwitches.refuseCreate = false;
         return handle;
       },
       0, kRefused, "wglCreateContext"},
      {"delete handle 0", [&] { return ClearErrors(), DrvDeleteContext(0); }, 0, 6,
       "wglDeleteContext"},
      {"delete a handle never given", [&] { return ClearErrors(), DrvDeleteContext(0x7777); }, 0, 6,
       "wglDeleteContext"},
      {"delete a stale handle",
       [&] {
         // StaleHandle's own delete has already succeeded, and ClearErrors drops its effects, so
         // only the second delete of the same number is judged.
         DHGLRC stale = StaleHandle();
         return ClearErrors(), DrvDeleteContext(stale);
       },
       0, 6, "wglDeleteContext"},
      {"delete a context current on another thread",
       [&] {
         DHGLRC handle = Create(windowDC_);
         // The binding lives until the lambda returns, so the context is still current on the
         // other thread during the delete, which fails with no error code.
         OtherThreadBinding other(windowDC_, handle);
         EXPECT_TRUE(other.bound());
         ClearErrors();
         return uintptr_t(DrvDeleteContext(handle));
       },
       0, 0, ""},
  };
  for (const ErrorRow &row : rows) Check(row);
}

TEST_F(EntryErrors, SetContext) {
  const ErrorRow rows[] = {
      {"not a device context",
       [&] {
         DHGLRC handle = Create(windowDC_);
         // A null DC fails with no error code set, unlike the stale-handle and screen-DC rows
         // below.
         return ClearErrors(), Bound(DrvSetContext(nullptr, handle, NoTable));
       },
       0, 0, ""},
      {"stale handle",
       [&] {
         DHGLRC stale = StaleHandle();
         return ClearErrors(), Bound(DrvSetContext(windowDC_, stale, NoTable));
       },
       0, 6, "wglDrvCliSetContext"},
      {"stale handle comes before the DC",
       [&] {
         DHGLRC stale = StaleHandle();
         return ClearErrors(), Bound(DrvSetContext(screenDC_, stale, NoTable));
       },
       0, 6, "wglDrvCliSetContext"},
      {"screen DC: neither window nor bitmap",
       [&] {
         DHGLRC handle = Create(windowDC_);
         return ClearErrors(), Bound(DrvSetContext(screenDC_, handle, NoTable));
       },
       0, 6, "wglDrvCliSetContext"},
      {"current on another thread",
       [&] {
         DHGLRC handle = Create(windowDC_);
         OtherThreadBinding other(windowDC_, handle);
         EXPECT_TRUE(other.bound());
         return ClearErrors(), Bound(DrvSetContext(windowDC_, handle, NoTable));
       },
       0, 87, "wglDrvCliSetContext"},
      {"current elsewhere comes before the drawable's format",
       [&] {
         DHGLRC handle = Create(windowDC_);
         OtherThreadBinding other(windowDC_, handle);
         EXPECT_TRUE(other.bound());
         // bareDC_ has no format and gives 2000 with a free context, as a later row shows; 87 here
         // shows that the check for a context current on another thread comes first.
         return ClearErrors(), Bound(DrvSetContext(bareDC_, handle, NoTable));
       },
       0, 87, "wglDrvCliSetContext"},
      {"window without a format",
       [&] {
         DHGLRC handle = Create(windowDC_);
         return ClearErrors(), Bound(DrvSetContext(bareDC_, handle, NoTable));
       },
       0, 2000, "wglDrvCliSetContext"},
      {"window of another format",
       [&] {
         DHGLRC handle = Create(windowDC_);
         // singleDC_ holds kWindowSingle while the context was made on a kWindowDouble DC; a
         // different format fails with 2000 just as no format does.
         return ClearErrors(), Bound(DrvSetContext(singleDC_, handle, NoTable));
       },
       0, 2000, "wglDrvCliSetContext"},
      {"bitmap of another format",
       [&] {
         DHGLRC handle = Create(windowDC_);
         return ClearErrors(), Bound(DrvSetContext(memoryDC_, handle, NoTable));
       },
       0, 2000, "wglDrvCliSetContext"},
      {"device refuses to bind",
       [&] {
         // TestCreateContext reads the switch only at creation, so clearing it at once still
         // leaves this context with a makeCurrent that refuses; the failed bind sets no error
         // code.
         gSwitches.refuseMakeCurrent = true;
         DHGLRC handle = Create(windowDC_);
         gSwitches.refuseMakeCurrent = false;
         return ClearErrors(), Bound(DrvSetContext(windowDC_, handle, NoTable));
       },
       0, 0, ""},
      {"binds", [&] {
         DHGLRC handle = Create(windowDC_);
         ClearErrors();
         uintptr_t bound = Bound(DrvSetContext(windowDC_, handle, NoTable));
         // Released before returning so no context stays current on this thread for the later rows
         // and TearDown.
         DrvReleaseContext(handle);
         return bound;
       },
       1, 0, ""},
  };
  for (const ErrorRow &row : rows) Check(row);
}

TEST_F(EntryErrors, ShareAndCopy) {
  const ErrorRow rows[] = {
      {"share: stale first",
       [&] {
         DHGLRC stale = StaleHandle();
         DHGLRC handle = Create(windowDC_);
         return ClearErrors(), DrvShareLists(stale, handle);
       },
       0, 6, "DrvShareLists"},
      {"share: stale second",
       [&] {
         DHGLRC stale = StaleHandle();
         DHGLRC handle = Create(windowDC_);
         return ClearErrors(), DrvShareLists(handle, stale);
       },
       0, 6, "DrvShareLists"},
      {"share: handle 0",
       [&] {
         DHGLRC handle = Create(windowDC_);
         return ClearErrors(), DrvShareLists(0, handle);
       },
       0, 6, "DrvShareLists"},
      {"share: target current on another thread",
       [&] {
         DHGLRC first = Create(windowDC_), second = Create(windowDC_);
         OtherThreadBinding other(windowDC_, second);
         EXPECT_TRUE(other.bound());
         // Only the second handle's binding is checked: second current on another thread fails
         // with 87, while the next row, with the first current elsewhere, shares.
         return ClearErrors(), DrvShareLists(first, second);
       },
       0, 87, "DrvShareLists"},
      {"share: the first current elsewhere does not matter",
       [&] {
         DHGLRC first = Create(windowDC_), second = Create(windowDC_);
         OtherThreadBinding other(windowDC_, first);
         EXPECT_TRUE(other.bound());
         return ClearErrors(), DrvShareLists(first, second);
       },
       1, 0, ""},
      {"share: target compiling a list",
       [&] {
         DHGLRC first = Create(windowDC_), second = Create(windowDC_);
         EXPECT_TRUE(Bind(windowDC_, second));
         // The list stays open across the call and is ended only after it, and ClearErrors follows
         // glNewList so its effects are not judged. Against the later row where the same bound
         // target with no list open shares with 1, the open list is what gives 87.
         glNewList(1, GL_COMPILE);
         ClearErrors();
         BOOL shared = DrvShareLists(first, second);
         glEndList();
         DrvReleaseContext(second);
         return shared;
       },
       0, 87, "DrvShareLists"},
      {"share: target current here",
       [&] {
         DHGLRC first = Create(windowDC_), second = Create(windowDC_);
         EXPECT_TRUE(Bind(windowDC_, second));
         ClearErrors();
         BOOL shared = DrvShareLists(first, second);
         DrvReleaseContext(second);
         return shared;
       },
       1, 0, ""},
      {"copy: no source",
       [&] {
         DHGLRC stale = StaleHandle();
         DHGLRC handle = Create(windowDC_);
         // Both missing-handle rows pass mask 0x100000, which on its own gives 87 in a row below,
         // yet they give 6: the handles are checked before the mask.
         return ClearErrors(), DrvCopyContext(stale, handle, 0x100000);
       },
       0, 6, "DrvCopyContext"},
      {"copy: no destination",
       [&] {
         DHGLRC stale = StaleHandle();
         DHGLRC handle = Create(windowDC_);
         return ClearErrors(), DrvCopyContext(handle, stale, 0x100000);
       },
       0, 6, "DrvCopyContext"},
      {"copy: handle 0 as source",
       [&] {
         DHGLRC handle = Create(windowDC_);
         return ClearErrors(), DrvCopyContext(0, handle, 1);
       },
       0, 6, "DrvCopyContext"},
      {"copy: mask 0x100000 comes before the current destination",
       [&] {
         DHGLRC source = Create(windowDC_), destination = Create(windowDC_);
         EXPECT_TRUE(Bind(windowDC_, destination));
         ClearErrors();
         // 0x100000 is the bit just above the twenty bits of 0xFFFFF; with the destination current
         // here, mask 1 gives 5 in the next row, so the mask is checked before the destination's
         // binding.
         BOOL copied = DrvCopyContext(source, destination, 0x100000);
         DrvReleaseContext(destination);
         return copied;
       },
       0, 87, "DrvCopyContext"},
      {"copy: destination current here",
       [&] {
         DHGLRC source = Create(windowDC_), destination = Create(windowDC_);
         EXPECT_TRUE(Bind(windowDC_, destination));
         ClearErrors();
         // The destination bound on this very thread gives 5, while bound on another thread it
         // gives 87 in the next row.
         BOOL copied = DrvCopyContext(source, destination, 1);
         DrvReleaseContext(destination);
         return copied;
       },
       0, 5, "DrvCopyContext"},
      {"copy: destination current on another thread",
       [&] {
         DHGLRC source = Create(windowDC_), destination = Create(windowDC_);
         OtherThreadBinding other(windowDC_, destination);
         EXPECT_TRUE(other.bound());
         return ClearErrors(), DrvCopyContext(source, destination, 1);
       },
       0, 87, "DrvCopyContext"},
      {"copy: mask 0xFFFFF",
       [&] {
         // Both contexts were bound once and are now current nowhere; the full mask 0xFFFFF copies
         // with no error.
         DHGLRC source = BoundOnce(windowDC_), destination = BoundOnce(windowDC_);
         return ClearErrors(), DrvCopyContext(source, destination, 0xFFFFF);
       },
       1, 0, ""},
      {"copy: the source current here",
       [&] {
         DHGLRC source = BoundOnce(windowDC_), destination = BoundOnce(windowDC_);
         EXPECT_TRUE(Bind(windowDC_, source));
         ClearErrors();
         // The source being current on this thread does not stop the copy; only the destination's
         // binding is checked.
         BOOL copied = DrvCopyContext(source, destination, 0xFFFFF);
         DrvReleaseContext(source);
         return copied;
       },
       1, 0, ""},
  };
  for (const ErrorRow &row : rows) Check(row);
}

TEST_F(EntryErrors, FormatsLayersAndNames) {
  // Serves only as the buffer for the describe rows, which capture it by reference and take its
  // size at compile time.
  PIXELFORMATDESCRIPTOR out;
  const ErrorRow rows[] = {
      {"describe 0",
       [&] {
         // Format 0 with a buffer gives 0, yet the count-only row below passes 0 with size 0 and
         // no buffer and gets kFormatCount.
         return ClearErrors(), uintptr_t(DrvDescribePixelFormat(windowDC_, 0, sizeof out, &out));
       },
       0, 0, ""},
      {"describe the least number",
       [&] {
         return ClearErrors(),
                uintptr_t(DrvDescribePixelFormat(windowDC_, INT32_MIN, sizeof out, &out));
       },
       0, 0, ""},
      {"describe past the list",
       [&] {
         return ClearErrors(),
                uintptr_t(DrvDescribePixelFormat(windowDC_, kFormatCount + 1, sizeof out, &out));
       },
       0, 0, ""},
      {"describe the last",
       [&] {
         // The last valid number, kFormatCount, succeeds where one past it gives 0.
         return ClearErrors(),
                uintptr_t(DrvDescribePixelFormat(windowDC_, kFormatCount, sizeof out, &out));
       },
       kFormatCount, 0, ""},
      {"count only",
       [&] { return ClearErrors(), uintptr_t(DrvDescribePixelFormat(windowDC_, 0, 0, nullptr)); },
       kFormatCount, 0, ""},
      {"set again", [&] { return ClearErrors(), DrvSetPixelFormat(windowDC_, kWindowDouble); }, 0,
       0, ""},
      {"set another on a set window",
       [&] { return ClearErrors(), DrvSetPixelFormat(windowDC_, kWindowSingle); }, 0, 0, ""},
      {"bitmap format on a window",
       [&] { return ClearErrors(), DrvSetPixelFormat(bareDC_, kBitmapSingle); }, 0, 0, ""},
      {"window format on a bitmap",
       [&] { return ClearErrors(), DrvSetPixelFormat(bareMemoryDC_, kWindowDouble); }, 0, 0, ""},
      {"screen DC", [&] { return ClearErrors(), DrvSetPixelFormat(screenDC_, kWindowDouble); }, 0,
       0, ""},
      {"no DC", [&] { return ClearErrors(), DrvSetPixelFormat(nullptr, kWindowDouble); }, 0, 0,
       ""},
      {"format 0", [&] { return ClearErrors(), DrvSetPixelFormat(bareDC_, 0); }, 0, 0, ""},
      {"past the list",
       [&] { return ClearErrors(), DrvSetPixelFormat(bareDC_, kFormatCount + 1); }, 0, 0, ""},
      {"describe layer plane",
       [&] {
         // Plane 1 on a window whose format is set still fails with 2000, and the main plane 0 in
         // the next row fails the same way.
         LAYERPLANEDESCRIPTOR layer;
         return ClearErrors(),
                DrvDescribeLayerPlane(windowDC_, kWindowDouble, 1, sizeof layer, &layer);
       },
       0, 2000, "wglDescribeLayerPlane"},
      {"describe main plane",
       [&] {
         LAYERPLANEDESCRIPTOR layer;
         return ClearErrors(),
                DrvDescribeLayerPlane(windowDC_, kWindowDouble, 0, sizeof layer, &layer);
       },
       0, 2000, "wglDescribeLayerPlane"},
      {"get layer palette",
       [&] {
         // The palette get and set entries report under the name wglDescribeLayerPlane, while
         // realizing reports under wglRealizeLayerPalette.
         COLORREF colors[4];
         return ClearErrors(), uintptr_t(DrvGetLayerPaletteEntries(windowDC_, 1, 0, 4, colors));
       },
       0, 2000, "wglDescribeLayerPlane"},
      {"set layer palette",
       [&] {
         const COLORREF colors[4] = {};
         return ClearErrors(), uintptr_t(DrvSetLayerPaletteEntries(windowDC_, 1, 0, 4, colors));
       },
       0, 2000, "wglDescribeLayerPlane"},
      {"realize layer palette",
       [&] { return ClearErrors(), DrvRealizeLayerPalette(windowDC_, 1, TRUE); }, 0, 2000,
       "wglRealizeLayerPalette"},
      {"proc address with no context",
       [&] {
         // No context is current on the test thread here, so the lookup returns null with code 6.
         return ClearErrors(), reinterpret_cast<uintptr_t>(DrvGetProcAddress("glLockArraysVLX"));
       },
       0, 6, "wglGetProcAddress"},
      {"version 1", [&] { return ClearErrors(), DrvValidateVersion(1); }, 1, 0, ""},
      {"version 2", [&] { return ClearErrors(), DrvValidateVersion(2); }, 0, 0, ""},
      {"swap a memory DC", [&] { return ClearErrors(), DrvSwapBuffers(memoryDC_); }, 0, 0, ""},
      {"swap a window nobody draws to",
       [&] { return ClearErrors(), DrvSwapBuffers(windowDC_); }, 0, 0, ""},
      {"swap layers", [&] { return ClearErrors(), DrvSwapLayerBuffers(memoryDC_, 1); }, 1, 0, ""},
  };
  for (const ErrorRow &row : rows) Check(row);
}

}  // namespace
}  // namespace wgl_test
