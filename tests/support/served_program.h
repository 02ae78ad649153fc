// A helper program kept running with --serve: a test writes it one request
// after another and reads each answer, instead of starting the program for
// every drawing, which under the emulator costs more than the drawing.
// Requests and answers travel over one socket that is the program's
// standard input and output; its standard error is the test's.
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

// Writes or reads `size` bytes whole; false once the program is gone (a
// write to a program that ended raises no signal).
bool ServedProgramWrite(const ServedProgram &program, const void *data, size_t size);
bool ServedProgramRead(const ServedProgram &program, void *data, size_t size);

// Closes the socket, which ends the program's loop, and waits for it.
void ServedProgramStop(ServedProgram *program);

// This process's environment, each entry as "NAME=value".
std::vector<std::string> ServedProgramEnvironment();
