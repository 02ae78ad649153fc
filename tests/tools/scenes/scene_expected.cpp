#include "tests/tools/scenes/scene_expected.h"

#include <string.h>

#include <map>
#include <sstream>

#include "platform/sis6326/sis6326.h"
#include "platform/sis6326/sis6326_compare.h"
#include "tests/support/served_program.h"

namespace {

// The two scene programs kept serving: each started at its first request,
// and both stopped once the tests are done, where a program that ends badly
// (its exit checks among it) still fails the test program.
struct Server {
  const char *path;
  bool softDriver;  // the loader opens the software-only device's library
  ServedProgram program;
  std::vector<std::string> environment;  // the running program's
  // Answers kept by request, all drawn in `environment`.
  std::map<std::string, std::vector<uint16_t>> kept;
};
Server gReference = {VLX_SCENE_REFERENCE_PATH, false, {}, {}, {}};
Server gSoft = {VLX_SCENE_FRAME_PATH, true, {}, {}, {}};

void StopServers() {
  for (Server *s : {&gReference, &gSoft}) ServedProgramFinish(&s->program, s->path);
}
[[maybe_unused]] const bool gStopsAtEnd = (ServedProgramsAtEnd(StopServers), true);

// Keeps the program to the environment a run started now would see, the
// driver named: one started in another is stopped, and the answers kept
// from it are forgotten. Called before each request.
void Follow(Server *s) {
  std::vector<std::string> vars;
  for (const std::string &v : ServedProgramEnvironment())
    if (!s->softDriver || v.rfind("VLX_GL_DRIVER=", 0) != 0) vars.push_back(v);
  if (s->softDriver) vars.push_back(std::string("VLX_GL_DRIVER=") + VLX_SOFT_DRIVER_PATH);
  if (vars == s->environment) return;
  ServedProgramFinish(&s->program, s->path);
  s->kept.clear();
  s->environment = std::move(vars);
}

// The answer to one line of arguments: `bytes` bytes into `out`; false with
// the reason in *why (the program tells its own on standard error).
bool Ask(Server *s, const std::string &request, void *out, size_t bytes, std::string *why) {
  const bool answered =
      (s->program.pid >= 0 || ServedProgramStart(s->path, s->environment, &s->program, why)) &&
      ServedProgramAsk(&s->program, request, out, bytes, why);
  if (!answered) *why = std::string(s->path) + " " + request + ": " + *why;
  return answered;
}

// One view at width x height from the reference program. The program draws
// a view alike whenever it is asked with the same arguments in the same
// environment: each view is drawn once and kept.
bool DrawView(const char *view, int32_t width, int32_t height, const SceneFrame &format,
              bool topDown, std::vector<uint16_t> *pixels, std::string *why) {
  std::ostringstream request;
  request << view << ' ' << width << ' ' << height << ' ' << format.depthBits << ' '
          << format.stencilBits << ' ' << (topDown ? 1 : 0);
  const std::string key = request.str();
  Follow(&gReference);
  const auto kept = gReference.kept.find(key);
  if (kept != gReference.kept.end()) {
    *pixels = kept->second;
    return true;
  }
  pixels->assign(size_t(width) * size_t(height), 0);
  if (!Ask(&gReference, key, pixels->data(), pixels->size() * sizeof(uint16_t), why))
    return false;
  gReference.kept.emplace(key, *pixels);
  return true;
}

}  // namespace

uint16_t Rgb565FromArgb(uint32_t argb) {
  const uint32_t r = (argb >> 19) & 0x1F, g = (argb >> 10) & 0x3F, b = (argb >> 3) & 0x1F;
  return uint16_t(r << 11 | g << 5 | b);
}

std::vector<uint16_t> Rgb565FromArgb(const std::vector<uint32_t> &argb) {
  std::vector<uint16_t> pixels(argb.size());
  for (size_t i = 0; i < argb.size(); i++) pixels[i] = Rgb565FromArgb(argb[i]);
  return pixels;
}

bool DrawSceneReference(const SceneEntry &scene, int32_t width, int32_t height,
                        const SceneFrame &format, bool topDown, std::vector<uint16_t> *pixels,
                        std::string *why) {
  pixels->assign(size_t(width) * size_t(height), 0);
  // Bottom window first: each later one is on top.
  for (int32_t i = 0; i < scene.windowCount; i++) {
    const SceneRect r = ScenePlaceRect(scene.windows[i], width, height);
    std::vector<uint16_t> view;
    if (!DrawView(scene.windows[i].view, r.width, r.height, format, topDown, &view, why))
      return false;
    for (int32_t y = 0; y < r.height; y++)
      for (int32_t x = 0; x < r.width; x++)
        (*pixels)[size_t(r.y + y) * size_t(width) + size_t(r.x + x)] =
            view[size_t(y) * size_t(r.width) + size_t(x)];
  }
  return true;
}

bool DrawSceneThroughSoftDevice(const SceneEntry &scene, int32_t width, int32_t height,
                                std::vector<uint32_t> *argb, SceneFrame *frame, std::string *why) {
  std::ostringstream request;
  request << scene.name << ' ' << width << ' ' << height;
  int32_t bits[2] = {0, 0};
  *frame = SceneFrame{};
  argb->assign(size_t(width) * size_t(height), 0);
  // The answer: the two format words, the two strings, the pixels.
  std::vector<char> answer(sizeof bits + sizeof frame->vendor + sizeof frame->renderer +
                           argb->size() * sizeof(uint32_t));
  Follow(&gSoft);
  if (!Ask(&gSoft, request.str(), answer.data(), answer.size(), why)) return false;
  const char *at = answer.data();
  memcpy(bits, at, sizeof bits);
  at += sizeof bits;
  memcpy(frame->vendor, at, sizeof frame->vendor);
  at += sizeof frame->vendor;
  memcpy(frame->renderer, at, sizeof frame->renderer);
  at += sizeof frame->renderer;
  memcpy(argb->data(), at, argb->size() * sizeof(uint32_t));
  // Bytes from another process: each string is made to end within its field.
  frame->vendor[sizeof frame->vendor - 1] = 0;
  frame->renderer[sizeof frame->renderer - 1] = 0;
  frame->depthBits = bits[0];
  frame->stencilBits = bits[1];
  return true;
}

::testing::AssertionResult SameImage(const std::vector<uint16_t> &expected,
                                     const std::vector<uint16_t> &actual, int32_t width) {
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure()
           << "sizes differ: " << expected.size() << " and " << actual.size();
  size_t differing = 0;
  std::ostringstream first;
  for (size_t i = 0; i < expected.size(); i++) {
    if (expected[i] == actual[i]) continue;
    if (differing++ < 8)
      first << " (" << i % size_t(width) << ", " << i / size_t(width) << "): 0x" << std::hex
            << expected[i] << " wanted, 0x" << actual[i] << std::dec;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ;" << first.str();
}

::testing::AssertionResult WithinChipTolerances(const std::vector<uint16_t> &software,
                                                const std::vector<uint16_t> &hardware,
                                                int32_t width) {
  if (software.size() != hardware.size() || width <= 0 || software.size() % size_t(width) != 0)
    return ::testing::AssertionFailure() << "frames of " << software.size() << " and "
                                         << hardware.size() << " pixels";
  const int height = int(software.size() / size_t(width));
  const SiS6326Frame hw{hardware.data(), width, height, width * 2, 0x11};
  const SiS6326Frame sw{software.data(), width, height, width * 2, 0x11};
  SiS6326Comparison c;
  const bool ok = PlatformSiS6326Compare(&hw, &sw, nullptr, nullptr, &c);
  const size_t violations = PlatformSiS6326Violations(nullptr, 0);
  if (ok && violations == 0) return ::testing::AssertionSuccess();
  ::testing::AssertionResult r = ::testing::AssertionFailure();
  r << c.differing << " pixels differ, " << c.allowed[SIS6326_ALLOWED_COLOUR]
    << " within one unit, largest difference " << c.largestDifference << ", "
    << violations << " model violations";
  if (c.firstFailedX >= 0) r << ", first failing pixel (" << c.firstFailedX << ", " << c.firstFailedY << ")";
  return r;
}
