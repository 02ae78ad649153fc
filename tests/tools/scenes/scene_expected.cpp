#include "tests/tools/scenes/scene_expected.h"

#include <string.h>

#include <map>
#include <sstream>
#include <utility>

#include "platform/sis6326/sis6326.h"
#include "platform/sis6326/sis6326_compare.h"
#include "tests/support/served_program.h"

namespace {

// A scene program kept serving (tests/tools/scenes/scene_serve.h), started
// at its first request and stopped when the test process ends.
class Server {
 public:
  Server(const char *path, std::vector<std::string> environment)
      : path_(path), environment_(std::move(environment)) {}
  ~Server() { ServedProgramStop(&program_); }

  // The answer to one line of arguments: `bytes` bytes into `out`; false
  // with the reason in *why (the program tells its own on standard error).
  bool Ask(const std::string &request, void *out, size_t bytes, std::string *why) {
    const std::string what = path_ + " " + request;
    if (program_.pid < 0 && !ServedProgramStart(path_.c_str(), environment_, &program_, why))
      return *why = what + ": " + *why, false;
    const std::string line = request + "\n";
    int32_t status = -1;
    if (!ServedProgramWrite(program_, line.data(), line.size()) ||
        !ServedProgramRead(program_, &status, sizeof status)) {
      ServedProgramStop(&program_);
      return *why = what + ": the program ended without an answer", false;
    }
    if (status != 0) return *why = what + ": exit status " + std::to_string(status), false;
    if (!ServedProgramRead(program_, out, bytes)) {
      ServedProgramStop(&program_);
      return *why = what + ": the answer ended short", false;
    }
    return true;
  }

 private:
  std::string path_;
  std::vector<std::string> environment_;
  ServedProgram program_;
};

// This process's environment with the driver library named.
std::vector<std::string> WithDriver(const char *library) {
  std::vector<std::string> vars;
  for (const std::string &v : ServedProgramEnvironment())
    if (v.rfind("VLX_GL_DRIVER=", 0) != 0) vars.push_back(v);
  vars.push_back(std::string("VLX_GL_DRIVER=") + library);
  return vars;
}

// One view at width x height from the reference program. The program draws
// a view alike whenever it is asked with the same arguments: each view is
// drawn once a test process and kept.
bool DrawView(const char *view, int32_t width, int32_t height, const SceneFrame &format,
              bool topDown, std::vector<uint16_t> *pixels, std::string *why) {
  std::ostringstream request;
  request << view << ' ' << width << ' ' << height << ' ' << format.depthBits << ' '
          << format.stencilBits << ' ' << (topDown ? 1 : 0);
  const std::string key = request.str();
  static std::map<std::string, std::vector<uint16_t>> drawn;
  const auto kept = drawn.find(key);
  if (kept != drawn.end()) {
    *pixels = kept->second;
    return true;
  }
  static Server reference(VLX_SCENE_REFERENCE_PATH, ServedProgramEnvironment());
  pixels->assign(size_t(width) * size_t(height), 0);
  if (!reference.Ask(key, pixels->data(), pixels->size() * sizeof(uint16_t), why)) return false;
  drawn.emplace(key, *pixels);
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
  static Server soft(VLX_SCENE_FRAME_PATH, WithDriver(VLX_SOFT_DRIVER_PATH));
  std::ostringstream request;
  request << scene.name << ' ' << width << ' ' << height;
  int32_t bits[2] = {0, 0};
  *frame = SceneFrame{};
  argb->assign(size_t(width) * size_t(height), 0);
  // The answer: the two format words, the two strings, the pixels.
  std::vector<char> answer(sizeof bits + sizeof frame->vendor + sizeof frame->renderer +
                           argb->size() * sizeof(uint32_t));
  if (!soft.Ask(request.str(), answer.data(), answer.size(), why)) return false;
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
