#include "tests/wgl/e2e/e2e_image.h"

#include <errno.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <sstream>

namespace {

uint32_t Component(uint32_t value8, int bits, int shift) {
  if (bits <= 0) return 0;
  return (value8 >> (8 - bits)) << shift;
}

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

// A reference program kept running, one for each environment it was asked
// to draw in: the environment (the driver's switches among it) is read as
// the program starts, and starting it costs more under the emulator than a
// drawing.
struct ReferenceServer {
  std::string environment;
  pid_t pid = -1;
  int socket = -1;
};

// The process's environment, with the generic path's switch when asked.
std::vector<std::string> Environment(bool generic) {
  std::vector<std::string> vars;
  for (char **e = environ; *e; e++) vars.push_back(*e);
  if (generic) vars.push_back("__GL_DISABLE_FASTPATH=1");
  return vars;
}

void Stop(ReferenceServer *s) {
  close(s->socket);
  int status;
  while (waitpid(s->pid, &status, 0) < 0 && errno == EINTR) {
  }
  s->pid = -1, s->socket = -1;
}

class ReferenceServers {
 public:
  ~ReferenceServers() {
    for (ReferenceServer &s : servers_) Stop(&s);
  }
  // The server for the environment, started when there is none; null with
  // the reason in *why when it cannot be started.
  ReferenceServer *For(bool generic, std::string *why) {
    const std::vector<std::string> vars = Environment(generic);
    std::string key;
    for (const std::string &v : vars) key += v + '\n';
    for (ReferenceServer &s : servers_)
      if (s.environment == key) return &s;
    // A few environments at a time; the oldest goes.
    if (servers_.size() >= 4) {
      Stop(&servers_.front());
      servers_.erase(servers_.begin());
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
      return *why = "socketpair failed", nullptr;
    // Everything the child needs is made before the fork.
    std::vector<char *> envp;
    for (const std::string &v : vars) envp.push_back(const_cast<char *>(v.c_str()));
    envp.push_back(nullptr);
    char serve[] = "--serve";
    char *argv[] = {const_cast<char *>(VLX_E2E_REFERENCE_PATH), serve, nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(ends[1], 0);
      dup2(ends[1], 1);
      execve(VLX_E2E_REFERENCE_PATH, argv, envp.data());
      _exit(127);
    }
    close(ends[1]);
    if (pid < 0) {
      close(ends[0]);
      return *why = "fork failed", nullptr;
    }
    servers_.push_back({key, pid, ends[0]});
    return &servers_.back();
  }
  void Drop(ReferenceServer *s) {
    Stop(s);
    servers_.erase(servers_.begin() + (s - servers_.data()));
  }

 private:
  std::vector<ReferenceServer> servers_;
};

bool WriteAll(int fd, const void *data, size_t size) {
  const char *p = static_cast<const char *>(data);
  while (size > 0) {
    const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n, size -= size_t(n);
  }
  return true;
}

bool ReadAll(int fd, void *data, size_t size) {
  char *p = static_cast<char *>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n, size -= size_t(n);
  }
  return true;
}

}  // namespace

bool DrawReference(const ReferenceRequest &request, std::vector<uint32_t> *pixels,
                   std::string *why, bool generic) {
  static std::mutex lock;
  static ReferenceServers servers;
  std::lock_guard<std::mutex> hold(lock);
  std::ostringstream line;
#define E2E_REFERENCE_ARGUMENT(name) line << request.name << ' ';
  E2E_REFERENCE_FIELDS(E2E_REFERENCE_ARGUMENT)
#undef E2E_REFERENCE_ARGUMENT
  line << '\n';
  const std::string what = std::string(generic ? "__GL_DISABLE_FASTPATH=1 " : "") + "'" +
                           VLX_E2E_REFERENCE_PATH + "' " + line.str();
  ReferenceServer *server = servers.For(generic, why);
  if (server == nullptr) return *why = what + ": " + *why, false;
  uint32_t header[2] = {};
  pixels->assign(size_t(request.width) * size_t(request.height), 0);
  const bool answered = WriteAll(server->socket, line.str().data(), line.str().size()) &&
                        ReadAll(server->socket, header, sizeof header);
  const bool whole = answered && header[0] == 0 && header[1] == pixels->size() &&
                     ReadAll(server->socket, pixels->data(), pixels->size() * sizeof(uint32_t));
  if (whole) return true;
  std::ostringstream text;
  text << what;
  if (!answered)
    text << ": the program ended without an answer";
  else
    text << ": exit status " << header[0] << ", " << header[1] << " of " << pixels->size()
         << " pixels";
  *why = text.str();
  // What it would send next is not to be trusted: the next request starts another.
  servers.Drop(server);
  return false;
}

uint32_t ColorMask(const PIXELFORMATDESCRIPTOR &pfd) {
  return ComponentMask(pfd.cRedBits, pfd.cRedShift) |
         ComponentMask(pfd.cGreenBits, pfd.cGreenShift) |
         ComponentMask(pfd.cBlueBits, pfd.cBlueShift);
}

uint32_t NativeFromArgb(uint32_t argb, const PIXELFORMATDESCRIPTOR &pfd) {
  return Component((argb >> 16) & 0xFF, pfd.cRedBits, pfd.cRedShift) |
         Component((argb >> 8) & 0xFF, pfd.cGreenBits, pfd.cGreenShift) |
         Component(argb & 0xFF, pfd.cBlueBits, pfd.cBlueShift);
}

namespace {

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
  if (expected.size() != pixels || actual.size() != pixels)
    return ::testing::AssertionFailure() << "image sizes " << expected.size() << " and "
                                         << actual.size() << ", " << pixels << " wanted";
  size_t differing = 0;
  std::ostringstream first;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      if (Skipped(skipped, x, y)) continue;
      const size_t i = size_t(y) * size_t(width) + size_t(x);
      if (((expected[i] ^ actual[i]) & mask) == 0) continue;
      if (oneUnit && WithinOneUnit(expected[i], actual[i], *oneUnit)) continue;
      if (differing++ < 8)
        first << " (" << x << ", " << y << "): expected 0x" << std::hex << (expected[i] & mask)
              << " got 0x" << (actual[i] & mask) << std::dec << ";";
    }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " of " << pixels
                                       << " pixels differ (rows from the top):" << first.str();
}
