/* SPDX-License-Identifier: MIT */
/* A stand-in for the C library's clock, preloaded into a program under test: time()
   returns the number in the environment variable FAKE_CLOCK. */
#include <stdlib.h>
#include <time.h>

time_t time(time_t* t) {
  const char* text = getenv("FAKE_CLOCK");
  time_t now = text ? (time_t)strtoll(text, NULL, 10) : 0;
  if (t) *t = now;
  return now;
}
