// Writes one byte past a 64-byte block from the platform's global heap; on
// the guard heap the write faults and is reported, then the handler here
// says so and ends the program normally.
#include <signal.h>
#include <unistd.h>

#include "platform/kernel.h"

namespace {

void OnFault(int) {
  const char text[] = "probe caught its fault\n";
  (void)!write(2, text, sizeof text - 1);
  _exit(0);
}

}  // namespace

int main() {
  signal(SIGSEGV, OnFault);
  volatile unsigned char *block = static_cast<unsigned char *>(GlobalAlloc(GMEM_FIXED, 64));
  block[64] = 1;
  const char text[] = "the write past the block went unnoticed\n";
  (void)!write(2, text, sizeof text - 1);
  return 1;
}
