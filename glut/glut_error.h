// GLUT's two kinds of message, on standard error with the program's name:
// "GLUT: Warning in PROGRAM: ..." and "GLUT: Fatal Error in PROGRAM: ...",
// after which the program exits with status 1 (its frames already written).
#pragma once

void GlutWarning(const char *format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void GlutFatal(const char *format, ...) __attribute__((format(printf, 1, 2)));
