// SPDX-License-Identifier: MIT
#include "run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "transcript.h"

namespace testing_support {

namespace {

// A program of another build that takes the place of the program at `path`, and the words
// of its emulator.  A build for another system whose tests cannot be built there (the
// build for Windows) runs these test programs with two variables in their environment:
// TESTED_PROGRAMS, a file of lines "NAME<TAB>PATH..." (a build's programs.txt), and
// TESTED_EMULATOR; a program whose file name is a NAME there is started from that PATH,
// under that emulator.
struct replacement {
  std::string path;
  std::string emulator;
};

std::optional<replacement> tested_instead_of(const std::string& path) {
  const char* list = std::getenv("TESTED_PROGRAMS");
  if (list == nullptr) return std::nullopt;
  std::map<std::string, std::string> tested = program_paths(list);
  auto listed = tested.find(path.substr(path.find_last_of('/') + 1));
  if (listed == tested.end()) return std::nullopt;
  const char* emulator = std::getenv("TESTED_EMULATOR");
  return replacement{listed->second, emulator != nullptr ? emulator : ""};
}

}  // namespace

std::map<std::string, std::string> program_paths(const std::string& list) {
  std::map<std::string, std::string> paths;
  std::ifstream lines(list);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name, path;
    if (std::getline(fields, name, '\t') && std::getline(fields, path, '\t')) paths[name] = path;
  }
  return paths;
}

// The tests' launcher (tests/support/with_clock) fixes the clock when one is given and runs
// a program built for another machine under its emulator.
std::vector<std::string> launcher_words(const std::string& path, std::optional<long long> clock,
                                        const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {WITH_CLOCK_PATH};
  if (clock) words.insert(words.end(), {"-c", std::to_string(*clock), "-s", FAKECLOCK_PATH});
  if (std::optional<replacement> tested = tested_instead_of(path)) {
    words.insert(words.end(), {"-e", tested->emulator, tested->path});
  } else {
#ifdef PROGRAM_EMULATOR
    words.insert(words.end(), {"-e", PROGRAM_EMULATOR});
#endif
    words.push_back(path);
  }
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

namespace {

int status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// Starts the program through the tests' launcher; returns only on failure.
void exec_program(const std::string& path, std::optional<long long> clock,
                  const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> words = launcher_words(path, clock, arguments);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

std::string read_file(int fd) {
  std::string text;
  char buffer[65536];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// Waits for the child for up to `ms` milliseconds; -1 when it is still running.
int wait_child(pid_t pid, int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int wait_status = 0;
    pid_t done = waitpid(pid, &wait_status, WNOHANG);
    if (done == pid) return status_of(wait_status);
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// In the child, before the program starts: its standard output where `where` says, `file`
// for output_to::file.
void redirect_output(output_to where, int file) {
  int ends[2];
  switch (where) {
    case output_to::file:
      dup2(file, STDOUT_FILENO);
      break;
    case output_to::full_disk: {
      int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
      if (full < 0) _exit(127);
      dup2(full, STDOUT_FILENO);
      break;
    }
    case output_to::closed:
      close(STDOUT_FILENO);
      break;
    case output_to::gone_reader:
      if (pipe2(ends, O_CLOEXEC) != 0) _exit(127);
      close(ends[0]);  // a reader that has gone
      dup2(ends[1], STDOUT_FILENO);
      break;
  }
}

}  // namespace

run_result run_program(const std::string& path, const std::string& input,
                       std::optional<long long> clock, int seconds) {
  return run_program_to(output_to::file, path, input, {}, clock, seconds);
}

run_result run_program_to(output_to where, const std::string& path, const std::string& input,
                          const std::vector<std::string>& arguments, std::optional<long long> clock,
                          int seconds) {
  int in = memfd_create("stdin", 0), out = memfd_create("stdout", 0),
      err = memfd_create("stderr", 0);
  if (in < 0 || out < 0 || err < 0) throw std::runtime_error("memfd_create failed");
  if (write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    throw std::runtime_error("could not write the input");
  lseek(in, 0, SEEK_SET);

  pid_t pid = fork();
  if (pid == 0) {
    dup2(in, STDIN_FILENO);
    redirect_output(where, out);
    dup2(err, STDERR_FILENO);
    signal(SIGPIPE, SIG_DFL);  // as a shell starts a program
    exec_program(path, clock, arguments);
  }
  int status = wait_child(pid, seconds * 1000);
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    status = -1;  // did not end in time
  }
  run_result result{read_file(out), read_file(err), status};
  close(in);
  close(out);
  close(err);
  return result;
}

namespace {

// The parent of a job: starts the program in its own process group in the foreground of
// the terminal, waits for it (through its stops) and ends as it ended.
[[noreturn]] void run_as_job(const std::string& path, std::optional<long long> clock,
                             const std::vector<std::string>& arguments, int report) {
  int go[2];
  if (pipe(go) != 0) _exit(127);
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    char byte;
    close(go[1]);
    if (read(go[0], &byte, 1) != 1) _exit(127);  // until it is in the foreground
    exec_program(path, clock, arguments);
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  if (write(report, &job, sizeof job) != sizeof job || write(go[1], "g", 1) != 1) _exit(127);
  for (;;) {
    int wait_status = 0;
    if (waitpid(job, &wait_status, WUNTRACED) != job) _exit(127);
    if (WIFEXITED(wait_status)) _exit(WEXITSTATUS(wait_status));
    if (WIFSIGNALED(wait_status)) {
      signal(WTERMSIG(wait_status), SIG_DFL);
      kill(getpid(), WTERMSIG(wait_status));
      _exit(128 + WTERMSIG(wait_status));
    }
  }
}

}  // namespace

pty_session::pty_session(const std::string& path, std::optional<long long> clock,
                         const std::vector<std::string>& arguments, bool as_job) {
  int report[2];
  if (pipe(report) != 0) throw std::runtime_error("pipe failed");
  pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    close(report[0]);
    if (as_job) run_as_job(path, clock, arguments, report[1]);
    exec_program(path, clock, arguments);
  }
  close(report[1]);
  program_ = pid_;
  if (as_job && read(report[0], &program_, sizeof program_) != sizeof program_)
    throw std::runtime_error("the job did not start");
  close(report[0]);
}

pty_session::~pty_session() {
  if (status_ == -1 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool pty_session::read_some(int ms) {
  if (master_ < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
  }
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  screen_.append(buffer, n);
  return true;
}

bool pty_session::wait_for_tail(const std::string& text, int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (screen_.size() >= text.size() &&
        screen_.compare(screen_.size() - text.size(), text.size(), text) == 0)
      return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (!read_some(static_cast<int>(left.count()))) return false;
  }
}

bool pty_session::wait_for(const std::string& text, int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (screen_.find(text) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return false;
  }
  return true;
}

bool pty_session::waits(int ms) {
  std::size_t before = screen_.size();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (!read_some(static_cast<int>(left.count()))) break;
  }
  int wait_status = 0;
  if (status_ == -1 && waitpid(pid_, &wait_status, WNOHANG) == pid_)
    status_ = status_of(wait_status);
  return screen_.size() == before && status_ == -1;
}

void pty_session::type(const std::string& keys) {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    throw std::runtime_error("could not type at the terminal");
}

void pty_session::signal(int number) { kill(program_, number); }

void pty_session::hang_up() {
  close(master_);
  master_ = -1;
}

bool pty_session::stopped(int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (process_state(program_) == 'T') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

int pty_session::wait_exit(int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (status_ != -1) return status_;
    while (read_some(0)) {
    }
    int wait_status = 0;
    if (waitpid(pid_, &wait_status, WNOHANG) == pid_) {
      while (read_some(50)) {
      }
      status_ = status_of(wait_status);
      return status_;
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
    read_some(5);
  }
}

termios pty_session::settings() const {
  // The two sides of a pseudo-terminal share their settings.
  termios t{};
  tcgetattr(master_, &t);
  return t;
}

void pty_session::set_settings(const termios& t) { tcsetattr(master_, TCSANOW, &t); }

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void expect_transcript(const char* program, const transcript& t) {
  run_result result = run_program(program, t.input, t.clock);
  EXPECT_EQ(result.out, t.out);
  EXPECT_EQ(result.err, t.err);
  EXPECT_EQ(result.status, t.status);
}

char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || line.compare(name_end, 2, ") ") != 0 ||
      name_end + 2 >= line.size())
    return '\0';
  return line[name_end + 2];
}

long long reads_made(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string name; io >> name;) {
    long long value = 0;
    io >> value;
    if (name == "syscr:") return value;
  }
  return -1;
}

bool waits_in_read(pid_t pid, long long reads, int ms) {
  return within(ms, [&] {
    if (reads_made(pid) < reads) return false;
    // The number of the system call that the process waits in, then its arguments, the
    // first of them the descriptor of a read ("running" while it runs).
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string descriptor;
    if (call >> number >> descriptor) return number == SYS_read && descriptor == "0x0";
    // Where that is not to be read (ptrace_scope), a process that sleeps.
    return process_state(pid) == 'S';
  });
}

}  // namespace testing_support
