/* SPDX-License-Identifier: MIT */
/* A stand-in for the C library's clock, preloaded into a program under test: time()
   returns the number in the environment variable FAKE_CLOCK.  So does the calendar clock
   of clock_gettime, through which Wine reads this machine's clock for a Windows program
   (preloaded into the Wine process, see under_wine); every other clock is the real one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

static time_t fake_clock(void) {
  const char* text = getenv("FAKE_CLOCK");
  return text ? (time_t)strtoll(text, NULL, 10) : 0;
}

time_t time(time_t* t) {
  time_t now = fake_clock();
  if (t) *t = now;
  return now;
}

int clock_gettime(clockid_t id, struct timespec* ts) {
  static int (*real_clock_gettime)(clockid_t, struct timespec*);
  if (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE) {
    ts->tv_sec = fake_clock();
    ts->tv_nsec = 0;
    return 0;
  }
  if (!real_clock_gettime) real_clock_gettime = dlsym(RTLD_NEXT, "clock_gettime");
  return real_clock_gettime(id, ts);
}
