// SPDX-License-Identifier: MIT
// Running a built program as a user would, and capturing what it does.
#ifndef TESTS_SUPPORT_RUN_H
#define TESTS_SUPPORT_RUN_H

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct run_result {
  std::string out;
  std::string err;
  int status;  // the exit status, or 128 + the signal that ended the run
};

// The paths of the programs a file of lines "NAME<TAB>PATH..." lists (a build's
// programs.txt), by name.
std::map<std::string, std::string> program_paths(const std::string& list);

// Every program is started by the tests' launcher, tests/support/with_clock: with the clock
// stand-in when a clock is given, and under the emulator of a build for another machine.

// The words that start the program so, for a command of one's own.
std::vector<std::string> launcher_words(const std::string& path,
                                        std::optional<long long> clock = std::nullopt,
                                        const std::vector<std::string>& arguments = {});

// Runs the program with `input` as its standard input, both outputs redirected to files,
// and, when `clock` is given, the C library's clock fixed at that value.  A run that has
// not ended after `seconds` is killed.
run_result run_program(const std::string& path, const std::string& input,
                       std::optional<long long> clock = std::nullopt, int seconds = 20);

// Where standard output goes: a file (as run_program takes it), a full disk (/dev/full), a
// closed descriptor, or a pipe whose reader has gone.
enum class output_to { file, full_disk, closed, gone_reader };

// As run_program, with the program's arguments and its standard output where `where` says.
run_result run_program_to(output_to where, const std::string& path, const std::string& input,
                          const std::vector<std::string>& arguments = {},
                          std::optional<long long> clock = std::nullopt, int seconds = 20);

// A program running on a pseudo-terminal: its standard input, output and error are the
// terminal, as at a user's console.
class pty_session {
 public:
  // As a job, the program runs as a shell runs one: in a process group of its own in the
  // foreground of the terminal, below a parent of the same session that waits for it (so
  // that Ctrl-Z can stop it; the session leader itself cannot be stopped).
  explicit pty_session(const std::string& path, std::optional<long long> clock = std::nullopt,
                       const std::vector<std::string>& arguments = {}, bool as_job = false);
  ~pty_session();
  pty_session(const pty_session&) = delete;
  pty_session& operator=(const pty_session&) = delete;

  // Reads the terminal until everything it has shown ends with `text` (true), or until
  // `ms` milliseconds have passed (false).
  bool wait_for_tail(const std::string& text, int ms = 5000);
  // Reads the terminal until what it has shown contains `text`.
  bool wait_for(const std::string& text, int ms = 5000);
  // True when the program shows nothing more for `ms` milliseconds and is still running.
  bool waits(int ms = 300);
  // Types the bytes at the terminal.
  void type(const std::string& keys);
  // Sends a signal to the program.
  void signal(int number);
  // Hangs up the terminal: its other side is closed, as when a terminal window is closed.
  void hang_up();
  // True once the program is stopped (by Ctrl-Z from outside, say), within `ms`.
  bool stopped(int ms = 2000);
  // Waits for the end of the run and returns its status (128 + signal when killed by one),
  // or -1 when it has not ended after `ms` milliseconds.
  int wait_exit(int ms = 5000);
  // Everything the terminal has shown so far, with the terminal's "\r\n" line ends.
  const std::string& screen() const { return screen_; }
  // The terminal's settings as they are now.
  termios settings() const;
  // Sets the terminal's settings, as a shell does when it takes the terminal back.
  void set_settings(const termios& t);
  pid_t pid() const { return program_; }

 private:
  bool read_some(int ms);

  int master_ = -1;
  pid_t pid_ = -1;      // the process started on the terminal
  pid_t program_ = -1;  // the program: pid_, or the job below it
  int status_ = -1;
  std::string screen_;
};

// True when the two sets of terminal settings are the same.
bool same_settings(const termios& a, const termios& b);

// ---- A running process, as the system shows it ----------------------------------------

// Waits until the test holds, polling every 10 ms; false after `ms` milliseconds.
template <class Test>
bool within(int ms, Test test) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (test()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The state of the process: the letter after its parenthesised name in /proc/PID/stat ('S'
// asleep, 'T' stopped), or '\0' where that cannot be read.
char process_state(pid_t pid);

// The reads that the process has made so far (syscr in /proc/PID/io): a read in progress is
// counted when it returns.
long long reads_made(pid_t pid);

// Waits until the process waits in a read of its standard input (where its system call
// cannot be seen, until it sleeps) after at least `reads` reads; false after `ms`
// milliseconds.
bool waits_in_read(pid_t pid, long long reads = 0, int ms = 10000);

}  // namespace testing_support

#endif
