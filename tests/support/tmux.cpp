// SPDX-License-Identifier: MIT
#include "tmux.h"

#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

// Runs the words as a command and returns what it wrote on standard output.
std::string output_of(const std::vector<std::string>& words) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(ends[0]);
  waitpid(pid, nullptr, 0);
  return text;
}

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

}  // namespace

bool tmux_window::available() { return system("tmux -V > /dev/null 2>&1") == 0; }

tmux_window::tmux_window(const std::vector<std::string>& command, int columns, int rows) {
  char folder[] = "/tmp/tmux_window_XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = folder;
  socket_ = folder_ + "/socket";
  // A window whose command has ended stays, so that its last screen can be read.
  std::ofstream(folder_ + "/tmux.conf") << "set -g remain-on-exit on\n";
  std::vector<std::string> words = {"new-session",           "-d", "-x",
                                    std::to_string(columns), "-y", std::to_string(rows)};
  words.insert(words.end(), command.begin(), command.end());
  tmux(words);
}

tmux_window::~tmux_window() {
  tmux({"kill-server"});
  unlink(socket_.c_str());
  unlink((folder_ + "/tmux.conf").c_str());
  rmdir(folder_.c_str());
}

std::string tmux_window::tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> words = {"tmux", "-S", socket_, "-f", folder_ + "/tmux.conf"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return output_of(words);
}

void tmux_window::type(const std::string& text) { tmux({"send-keys", "-l", text}); }

void tmux_window::press(const std::string& key) { tmux({"send-keys", key}); }

std::vector<std::string> tmux_window::screen() const {
  std::istringstream text(tmux({"capture-pane", "-p"}));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

bool tmux_window::wait_for_line(const std::string& text, int ms) const {
  return within(ms, [&] {
    for (const std::string& line : screen())
      if (line.starts_with(text)) return true;
    return false;
  });
}

void tmux_window::close() { tmux({"kill-window"}); }

std::string shell_words(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) {
    if (!line.empty()) line += ' ';
    line += '\'';
    for (char c : w) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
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
  std::string proc = "/proc/" + std::to_string(pid);
  return within(ms, [&] {
    if (reads_made(pid) < reads) return false;
    // The number of the system call that the process waits in, then its arguments, the
    // first of them the descriptor of a read ("running" while it runs).
    std::ifstream call(proc + "/syscall");
    long number = -1;
    std::string descriptor;
    if (call >> number >> descriptor) return number == SYS_read && descriptor == "0x0";
    // Where that is not to be read (ptrace_scope), a process that sleeps: the state after
    // the parenthesised name in /proc/PID/stat.
    std::ifstream stat(proc + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t name_end = line.rfind(')');
    return name_end != std::string::npos && line.compare(name_end, 3, ") S") == 0;
  });
}

}  // namespace testing_support
