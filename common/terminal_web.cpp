// SPDX-License-Identifier: MIT
// The platform under the console in a browser (and under node): the page's terminal takes
// the place of the system's.  Every call goes to the functions of terminal_web.js, which
// hold the terminal's line discipline; a read that has to wait gives the page back its
// event loop until a key comes (the run is suspended and resumed by Asyncify).
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/held_output.h"
#include "common/terminal.h"

extern "C" {
int web_is_terminal(int fd);
void web_write(int fd, const char* text, std::size_t length);
std::size_t web_read_line(char* buffer, std::size_t capacity);
void web_set_raw(int on);
int web_read_byte(int wait_ms);
double web_clock();
}

namespace common {

namespace {

// Whether standard output is the page's terminal, found at the start of the run.
bool output_was_terminal = false;

constinit held_output held;

void write_to_output(const char* text, std::size_t length) { web_write(1, text, length); }

// From enter_key_mode on, the page's terminal stays in raw mode while the program only
// prints between key reads, as the native terminal does: keys typed ahead are neither
// echoed nor lost, and reach the next key read.  A number read and the end of the run put
// the line discipline back first.
bool key_mode = false;

// At every end of the run: what standard output holds written out, the line discipline
// back.
void at_end() {
  write_out();
  leave_key_mode();
}

}  // namespace

// The page has no signals: a Ctrl-C that ends a run there is the page's own doing, at a
// terminal, where standard output holds nothing.  Its writes do not fail, and no output
// call is ever interrupted.
void start_platform(const char*) {
  output_was_terminal = web_is_terminal(1) == 1;
  std::atexit(at_end);
}

void end_run(int status) {
  at_end();
  std::_Exit(status);
}

// The page's clock (its own seconds, or the ones that ?clock=N fixes, which the page has
// taken modulo 2^32 already), as a whole number of seconds; a clock beyond the 64-bit
// range counts as 0.
std::int64_t clock_seconds() {
  double seconds = std::floor(web_clock());
  if (!(seconds > -0x1p63 && seconds < 0x1p63)) return 0;
  return static_cast<std::int64_t>(seconds);
}

bool output_is_terminal() { return output_was_terminal; }

void begin_output() {}

char* output_room() { return held.room(); }

void output_added(char* end) { held.added(end, write_to_output); }

void write_out() { held.write_out(write_to_output); }

void end_output() {
  if (output_was_terminal) write_out();
}

void write_error(const char* text) { web_write(2, text, std::strlen(text)); }

bool input_is_terminal() { return web_is_terminal(0) == 1; }

std::size_t read_input(char* buffer, std::size_t capacity) {
  return web_read_line(buffer, capacity);
}

void enter_key_mode() {
  if (key_mode) return;
  web_set_raw(1);
  key_mode = true;
}

void leave_key_mode() {
  if (!key_mode) return;
  web_set_raw(0);
  key_mode = false;
}

int read_key_byte(int wait_ms) { return web_read_byte(wait_ms); }

}  // namespace common
