#include "common/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

namespace common {

namespace {

// What a signal that ends the run writes out first.
void (*write_out_at_signal)() = nullptr;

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

void start_platform(void (*write_out)()) {
  // A write to a pipe whose reader has gone must fail quietly, not end the run.
  signal(SIGPIPE, SIG_IGN);
  write_out_at_signal = write_out;
}

std::int64_t clock_seconds() { return std::time(nullptr); }

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }
// Standard input is asked once: a key read from redirected input, ten thousand of them in a
// long ptrain run, then costs no system call to tell.
bool input_is_terminal() {
  static const bool terminal = isatty(STDIN_FILENO) == 1;
  return terminal;
}

void write_output(const char* text, std::size_t length) { write_all(STDOUT_FILENO, text, length); }

void write_error(const char* text) { write_all(STDERR_FILENO, text, std::strlen(text)); }

namespace {

// Reads once into the buffer, waiting for at least one byte; 0 at the end of input.
std::size_t read_some(char* buffer, std::size_t capacity) {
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

// True when standard input has a byte that can be read without waiting.
bool input_ready() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  while (poll(&p, 1, 0) < 0)
    if (errno != EINTR) return false;
  return (p.revents & POLLIN) != 0;
}

}  // namespace

// At a terminal the bytes are taken one at a time, up to and including the line end: what
// was typed or pasted after that line stays in the terminal's queue, where the next read of
// either kind, a number read or a key read, finds it.  (After a key read's raw mode, the
// terminal hands over everything pending as one "line", pasted keys and all.)  A line cut
// short by Ctrl-D ends where the terminal's queue ends.
std::size_t read_input(char* buffer, std::size_t capacity) {
  if (!input_is_terminal()) return read_some(buffer, capacity);
  std::size_t length = read_some(buffer, 1);
  while (length > 0 && length < capacity && buffer[length - 1] != '\n' && input_ready()) {
    if (read_some(buffer + length, 1) == 0) break;
    length++;
  }
  return length;
}

void end_run(int status) { _exit(status); }

// ---- Key reads on the terminal ---------------------------------------------------------
//
// The terminal is switched to raw mode only while a key read waits: no echo, no line
// editing, no signal keys (Ctrl-C is the key 3, Ctrl-Z the key 26), no flow control
// (Ctrl-S is a key), and Enter as CR (13).  Switching uses TCSANOW, never TCSAFLUSH, so
// that keys typed ahead survive it.  Bytes are read one at a time, so that nothing typed
// after the key is taken from the line input of the number reads.
//
// While a key read waits, signal handlers keep the terminal from being left raw:
// - a signal whose default action ends the process puts the settings back, writes out
//   standard output and ends the run by that same signal;
// - SIGTSTP (kill -TSTP from outside) puts the settings back and stops the run; after fg
//   the SIGCONT handler finds the settings as the shell left them, takes them as the
//   settings to put back, and switches to raw mode again;
// - SIGCONT after a stop that could not be caught (SIGSTOP) does the same, so that the key
//   read goes on unechoed and without Enter even where the shell reset the terminal.
// Every handler runs with all of these signals blocked, and the key read blocks them while
// it switches modes and installs or removes the handlers: no handler can interrupt another,
// or see the settings half switched.

namespace {

termios settings_before;  // what the key read puts back
termios settings_raw;     // what it set while it waits
volatile sig_atomic_t key_read_waiting = 0;

termios raw_settings(termios t) {
  t.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  t.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void put_settings_back() { tcsetattr(STDIN_FILENO, TCSANOW, &settings_before); }

// Takes the terminal's settings as they are now as the ones to put back, unless they are
// still the raw settings of this key read, and switches to raw mode from them.
void resume_raw_mode() {
  termios now;
  if (tcgetattr(STDIN_FILENO, &now) != 0 || same_settings(now, settings_raw)) return;
  settings_before = now;
  settings_raw = raw_settings(now);
  tcsetattr(STDIN_FILENO, TCSANOW, &settings_raw);
}

// Calls `f` with each signal whose default action ends the process, the real-time ones
// among them: a key read handles each of them, and SIGTSTP and SIGCONT besides.
template <class F>
void for_each_ending_signal(F f) {
  constexpr int listed[] = {
      SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGSEGV, SIGUSR1,
      SIGUSR2,   SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS, SIGIO,
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
#ifdef SIGPWR
      SIGPWR,
#endif
  };
  for (int number : listed) f(number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; number++) f(number);
}

// Every signal that a key read handles.
sigset_t handled_set() {
  sigset_t set;
  sigemptyset(&set);
  for_each_ending_signal([&](int number) { sigaddset(&set, number); });
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

void set_blocked(int how, int number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, number);
  sigprocmask(how, &set, nullptr);
}

// A signal that ends the run during a key read: put the terminal back, write out what
// standard output holds, and end by that same signal.
extern "C" void end_by_signal(int number) {
  if (key_read_waiting) put_settings_back();
  if (write_out_at_signal) write_out_at_signal();
  signal(number, SIG_DFL);
  set_blocked(SIG_UNBLOCK, number);
  raise(number);
  _exit(128 + number);
}

struct sigaction stop_action;

// SIGTSTP during a key read: the settings are put back while the run is stopped.  The
// SIGCONT that continues the run is held until this handler returns, and its handler then
// switches to raw mode again.
extern "C" void stop_by_signal(int) {
  int saved_errno = errno;
  if (key_read_waiting) put_settings_back();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);                     // held: this handler blocks it
  set_blocked(SIG_UNBLOCK, SIGTSTP);  // stopped here until continued
  set_blocked(SIG_BLOCK, SIGTSTP);
  sigaction(SIGTSTP, &stop_action, nullptr);
  errno = saved_errno;
}

extern "C" void continue_after_stop(int) {
  int saved_errno = errno;
  if (key_read_waiting) resume_raw_mode();
  errno = saved_errno;
}

// The actions that a key read's handlers replaced, by signal number.
struct sigaction previous_actions[NSIG];
bool replaced[NSIG];

// Installs the handlers for the time of one key read; a signal that the run was started
// with ignored (nohup, for instance) stays ignored, and so does SIGPIPE, which is not
// handled here.
void install_handlers() {
  struct sigaction action = {};
  action.sa_mask = handled_set();
  auto install = [&](int number, void (*handler)(int)) {
    struct sigaction& previous = previous_actions[number];
    if (sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    action.sa_handler = handler;
    if (number == SIGTSTP) stop_action = action;
    sigaction(number, &action, nullptr);
    replaced[number] = true;
  };
  for_each_ending_signal([&](int number) { install(number, end_by_signal); });
  install(SIGTSTP, stop_by_signal);
  install(SIGCONT, continue_after_stop);
}

void remove_handlers() {
  for (int number = 1; number < NSIG; number++) {
    if (replaced[number]) sigaction(number, &previous_actions[number], nullptr);
    replaced[number] = false;
  }
}

class terminal_bytes final : public key_bytes {
 public:
  int next(int wait_ms) override {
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
};

}  // namespace

key read_terminal_key() {
  sigset_t handled = handled_set(), mask_before;
  sigprocmask(SIG_BLOCK, &handled, &mask_before);
  if (tcgetattr(STDIN_FILENO, &settings_before) != 0) {  // no terminal left
    sigprocmask(SIG_SETMASK, &mask_before, nullptr);
    return {27};
  }
  install_handlers();
  settings_raw = raw_settings(settings_before);
  tcsetattr(STDIN_FILENO, TCSANOW, &settings_raw);
  key_read_waiting = 1;
  sigprocmask(SIG_SETMASK, &mask_before, nullptr);

  terminal_bytes bytes;
  key k = decode_key(bytes);

  // A signal that comes from here on is held until the handlers are gone, and then acts
  // as it would have without them, on a terminal already put back.
  sigprocmask(SIG_BLOCK, &handled, nullptr);
  key_read_waiting = 0;
  put_settings_back();
  remove_handlers();
  sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  return k;
}

}  // namespace common
