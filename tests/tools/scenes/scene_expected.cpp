#include "tests/tools/scenes/scene_expected.h"

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>

#include "platform/sis6326/sis6326.h"
#include "platform/sis6326/sis6326_compare.h"

namespace {

// A scene program started once with --serve (tests/tools/scenes/
// scene_serve.h) and asked for one drawing after another; it is stopped
// when the test process ends. Starting it under the emulator costs more
// than most drawings.
class Server {
 public:
  Server(const char *program, const char *driver) : program_(program), driver_(driver) {}
  ~Server() { Stop(); }

  // The answer to one line of arguments: `bytes` bytes into `out`; false
  // with the reason in *why (the program tells its own on standard error).
  bool Ask(const std::string &request, void *out, size_t bytes, std::string *why) {
    if (to_ == nullptr && !Start(why)) return false;
    int32_t status = -1;
    if (fprintf(to_, "%s\n", request.c_str()) < 0 || fflush(to_) != 0 ||
        fread(&status, sizeof status, 1, from_) != 1) {
      Stop();
      return *why = program_ + " " + request + ": the program stopped answering", false;
    }
    if (status != 0)
      return *why = program_ + " " + request + ": exit status " + std::to_string(status), false;
    const size_t read = fread(out, 1, bytes, from_);
    if (read != bytes) {
      Stop();
      return *why = program_ + " " + request + ": " + std::to_string(read) + " of " +
                    std::to_string(bytes) + " bytes",
             false;
    }
    return true;
  }

 private:
  bool Start(std::string *why) {
    int in[2], back[2];
    if (pipe(in) != 0) return *why = "no pipe for " + program_, false;
    if (pipe(back) != 0) {
      close(in[0]), close(in[1]);
      return *why = "no pipe for " + program_, false;
    }
    // The child sees this process's environment, with the driver library
    // named when one is given.
    std::vector<std::string> settings;
    for (char **e = environ; *e != nullptr; ++e)
      if (driver_.empty() || strncmp(*e, "VLX_GL_DRIVER=", 14) != 0) settings.push_back(*e);
    if (!driver_.empty()) settings.push_back("VLX_GL_DRIVER=" + driver_);
    std::vector<char *> envp;
    for (std::string &e : settings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string serve = "--serve";
    char *argv[] = {program_.data(), serve.data(), nullptr};
    // A program that stopped must not take this process with it when the
    // next request is written; its own writes keep the default.
    signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, back[1], 1);
    for (int fd : {in[0], in[1], back[0], back[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    const int spawned =
        posix_spawn(&pid_, program_.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(in[0]);
    close(back[1]);
    if (spawned != 0) {
      close(in[1]), close(back[0]);
      pid_ = 0;
      return *why = "cannot start " + program_, false;
    }
    to_ = fdopen(in[1], "w");
    from_ = fdopen(back[0], "r");
    if (to_ == nullptr || from_ == nullptr) {
      if (to_ == nullptr) close(in[1]);
      if (from_ == nullptr) close(back[0]);
      Stop();
      return *why = "no streams for " + program_, false;
    }
    return true;
  }

  // Closing its input ends the program's loop.
  void Stop() {
    if (to_ != nullptr) fclose(to_);
    if (from_ != nullptr) fclose(from_);
    to_ = from_ = nullptr;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  std::string program_, driver_;
  pid_t pid_ = 0;
  FILE *to_ = nullptr, *from_ = nullptr;
};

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
  static Server reference(VLX_SCENE_REFERENCE_PATH, "");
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
  static Server soft(VLX_SCENE_FRAME_PATH, VLX_SOFT_DRIVER_PATH);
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
