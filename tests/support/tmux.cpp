// SPDX-License-Identifier: MIT
#include "tmux.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "run.h"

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
    // execvp takes pointers to non-const char but leaves the strings alone; they point into
    // `words`, which lives until the exec replaces the process.
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when the exec fails; _exit skips the exit handlers and stdio buffers copied
    // from the test process.
    _exit(127);
  }
  // The reader's own copy of the write end has to go first, or read would never report the end of
  // the output.
  close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(ends[0]);
  // Waiting comes after the reading: a child blocked on a full pipe would never end.
  waitpid(pid, nullptr, 0);
  return text;
}

}  // namespace

bool tmux_window::available() { return system("tmux -V > /dev/null 2>&1") == 0; }

tmux_window::tmux_window(const std::vector<std::string>& command, int columns, int rows) {
  // An array, since mkdtemp writes the chosen name over the X's.
  char folder[] = "/tmp/tmux_window_XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = folder;
  socket_ = folder_ + "/socket";
  // A window whose command has ended stays, so that its last screen can be read.
  std::ofstream(folder_ + "/tmux.conf") << "set -g remain-on-exit on\n";
  // With -d the session starts detached, so the test needs no terminal of its own.
  std::vector<std::string> words = {"new-session",           "-d", "-x",
                                    std::to_string(columns), "-y", std::to_string(rows)};
  words.insert(words.end(), command.begin(), command.end());
  tmux(words);
}

tmux_window::~tmux_window() {
  tmux({"kill-server"});
  // rmdir takes only an empty folder, so the socket and the configuration go before it.
  unlink(socket_.c_str());
  unlink((folder_ + "/tmux.conf").c_str());
  rmdir(folder_.c_str());
}

std::string tmux_window::tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> words = {"tmux", "-S", socket_, "-f", folder_ + "/tmux.conf"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return output_of(words);
}

// With -l a text such as "Enter" is typed as five letters, not pressed as a key.
void tmux_window::type(const std::string& text) { tmux({"send-keys", "-l", text}); }

void tmux_window::press(const std::string& key) { tmux({"send-keys", key}); }

std::vector<std::string> tmux_window::screen() const {
  std::istringstream text(tmux({"capture-pane", "-p"}));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

bool tmux_window::wait_for_line(const std::string& text, int ms) const {
  // Each poll captures the screen afresh through a new tmux process.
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
    // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
    // reopens them: it's becomes 'it'\''s'. An empty word becomes ''.
    for (char c : w) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

}  // namespace testing_support
