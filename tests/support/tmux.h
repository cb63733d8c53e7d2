// SPDX-License-Identifier: MIT
// A terminal window as a user has one, for the tests that must see the screen itself: a
// window of tmux, on a server of the test's own.
#ifndef TESTS_SUPPORT_TMUX_H
#define TESTS_SUPPORT_TMUX_H

#include <string>
#include <vector>

namespace testing_support {

// A tmux window on a private server (a socket in a folder of its own), which the end of
// the test kills.
class tmux_window {
 public:
  // Whether tmux is installed.
  static bool available();

  // Runs the command's words, as they are (no shell reads them), in a window of `columns`
  // by `rows` cells.  When the command ends, its window stays, to be read.
  explicit tmux_window(const std::vector<std::string>& command, int columns = 200, int rows = 40);
  ~tmux_window();
  tmux_window(const tmux_window&) = delete;
  tmux_window& operator=(const tmux_window&) = delete;

  // Types the text, character for character.
  void type(const std::string& text);
  // Presses a key by its tmux name: "Enter", "C-d".
  void press(const std::string& key);
  // The lines of the screen as it shows them, without the blanks at their ends.
  std::vector<std::string> screen() const;
  // Waits until the screen has a line that begins with `text`; false after `ms`.
  bool wait_for_line(const std::string& text, int ms = 10000) const;
  // Closes the window: its terminal hangs up, as when a user closes a terminal window.
  void close();

 private:
  std::string tmux(const std::vector<std::string>& arguments) const;

  std::string folder_;
  std::string socket_;
};

// The words as one command line for a shell, each quoted.
std::string shell_words(const std::vector<std::string>& words);

}  // namespace testing_support

#endif
