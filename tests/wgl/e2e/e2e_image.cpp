/*
 * Produces reference images and compares rendered images against them. RequestFor copies a pixel
 * format, viewport and window origin into a ReferenceRequest. DrawReference sends the request's
 * fields as one text line to a reference program kept running for each environment, all under
 * gServersLock, and receives width*height 32-bit pixels back. NativeFromArgb packs read-back ARGB
 * into the format's layout, and ColorMask picks the bits that count. SameImage counts differing
 * pixels outside the skipped rectangles, optionally allowing one unit per component, and reports
 * the first eight.
 */
#include "tests/wgl/e2e/e2e_image.h"

#include <mutex>
#include <sstream>

#include "tests/support/served_program.h"

namespace {

// Keeps the top bits of an 8-bit value; for example, 0xFF with 5 bits at shift 11 gives 0x1F << 11
// = 0xF800. A component of zero bits gives 0.
uint32_t Component(uint32_t value8, int bits, int shift) {
  if (bits <= 0) return 0;
  return (value8 >> (8 - bits)) << shift;
}

// Right and bottom edges are exclusive.
bool Skipped(const std::vector<RECT> &skipped, int x, int y) {
  for (const RECT &r : skipped)
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return true;
  return false;
}

}  // namespace

ReferenceRequest RequestFor(const PIXELFORMATDESCRIPTOR &pfd, int width, int height,
                            int viewportWidth, int viewportHeight, int originX, int originY,
                            bool yInverted, bool dither) {
  ReferenceRequest r;
  r.width = width, r.height = height;
  r.viewportWidth = viewportWidth, r.viewportHeight = viewportHeight;
  r.originX = originX, r.originY = originY;
  r.colorBits = pfd.cColorBits;
  r.redBits = pfd.cRedBits, r.redShift = pfd.cRedShift;
  r.greenBits = pfd.cGreenBits, r.greenShift = pfd.cGreenShift;
  r.blueBits = pfd.cBlueBits, r.blueShift = pfd.cBlueShift;
  r.alphaBits = pfd.cAlphaBits, r.alphaShift = pfd.cAlphaShift;
  r.accumRedBits = pfd.cAccumRedBits, r.accumGreenBits = pfd.cAccumGreenBits;
  r.accumBlueBits = pfd.cAccumBlueBits, r.accumAlphaBits = pfd.cAccumAlphaBits;
  r.depthBits = pfd.cDepthBits;
  r.stencilBits = pfd.cStencilBits;
  r.doubleBuffer = (pfd.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0;
  r.yInverted = yInverted ? 1 : 0;
  r.dither = dither ? 1 : 0;
  return r;
}

namespace {

// A reference program kept serving, one for each environment it was asked
// to draw in: the environment (the driver's switches among it) is read as
// the program starts.
struct ReferenceServer {
  // The key: each environment variable followed by a newline, compared as a whole.
  std::string environment;
  ServedProgram program;
};

// The process's environment, with the generic path's switch when asked.
std::vector<std::string> Environment(bool generic) {
  std::vector<std::string> vars = ServedProgramEnvironment();
  if (generic) vars.push_back("__GL_DISABLE_FASTPATH=1");
  return vars;
}

// Guards gServers. DrawReference holds it for the whole request, and ServerFor, which does not
// lock, is only called under it.
std::mutex gServersLock;
std::vector<ReferenceServer> gServers;

// Stops the server; one that ends badly fails the test or the program.
void Finish(ReferenceServer *s) {
  ServedProgramFinish(&s->program, std::string("the reference program ") + VLX_E2E_REFERENCE_PATH);
}

void StopServers() {
  std::lock_guard<std::mutex> hold(gServersLock);
  for (ReferenceServer &s : gServers) Finish(&s);
  gServers.clear();
}
// Registers StopServers through ServedProgramsAtEnd during static initialisation; the comma
// expression gives the flag its value.
[[maybe_unused]] const bool gStopsAtEnd = (ServedProgramsAtEnd(StopServers), true);

// The server for the environment, started when there is none; null with the
// reason in *why when it cannot be started.
ReferenceServer *ServerFor(bool generic, std::string *why) {
  const std::vector<std::string> vars = Environment(generic);
  std::string key;
  for (const std::string &v : vars) key += v + '\n';
  // The returned pointer into gServers stays valid only until the vector is next changed, so
  // callers use it while still holding the lock.
  for (ReferenceServer &s : gServers)
    if (s.environment == key) return &s;
  // A few environments at a time; the oldest goes.
  if (gServers.size() >= 4) {
    Finish(&gServers.front());
    gServers.erase(gServers.begin());
  }
  ServedProgram program;
  if (!ServedProgramStart(VLX_E2E_REFERENCE_PATH, vars, &program, why)) return nullptr;
  gServers.push_back({key, program});
  return &gServers.back();
}

}  // namespace

bool DrawReference(const ReferenceRequest &request, std::vector<uint32_t> *pixels,
                   std::string *why, bool generic) {
  std::lock_guard<std::mutex> hold(gServersLock);
  std::ostringstream line;
// Each request field is written followed by a space, in E2E_REFERENCE_FIELDS order, which fixes
// the line's field order.
#define E2E_REFERENCE_ARGUMENT(name) line << request.name << ' ';
  E2E_REFERENCE_FIELDS(E2E_REFERENCE_ARGUMENT)
#undef E2E_REFERENCE_ARGUMENT
  const std::string what = std::string(generic ? "__GL_DISABLE_FASTPATH=1 " : "") + "'" +
                           VLX_E2E_REFERENCE_PATH + "' " + line.str();
  ReferenceServer *server = ServerFor(generic, why);
  if (server == nullptr) return *why = what + ": " + *why, false;
  // Sized to width*height and zeroed before asking; the byte size is passed along.
  pixels->assign(size_t(request.width) * size_t(request.height), 0);
  if (ServedProgramAsk(&server->program, line.str(), pixels->data(),
                       pixels->size() * sizeof(uint32_t), why))
    return true;
  *why = what + ": " + *why;
  // Stopped after the fault: the next request starts another.
  gServers.erase(gServers.begin() + (server - gServers.data()));
  return false;
}

// Only red, green and blue fields; alpha differences never count.
uint32_t ColorMask(const PIXELFORMATDESCRIPTOR &pfd) {
  return ComponentMask(pfd.cRedBits, pfd.cRedShift) |
         ComponentMask(pfd.cGreenBits, pfd.cGreenShift) |
         ComponentMask(pfd.cBlueBits, pfd.cBlueShift);
}

// Alpha is dropped. For example, 0xFF8040 in 565 gives red 31 << 11, green 32 << 5 and blue 8,
// which is 0xFC08.
uint32_t NativeFromArgb(uint32_t argb, const PIXELFORMATDESCRIPTOR &pfd) {
  return Component((argb >> 16) & 0xFF, pfd.cRedBits, pfd.cRedShift) |
         Component((argb >> 8) & 0xFF, pfd.cGreenBits, pfd.cGreenShift) |
         Component(argb & 0xFF, pfd.cBlueBits, pfd.cBlueShift);
}

namespace {

// Each component field must differ by at most 1; for example, 5-bit red values 30 and 31 pass, but
// 29 and 31 fail.
bool WithinOneUnit(uint32_t a, uint32_t b, const PIXELFORMATDESCRIPTOR &pfd) {
  const struct {
    BYTE bits, shift;
  } components[] = {{pfd.cRedBits, pfd.cRedShift},
                    {pfd.cGreenBits, pfd.cGreenShift},
                    {pfd.cBlueBits, pfd.cBlueShift}};
  for (const auto &c : components) {
    const uint32_t max = (1u << c.bits) - 1;
    const int d = int((a >> c.shift) & max) - int((b >> c.shift) & max);
    if (d > 1 || d < -1) return false;
  }
  return true;
}

}  // namespace

::testing::AssertionResult SameImage(const std::vector<uint32_t> &expected,
                                     const std::vector<uint32_t> &actual, int width, int height,
                                     uint32_t mask, const std::vector<RECT> &skipped,
                                     const PIXELFORMATDESCRIPTOR *oneUnit) {
  const size_t pixels = size_t(width) * size_t(height);
  // A size mismatch fails before any pixel is compared.
  if (expected.size() != pixels || actual.size() != pixels)
    return ::testing::AssertionFailure() << "image sizes " << expected.size() << " and "
                                         << actual.size() << ", " << pixels << " wanted";
  size_t differing = 0;
  std::ostringstream first;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      if (Skipped(skipped, x, y)) continue;
      const size_t i = size_t(y) * size_t(width) + size_t(x);
      // Only bits inside the mask count.
      if (((expected[i] ^ actual[i]) & mask) == 0) continue;
      if (oneUnit && WithinOneUnit(expected[i], actual[i], *oneUnit)) continue;
      // Every difference is counted, but only the first eight are described.
      if (differing++ < 8)
        first << " (" << x << ", " << y << "): expected 0x" << std::hex << (expected[i] & mask)
              << " got 0x" << (actual[i] & mask) << std::dec << ";";
    }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " of " << pixels
                                       << " pixels differ (rows from the top):" << first.str();
}
