#include "common/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

#include "common/console.h"

namespace common {

namespace {

// A write to a pipe whose reader has gone must fail quietly, not end the run.
[[gnu::constructor]] void ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }

void write_all(int fd, const char* text, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n > 0) {
      text += n;
      length -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, -1);
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

}  // namespace

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }
bool input_is_terminal() { return isatty(STDIN_FILENO) == 1; }

void write_output(const char* text, std::size_t length) { write_all(STDOUT_FILENO, text, length); }

void write_error(const char* text) { write_all(STDERR_FILENO, text, std::strlen(text)); }

std::size_t read_input(char* buffer, std::size_t capacity) {
  for (;;) {
    ssize_t n = read(STDIN_FILENO, buffer, capacity);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EAGAIN) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      poll(&p, 1, -1);
    } else if (errno != EINTR) {
      return 0;
    }
  }
}

void end_run(int status) { _exit(status); }

// ---- Key reads on the terminal ---------------------------------------------------------
//
// The terminal is switched to raw mode only while a key read waits: no echo, no line
// editing, no signal keys (Ctrl-C is the key 3), no flow control (Ctrl-S is a key), and
// Enter as CR (13).  Switching uses TCSANOW, never TCSAFLUSH, so that keys typed ahead
// survive it.  Bytes are read one at a time, so that nothing typed after the key is taken
// from the line input of the number reads.

namespace {

termios settings_before;                 // what each key read puts back
volatile sig_atomic_t in_raw_mode = 0;   // true between switching to raw and back
int put_back_byte = -1;                  // a byte read ahead of its key

termios raw_settings(termios t) {
  t.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  t.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

void unblock(int number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// A signal that ends the run during a key read: put the terminal back, write out what
// standard output holds, and end by that same signal.
extern "C" void end_by_signal(int number) {
  if (in_raw_mode) tcsetattr(STDIN_FILENO, TCSANOW, &settings_before);
  flush_output();
  signal(number, SIG_DFL);
  unblock(number);
  raise(number);
  _exit(128 + number);
}

struct sigaction stop_action;

// Ctrl-Z from outside during a key read: the terminal is put back while the run is
// stopped; after fg the key read goes on in raw mode from the settings found then.
extern "C" void stop_by_signal(int) {
  int saved_errno = errno;
  tcsetattr(STDIN_FILENO, TCSANOW, &settings_before);
  signal(SIGTSTP, SIG_DFL);
  unblock(SIGTSTP);
  raise(SIGTSTP);  // stopped here until continued
  sigaction(SIGTSTP, &stop_action, nullptr);
  tcgetattr(STDIN_FILENO, &settings_before);
  termios raw = raw_settings(settings_before);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  errno = saved_errno;
}

constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction previous_actions[std::size(handled_signals)];

// Installs the handlers for the time of one key read; a signal that the run was started
// with ignored (nohup, for instance) stays ignored.
void install_handlers() {
  stop_action = {};
  stop_action.sa_handler = stop_by_signal;
  sigemptyset(&stop_action.sa_mask);
  struct sigaction end_action = {};
  end_action.sa_handler = end_by_signal;
  sigemptyset(&end_action.sa_mask);
  for (std::size_t i = 0; i < std::size(handled_signals); i++) {
    int number = handled_signals[i];
    sigaction(number, nullptr, &previous_actions[i]);
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(number, number == SIGTSTP ? &stop_action : &end_action, nullptr);
  }
}

void remove_handlers() {
  for (std::size_t i = 0; i < std::size(handled_signals); i++)
    sigaction(handled_signals[i], &previous_actions[i], nullptr);
}

class terminal_bytes final : public key_bytes {
 public:
  int next(int wait_ms) override {
    if (put_back_byte >= 0) {
      int b = put_back_byte;
      put_back_byte = -1;
      return b;
    }
    for (;;) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      int ready = poll(&p, 1, wait_ms);
      if (ready < 0 && errno == EINTR) continue;  // after Ctrl-Z and fg, for instance
      if (ready < 0) return gone;
      if (ready == 0) return none;
      unsigned char b;
      ssize_t n = read(STDIN_FILENO, &b, 1);
      if (n == 1) return b;
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return gone;  // end of file or an error: the terminal hung up
    }
  }

  void put_back(int byte) override { put_back_byte = byte; }
};

}  // namespace

key read_terminal_key() {
  if (tcgetattr(STDIN_FILENO, &settings_before) != 0) return {27};  // no terminal left
  install_handlers();
  in_raw_mode = 1;
  termios raw = raw_settings(settings_before);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  terminal_bytes bytes;
  key k = decode_key(bytes);
  tcsetattr(STDIN_FILENO, TCSANOW, &settings_before);
  in_raw_mode = 0;
  remove_handlers();
  return k;
}

}  // namespace common
