/* SPDX-License-Identifier: MIT */
/* The floor of a run's cost: the same bytes, built into the program, written to standard
   output from memory by plain 8 KiB write(2) calls.  No reading, no console layer, no C++
   run-time.  bench/run.sh builds one for each recorded output:

     cc -O2 -DBYTES_FILE='"recorded.out"' floor.c -o floor                                */
#include <unistd.h>

#ifndef BYTES_FILE
#error "BYTES_FILE names the file whose bytes are built in"
#endif

/* One line of the assembler a line: */
/* clang-format off */
__asm__(".section .rodata\n"
        ".balign 64\n"
        "bytes_start:\n"
        ".incbin \"" BYTES_FILE "\"\n"
        "bytes_end:\n"
        ".previous\n");
/* clang-format on */
extern const char bytes_start[] __asm__("bytes_start");
extern const char bytes_end[] __asm__("bytes_end");

int main(void) {
  const char* p = bytes_start;
  while (p < bytes_end) {
    size_t part = bytes_end - p < 8192 ? (size_t)(bytes_end - p) : 8192;
    ssize_t n = write(1, p, part);
    if (n <= 0) return 1;
    p += n;
  }
  return 0;
}
