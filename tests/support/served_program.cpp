/*
 * Starts a helper program whose standard input and output are both one end of a Unix socket pair,
 * then trades one-line requests for fixed-size answers over the other end. Each answer is a header
 * of two 32-bit words, the status then the byte count, followed by that many bytes. Any mismatch
 * or short read stops the program, and its wait status is added to the reason. Stopping closes the
 * socket first, so the program's read loop ends before the wait. AtEnd lets a test have a stop
 * routine run after all tests, while a failure still counts.
 */
#include "tests/support/served_program.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A wait status that waitpid without WUNTRACED never gives (it reads as a
// stopped program): the program was reaped by some other wait.
constexpr int kStatusUnknown = 0xFFFF;

// MSG_NOSIGNAL makes a send to a program that has gone return false rather than raise a SIGPIPE
// that would end the test program.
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

// A read of 0 bytes means the program closed its end, so a short answer returns false instead of
// waiting.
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

// How a stopped program ended, for a message.
std::string Ending(int status) {
  // Checked first, so that kStatusUnknown never falls through to the raw wait status.
  if (status == kStatusUnknown) return "no wait status (reaped elsewhere)";
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  return "wait status " + std::to_string(status);
}

class AtEnd : public ::testing::Environment {
 public:
  explicit AtEnd(void (*stop)()) : stop_(stop) {}
  void TearDown() override { stop_(); }

 private:
  void (*stop_)();
};

}  // namespace

bool ServedProgramStart(const char *path, const std::vector<std::string> &environment,
                        ServedProgram *program, std::string *why) {
  int ends[2];
  // Close-on-exec keeps the parent's end out of the child; the child's copies on descriptors 0 and
  // 1 lose the flag through dup2.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return *why = "socketpair failed", false;
  // Everything the child needs is made before the fork.
  std::vector<char *> envp;
  for (const std::string &v : environment) envp.push_back(const_cast<char *>(v.c_str()));
  envp.push_back(nullptr);
  char serve[] = "--serve";
  char *argv[] = {const_cast<char *>(path), serve, nullptr};
  // Only fcntl, dup2, execve and _exit run in the child, so nothing is allocated between fork and
  // exec.
  const pid_t pid = fork();
  if (pid == 0) {
    // dup2 onto the descriptor itself keeps its close-on-exec flag.
    for (int fd : {0, 1}) {
      if (ends[1] == fd)
        fcntl(fd, F_SETFD, 0);
      else
        dup2(ends[1], fd);
    }
    execve(path, argv, envp.data());
    // The parent sees a failed execve only as no answer to its first request.
    _exit(127);
  }
  // With the child's end closed here, the parent's reads see end of file once the program exits.
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return *why = "fork failed", false;
  }
  *program = {pid, ends[0]};
  return true;
}

bool ServedProgramAsk(ServedProgram *program, const std::string &request, void *out,
                      size_t bytes, std::string *why) {
  // The program reads a request a line at a time.
  if (request.find('\n') != std::string::npos)
    return *why = "a request of more than one line", false;
  const std::string line = request + "\n";
  int32_t header[2] = {-1, 0};  // the status, the answer's bytes
  const bool answered = WriteAll(program->socket, line.data(), line.size()) &&
                        ReadAll(program->socket, header, sizeof header);
  // For example, a header of {0, 12} when 16 bytes are wanted skips the read and fails with "12
  // bytes where 16 were wanted".
  if (answered && header[0] == 0 && uint32_t(header[1]) == bytes &&
      ReadAll(program->socket, out, bytes))
    return true;
  if (!answered)
    *why = "the program ended without an answer";
  else if (header[0] != 0)
    *why = "exit status " + std::to_string(header[0]);
  else if (uint32_t(header[1]) != bytes)
    *why = std::to_string(uint32_t(header[1])) + " bytes where " + std::to_string(bytes) +
           " were wanted";
  else
    *why = "the answer ended short";
  *why += " (then " + Ending(ServedProgramStop(program)) + ")";
  return false;
}

int ServedProgramStop(ServedProgram *program) {
  if (program->socket >= 0) close(program->socket);
  int status = 0;
  if (program->pid > 0) {
    pid_t waited;
    // The wait is retried only on EINTR; any other failure leaves waited at -1, which reads as
    // unknown.
    while ((waited = waitpid(program->pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // Reaped elsewhere: how it ended is unknown, which must not pass as clean.
    if (waited != program->pid) status = kStatusUnknown;
  }
  *program = ServedProgram{};
  return status;
}

void ServedProgramFinish(ServedProgram *program, const std::string &name) {
  // A pid of -1 means the program never started or was already stopped by a failed Ask, which
  // reported that failure itself.
  if (program->pid < 0) return;
  const int status = ServedProgramStop(program);
  if (status != 0) ADD_FAILURE() << name << " ended badly after serving: " << Ending(status);
}

// gtest takes ownership of the environment and deletes it.
void ServedProgramsAtEnd(void (*stop)()) {
  ::testing::AddGlobalTestEnvironment(new AtEnd(stop));
}

std::vector<std::string> ServedProgramEnvironment() {
  std::vector<std::string> vars;
  // The strings are copied, so later changes to this process's environment do not reach the list.
  for (char **e = environ; *e; e++) vars.push_back(*e);
  return vars;
}
