// SPDX-License-Identifier: MIT
#include "common/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <type_traits>

#include "common/held_output.h"

namespace common {

namespace {

// ---- The run ----------------------------------------------------------------------------

const char* program_name = "";

// The signal that is ending the run, or 0.  Once it is set no write waits any more, so
// that writing out what is held can never hold the end of the run up.
volatile sig_atomic_t ending_signal = 0;

// The first write to standard output that failed for another reason than a reader that has
// gone; and whether standard output was a terminal at the start.
constinit write_failure failed_write;
bool output_was_terminal = false;

// ---- Standard output and error ----------------------------------------------------------

// True when a write to `fd` would not wait.
bool ready_for_writing(int fd) {
  pollfd p{fd, POLLOUT, 0};
  return poll(&p, 1, 0) == 1;
}

// Writes all of the bytes; returns 0, or the error of the write that failed.  While a
// signal ends the run, what cannot be written at once is given up.
int write_all(int fd, const char* text, std::size_t length) {
  while (length > 0) {
    if (ending_signal != 0 && !ready_for_writing(fd)) return 0;
    ssize_t n = write(fd, text, length);
    if (n > 0) {
      text += n;
      length -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, ending_signal != 0 ? 0 : -1);
    } else if (!(n < 0 && errno == EINTR)) {
      return n < 0 ? errno : EIO;
    }
  }
  return 0;
}

// Writes the bytes to standard output.  A reader that has gone is no failure: a pipe whose
// reader has gone (EPIPE), as a pipe into head expects, or a terminal that has hung up
// (EIO).  The run goes on quietly.
void write_to_output(const char* text, std::size_t length) {
  int error = write_all(STDOUT_FILENO, text, length);
  bool reader_gone = error == EPIPE || (error == EIO && output_was_terminal);
  if (error != 0 && !reader_gone) failed_write.record(error);
}

// What standard output holds, and the output call in progress, from begin_output to
// end_output, with whether a signal that ends the run came meanwhile: the signal waits for
// the end of the call, so that what is written out is whole, neither torn nor written
// twice.
constinit held_output held;
volatile sig_atomic_t in_output_call = 0;
volatile sig_atomic_t signal_waits = 0;

void set_in_output_call(sig_atomic_t value) {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  in_output_call = value;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace

std::int64_t clock_seconds() { return std::time(nullptr); }

bool output_is_terminal() { return output_was_terminal; }
// Standard input is asked once: a key read from redirected input, ten thousand of them in a
// long ptrain run, then costs no system call to tell.
bool input_is_terminal() {
  static const bool terminal = isatty(STDIN_FILENO) == 1;
  return terminal;
}

void begin_output() { set_in_output_call(1); }

char* output_room() { return held.room(); }

void output_added(char* end) { held.added(end, write_to_output); }

void write_out() { held.write_out(write_to_output); }

void write_error(const char* text) { write_all(STDERR_FILENO, text, std::strlen(text)); }

namespace {

// ---- Key mode of the terminal -----------------------------------------------------------
//
// From enter_key_mode on, the terminal stays in raw mode while the program only prints
// between key reads: no echo, no line editing, no signal keys (Ctrl-C is the key 3, Ctrl-Z
// the key 26), no flow control (Ctrl-S is a key), and Enter as CR (13).  So keys typed or
// pasted ahead are neither echoed nor lost, and reach the next key read.  The output
// settings are not touched, so that output looks the same in both modes.  A number read
// (leave_key_mode), the end of the run, a stop and a signal that ends the run put the
// terminal's own settings back first.  Switching uses TCSANOW, never TCSAFLUSH, so that
// keys typed ahead survive it; bytes are read one at a time, so that nothing typed after a
// key is taken from the line input of the number reads.
//
// The terminal's settings are the foreground job's: a run continued in the background
// (bg, or kill -CONT from outside) touches nothing, and switches to raw mode again when it
// is brought to the foreground; the settings it puts back are never ones it read while in
// the background.  A terminal that is not the run's controlling one (setsid) has no
// foreground job, and the run may use it at any time.

volatile sig_atomic_t key_mode = 0;
volatile sig_atomic_t settings_saved = 0;  // settings_before holds the terminal's own
termios settings_before;                   // what the key mode puts back
termios settings_raw;                      // what it sets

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

// True when the run may change the terminal's settings: its process group is the
// terminal's foreground job, or the terminal is not the run's controlling terminal.
bool in_foreground() {
  pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground < 0 || foreground == getpgrp();
}

// The one pair that saves and puts back the terminal's settings, in the key mode and in
// the foreground only.  The first saves the settings as they are now, unless they are
// still the raw ones it set, and switches to raw mode from them; the second puts the saved
// ones back.
void save_settings_and_go_raw() {
  termios now;
  if (!key_mode || !in_foreground() || tcgetattr(STDIN_FILENO, &now) != 0) return;
  if (settings_saved && same_settings(now, settings_raw)) return;
  settings_before = now;
  settings_raw = raw_settings(now);
  settings_saved = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &settings_raw);
}

void put_settings_back() {
  if (key_mode && settings_saved && in_foreground())
    tcsetattr(STDIN_FILENO, TCSANOW, &settings_before);
}

// ---- Signals ----------------------------------------------------------------------------
//
// For the whole run, handlers keep the terminal from being left raw and keep what the run
// wrote:
// - a signal whose default action ends the process writes out what standard output holds,
//   puts the terminal's settings back and ends the run by that same signal.  Landing in the
//   middle of an output call, it waits for the end of that call, so that what is written
//   out is whole; a fault of the processor (SIGSEGV and its kind) cannot wait and ends the
//   run at once;
// - SIGTSTP (kill -TSTP from outside) puts the settings back and stops the run; when the
//   stop returns (continued, or discarded by the kernel for an orphaned process group) it
//   switches to raw mode again, in the foreground;
// - SIGCONT, also after a stop that could not be caught (SIGSTOP), switches to raw mode
//   again from the settings as the shell left them, in the foreground.
// Every handler runs with all of these signals blocked, and the key mode blocks them while
// it switches: no handler can interrupt another, or see the settings half switched.  A
// signal ignored at the start (as under nohup) stays ignored; SIGPIPE is ignored.

// Calls `f` with each signal whose default action ends the process, the real-time ones
// among them.
template <class F>
void for_each_ending_signal(F f) {
  constexpr int listed[] = {
      SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGUSR1,
      SIGUSR2,   SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS, SIGIO,  SIGXFSZ,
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

// The signals of a fault at an instruction, or of abort(): the run cannot go on to the end
// of an output call after them.
bool cannot_wait(int number) {
  return number == SIGSEGV || number == SIGBUS || number == SIGILL || number == SIGFPE ||
         number == SIGTRAP || number == SIGSYS || number == SIGABRT;
}

// Every signal that the run handles, made once, when the handlers are installed.
const sigset_t& handled_set() {
  static const sigset_t set = [] {
    sigset_t s;
    sigemptyset(&s);
    for_each_ending_signal([&](int number) { sigaddset(&s, number); });
    sigaddset(&s, SIGTSTP);
    sigaddset(&s, SIGCONT);
    return s;
  }();
  return set;
}

// Calls `f` with every handled signal blocked.
template <class F>
void with_signals_blocked(F f) {
  sigset_t mask_before;
  sigprocmask(SIG_BLOCK, &handled_set(), &mask_before);
  f();
  sigprocmask(SIG_SETMASK, &mask_before, nullptr);
}

void set_blocked(int how, int number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, number);
  sigprocmask(how, &set, nullptr);
}

// Ends the run by the signal, with the terminal's settings back: from its handler, or at
// the end of the output call that it waited for.
[[noreturn]] void end_by_signal(int number) {
  put_settings_back();
  signal(number, SIG_DFL);
  set_blocked(SIG_UNBLOCK, number);
  raise(number);
  _exit(128 + number);
}

// The actions found at the start of the run.  Where a run-time (a sanitizer's) had set a
// handler for a fault that the processor raises, that handler gets such a fault after the
// terminal is put back, and reports it.
struct sigaction runtime_action[NSIG];

// A signal whose default action ends the process.
extern "C" void at_ending_signal(int number, siginfo_t* info, void* context) {
  ending_signal = number;
  bool raised_by_processor = info != nullptr && info->si_code > 0 && cannot_wait(number);
  if (raised_by_processor && runtime_action[number].sa_flags & SA_SIGINFO) {
    put_settings_back();
    runtime_action[number].sa_sigaction(number, info, context);
    end_by_signal(number);
  }
  if (in_output_call) {
    signal_waits = 1;  // the call ends the run at its end (end_output)
    if (!cannot_wait(number)) return;
  } else {
    in_output_call = 1;
    write_out();
  }
  end_by_signal(number);
}

struct sigaction stop_action;

// SIGTSTP: the settings are put back while the run is stopped.  The SIGCONT that continues
// the run is held until this handler returns.
extern "C" void at_stop_signal(int) {
  int saved_errno = errno;
  put_settings_back();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);                     // held: this handler blocks it
  set_blocked(SIG_UNBLOCK, SIGTSTP);  // stopped here until continued, if stopped at all
  set_blocked(SIG_BLOCK, SIGTSTP);
  sigaction(SIGTSTP, &stop_action, nullptr);
  save_settings_and_go_raw();
  errno = saved_errno;
}

extern "C" void at_continue_signal(int) {
  int saved_errno = errno;
  save_settings_and_go_raw();
  errno = saved_errno;
}

// Each handler is installed by one call that also gives the action found, while every
// handled signal is blocked; one found ignored is put back at once, and a signal of it that
// came meanwhile is discarded with it, so that a signal the run was started with ignored
// stays ignored.
void install_handlers() {
  struct sigaction action = {};
  action.sa_mask = handled_set();
  auto install = [&](int number, auto handler) {
    if constexpr (std::is_same_v<decltype(handler), void (*)(int)>) {
      action.sa_flags = 0;
      action.sa_handler = handler;
    } else {
      action.sa_flags = SA_SIGINFO;
      action.sa_sigaction = handler;
    }
    struct sigaction& found = runtime_action[number];
    if (sigaction(number, &action, &found) != 0) return;
    if (found.sa_handler == SIG_IGN) sigaction(number, &found, nullptr);
    if (number == SIGTSTP) stop_action = action;
  };
  with_signals_blocked([&] {
    for_each_ending_signal([&](int number) { install(number, at_ending_signal); });
    install(SIGTSTP, at_stop_signal);
    install(SIGCONT, at_continue_signal);
  });
}

// At every end of the run that no signal brings, main's return or end_run: what standard
// output holds written out (a signal meanwhile ends the run there), the terminal's own
// settings back, and a failed write reported, which turns a status of 0 into 1.
void at_end(int status) {
  if (finish_run(status, failed_write, program_name, leave_key_mode)) _exit(1);
}

}  // namespace

void start_platform(const char* program) {
  // A write to a pipe whose reader has gone must fail quietly, not end the run.
  signal(SIGPIPE, SIG_IGN);
  program_name = program;
  output_was_terminal = isatty(STDOUT_FILENO) == 1;
  install_handlers();
  on_exit([](int status, void*) { at_end(status); }, nullptr);
}

void end_run(int status) {
  at_end(status);
  _exit(status);
}

void end_output() {
  if (output_was_terminal) write_out();
  set_in_output_call(0);
  if (signal_waits) {
    set_in_output_call(1);
    write_out();
    sigprocmask(SIG_BLOCK, &handled_set(), nullptr);
    end_by_signal(ending_signal);
  }
}

// ---- Standard input ---------------------------------------------------------------------

namespace {

// True when the terminal of standard input has hung up: closing a terminal window hands
// the run's read nothing (or EIO) at once, and the SIGHUP that the exiting shell passes on
// comes later.  Ctrl-D on a live terminal hands it nothing too, but the terminal reports
// no hang-up.
bool terminal_hung_up(int read_error) {
  if (read_error != 0) return read_error == EIO;
  pollfd p{STDIN_FILENO, 0, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) != 0;
}

// Reads once into the buffer, waiting for at least one byte; 0 at the end of input.  At a
// terminal that has hung up the run ends as at SIGHUP, from its handler: what standard
// output holds is written out and nothing is added.  A run started with SIGHUP ignored
// (as under nohup) reads the hang-up as the end of input.
std::size_t read_some(char* buffer, std::size_t capacity) {
  for (;;) {
    ssize_t n = read(STDIN_FILENO, buffer, capacity);
    if (n > 0) return static_cast<std::size_t>(n);
    int error = n < 0 ? errno : 0;
    if (error == EINTR) continue;
    if (error == EAGAIN) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      poll(&p, 1, -1);
      continue;
    }
    if (input_is_terminal() && terminal_hung_up(error)) raise(SIGHUP);
    return 0;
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
// either kind, a number read or a key read, finds it.  (After the key mode, the terminal
// hands over everything pending as one "line", pasted keys and all.)  A line cut short by
// Ctrl-D ends where the terminal's queue ends.
std::size_t read_input(char* buffer, std::size_t capacity) {
  if (!input_is_terminal()) return read_some(buffer, capacity);
  std::size_t length = read_some(buffer, 1);
  while (length > 0 && length < capacity && buffer[length - 1] != '\n' && input_ready()) {
    if (read_some(buffer + length, 1) == 0) break;
    length++;
  }
  return length;
}

// ---- Key reads on the terminal ------------------------------------------------------------

void enter_key_mode() {
  with_signals_blocked([] {
    key_mode = 1;
    save_settings_and_go_raw();  // also when brought back to the foreground meanwhile
  });
}

void leave_key_mode() {
  if (!key_mode) return;
  with_signals_blocked([] {
    put_settings_back();
    key_mode = 0;
  });
}

int read_key_byte(int wait_ms) {
  for (;;) {
    unsigned char b;
    if (!in_foreground()) {
      // In the background the terminal is the shell's: reading it stops the run (SIGTTIN),
      // as any program that reads its terminal in the background is stopped, until fg
      // continues it in the foreground, which switches to raw mode again.  (fg brings a job
      // that runs in the background back without a SIGCONT; a stopped one gets one.)
      ssize_t n = read(STDIN_FILENO, &b, 1);
      if (n == 1) return b;
      if (n < 0 && errno == EINTR) continue;
      return key_bytes::gone;  // SIGTTIN ignored, or the process group orphaned
    }
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&p, 1, wait_ms);
    if (ready < 0 && errno == EINTR) continue;  // after Ctrl-Z and fg, for instance
    if (ready < 0) return key_bytes::gone;
    if (ready == 0) return key_bytes::none;
    ssize_t n = read(STDIN_FILENO, &b, 1);
    if (n == 1) return b;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return key_bytes::gone;  // end of file or an error: the terminal hung up
  }
}

}  // namespace common
