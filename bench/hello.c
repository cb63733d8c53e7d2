/* SPDX-License-Identifier: MIT */
/* The peer of the programs' start-up: a C hello world, linked as C programs usually are. */
#include <stdio.h>

int main(void) {
  puts("Hello, world");
  return 0;
}
