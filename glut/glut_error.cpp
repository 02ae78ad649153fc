/*
 * Writes warnings and fatal errors to standard error, prefixed with their kind and the program's
 * name. Standard output is flushed first, so earlier output comes before the message.
 */
#include "glut/glut_error.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "glut/glut_state.h"

namespace {

void Report(const char *kind, const char *format, va_list args) {
  fflush(stdout);
  fprintf(stderr, "GLUT: %s in %s: ", kind, Glut().programName.c_str());
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  fflush(stderr);
}

}  // namespace

void GlutWarning(const char *format, ...) {
  va_list args;
  va_start(args, format);
  Report("Warning", format, args);
  va_end(args);
}

void GlutFatal(const char *format, ...) {
  va_list args;
  va_start(args, format);
  Report("Fatal Error", format, args);
  va_end(args);
  exit(1);
}
