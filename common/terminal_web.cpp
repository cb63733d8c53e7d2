// SPDX-License-Identifier: MIT
// The platform under the console in a browser (and under node): the page's terminal takes
// the place of the system's.  Every call goes to the functions of terminal_web.js, which
// hold the terminal's line discipline; a read that has to wait gives the page back its
// event loop until a key comes (the run is suspended and resumed by Asyncify).
#include <cmath>
#include <cstdlib>
#include <cstring>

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

bool (*write_out)() = nullptr;

// From the first key read on, the page's terminal stays in raw mode while the program only
// prints between key reads, as the native terminal does: keys typed ahead are neither
// echoed nor lost, and reach the next key read.  A number read and the end of the run put
// the line discipline back first.
bool key_mode = false;

void leave_key_mode() {
  if (!key_mode) return;
  web_set_raw(0);
  key_mode = false;
}

void at_normal_end() {
  write_out();
  leave_key_mode();
}

}  // namespace

// The page has no signals: a Ctrl-C that ends a run there is the page's own doing, at a
// terminal, where standard output holds nothing.  Its writes do not fail.
void start_platform(const char*, bool (*write_out_held)()) {
  write_out = write_out_held;
  std::atexit(at_normal_end);
}

// The page's clock (its own seconds, or the ones that ?clock=N fixes, which the page has
// taken modulo 2^32 already), as a whole number of seconds; a clock beyond the 64-bit
// range counts as 0.
std::int64_t clock_seconds() {
  double seconds = std::floor(web_clock());
  if (!(seconds > -0x1p63 && seconds < 0x1p63)) return 0;
  return static_cast<std::int64_t>(seconds);
}

bool output_is_terminal() { return web_is_terminal(1) == 1; }
bool input_is_terminal() { return web_is_terminal(0) == 1; }

void write_output(const char* text, std::size_t length) { web_write(1, text, length); }

void write_error(const char* text) { web_write(2, text, std::strlen(text)); }

std::size_t read_input(char* buffer, std::size_t capacity) {
  leave_key_mode();
  return web_read_line(buffer, capacity);
}

void end_run(int status) {
  leave_key_mode();
  std::_Exit(status);
}

void end_by_waiting_signal() { std::_Exit(1); }  // no signal ever waits here

namespace {

// The bytes of the page's terminal in raw mode.
class page_bytes final : public key_bytes {
 public:
  int next(int wait_ms) override { return web_read_byte(wait_ms); }
};

page_bytes bytes;

}  // namespace

key read_terminal_key() {
  if (!key_mode) {
    web_set_raw(1);
    key_mode = true;
  }
  return decode_key(bytes);
}

}  // namespace common
