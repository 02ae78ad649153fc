// A helper program kept running with --serve (tests/support/serve_loop.h):
// a test asks it for one drawing after another instead of starting it for
// each, which under the emulator costs more than the drawing. Requests and
// answers travel over one socket that is the program's standard input and
// output; its standard error is the test's.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ServedProgram {
  pid_t pid = -1;
  int socket = -1;
};

// Starts `path --serve` with exactly the environment given ("NAME=value"
// entries); false with the reason in *why.
bool ServedProgramStart(const char *path, const std::vector<std::string> &environment,
                        ServedProgram *program, std::string *why);

// One request, the words a single run takes as arguments, and its answer:
// exactly `bytes` bytes into `out`. False with the reason in *why; the
// program is then stopped, as what it would send next is not to be trusted,
// and the next request must start another.
bool ServedProgramAsk(ServedProgram *program, const std::string &request, void *out,
                      size_t bytes, std::string *why);

// Closes the socket, which ends the program's loop, and waits for it: its
// wait status, 0 when none was running, or a non-zero status when another
// wait took the program's ending first.
int ServedProgramStop(ServedProgram *program);

// Stops the program and fails the running test, or the test program when
// its tests are done, unless the program exited cleanly: what it checks as
// it ends (the page-guard heap's blocks among them) counts as it did when a
// run drew one picture.
void ServedProgramFinish(ServedProgram *program, const std::string &name);

// Has `stop` run once the test program's tests are done, where a failure
// still fails the program.
void ServedProgramsAtEnd(void (*stop)());

// This process's environment, each entry as "NAME=value".
std::vector<std::string> ServedProgramEnvironment();
