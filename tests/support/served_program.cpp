#include "tests/support/served_program.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

bool ServedProgramStart(const char *path, const std::vector<std::string> &environment,
                        ServedProgram *program, std::string *why) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return *why = "socketpair failed", false;
  // Everything the child needs is made before the fork.
  std::vector<char *> envp;
  for (const std::string &v : environment) envp.push_back(const_cast<char *>(v.c_str()));
  envp.push_back(nullptr);
  char serve[] = "--serve";
  char *argv[] = {const_cast<char *>(path), serve, nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(ends[1], 0);
    dup2(ends[1], 1);
    execve(path, argv, envp.data());
    _exit(127);
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return *why = "fork failed", false;
  }
  *program = {pid, ends[0]};
  return true;
}

bool ServedProgramWrite(const ServedProgram &program, const void *data, size_t size) {
  const char *p = static_cast<const char *>(data);
  while (size > 0) {
    const ssize_t n = send(program.socket, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n, size -= size_t(n);
  }
  return true;
}

bool ServedProgramRead(const ServedProgram &program, void *data, size_t size) {
  char *p = static_cast<char *>(data);
  while (size > 0) {
    const ssize_t n = read(program.socket, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n, size -= size_t(n);
  }
  return true;
}

void ServedProgramStop(ServedProgram *program) {
  if (program->socket >= 0) close(program->socket);
  int status;
  while (program->pid > 0 && waitpid(program->pid, &status, 0) < 0 && errno == EINTR) {
  }
  *program = ServedProgram{};
}

std::vector<std::string> ServedProgramEnvironment() {
  std::vector<std::string> vars;
  for (char **e = environ; *e; e++) vars.push_back(*e);
  return vars;
}
