// SPDX-License-Identifier: MIT
// The odd ends of a dialogue at a terminal window, in tmux as a user meets them: the window
// closed at a number read, Ctrl-D typed there, and the note on arguments that a program
// ignores.
//
// Closing a window hangs its terminal up: the shell in it exits and passes SIGHUP on to the
// program, but the program's read of the terminal returns at once, before that signal.
// The run ends as at SIGHUP all the same: what it printed is kept (standard output, here a
// file, holds exactly the prompts before the read), nothing is added, no fault message
// comes, and the run ends by the signal.  Ctrl-D at the same read is the end of input, as
// the "end of input" row of the bad-input table has it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../assign/networks.h"
#include "../ptrain/dialogue.h"
#include "../sigmoid/dialogue.h"
#include "../slopetab/dialogue.h"
#include "../xornet/dialogue.h"
#include "built_programs.h"
#include "run.h"
#include "tmux.h"
#include "transcript.h"

namespace {

using testing_support::divide_by_zero;
using testing_support::domain;
using testing_support::launcher_words;
using testing_support::reads_made;
using testing_support::shell_words;
using testing_support::tmux_window;
using testing_support::waits_in_read;
using testing_support::within;

std::string file_text(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The whole lines of report_end's file ("started PID", then how the command ended) once
// there are `count` of them, or as many as there are after `ms` milliseconds.
std::vector<std::string> report_lines(const std::string& path, std::size_t count, int ms) {
  std::vector<std::string> lines;
  within(ms, [&] {
    lines.clear();
    std::string text = file_text(path);
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(text.substr(at, end - at));
    return lines.size() >= count;
  });
  return lines;
}

// ---- A number read at a window that is closed, or where Ctrl-D is typed -----------------

// A shell of a user's window, started as a terminal emulator starts it, with a prompt of
// its own and no history file, and what the command line typed in it begins with.
struct window_shell {
  std::vector<std::string> words;
  std::string first = "";
};

const window_shell bash = {
    {"env", "PS1=ready$ ", "HISTFILE=", "bash", "--norc", "--noprofile", "-i"}};
const window_shell dash = {{"env", "PS1=ready$ ", "dash", "-i"}};
// bash with a trap of its own for SIGHUP passes none on to the run, whose read alone meets
// the hang-up: the run cannot end by a SIGHUP that happens to come before the read returns.
const window_shell bash_keeping_sighup = {bash.words, "trap : HUP; "};

enum class act { close_window, ctrl_d };

struct number_read_end {
  const char* name;
  const char* program;
  const window_shell* shell;
  std::string typed;  // the lines answered before the read, each typed and Entered
  act how;
  std::string out;       // what the file of standard output holds at the end
  std::string err;       // standard error, a file too
  std::string ended_by;  // as report_end tells it: "signal 1" (SIGHUP), "exit 1"
  friend void PrintTo(const number_read_end& e, std::ostream* os) { *os << e.name; }
};

class NumberReadAtAWindow : public testing::TestWithParam<number_read_end> {};

TEST_P(NumberReadAtAWindow, Ends) {
  if (!tmux_window::available()) GTEST_SKIP() << "tmux is not installed";
  const number_read_end& e = GetParam();
  static const auto paths = built_programs();
  std::string files = testing::TempDir() + "number_read_at_a_window_" + e.name;
  std::string out = files + ".out", err = files + ".err", report = files + ".report";
  for (const std::string& f : {out, err, report}) std::remove(f.c_str());

  tmux_window window(e.shell->words);
  ASSERT_TRUE(window.wait_for_line("ready$")) << "the shell shows no prompt";
  std::vector<std::string> command = {REPORT_END_PATH, report};
  for (const std::string& w : launcher_words(paths.at(e.program), 1)) command.push_back(w);
  window.type(e.shell->first + shell_words(command) + " > " + out + " 2> " + err);
  window.press("Enter");
  std::vector<std::string> started = report_lines(report, 1, 10000);
  ASSERT_GE(started.size(), 1u) << "the program did not start";
  pid_t pid = std::stoi(started[0].substr(std::string("started ").size()));
  ASSERT_TRUE(waits_in_read(pid)) << "the program does not wait at its first read";
  if (!e.typed.empty()) {
    // The read takes the line a byte at a time: the answer's bytes, then the line end.
    long long reads = reads_made(pid) + static_cast<long long>(e.typed.size()) + 1;
    window.type(e.typed);
    window.press("Enter");
    ASSERT_TRUE(waits_in_read(pid, reads)) << "the program does not wait at its next read";
  }
  if (e.how == act::close_window)
    window.close();
  else
    window.press("C-d");

  std::vector<std::string> lines = report_lines(report, 2, 10000);
  ASSERT_GE(lines.size(), 2u) << "the run did not end";
  EXPECT_EQ(lines[1], e.ended_by);
  EXPECT_EQ(file_text(out), e.out);
  EXPECT_EQ(file_text(err), e.err);
  for (const std::string& f : {out, err, report}) std::remove(f.c_str());
}

namespace slopetab = slopetab_dialogue;
namespace xornet = xornet_dialogue;

INSTANTIATE_TEST_SUITE_P(
    Shells, NumberReadAtAWindow,
    testing::Values(
        // The window closed at the step's read: the question alone, not the echo of a step
        // of 0 nor the fault stop that 0 / 0 would bring.
        number_read_end{"slopetab_closed_in_bash", "slopetab", &bash, "", act::close_window,
                        slopetab::question, "", "signal 1"},
        number_read_end{"slopetab_closed_in_dash", "slopetab", &dash, "", act::close_window,
                        slopetab::question, "", "signal 1"},
        number_read_end{"slopetab_closed_in_bash_keeping_sighup", "slopetab", &bash_keeping_sighup,
                        "", act::close_window, slopetab::question, "", "signal 1"},
        // Closed at the count, after the factor 2: not the start weights of a run of no pass.
        number_read_end{"xornet_closed_in_bash", "xornet", &bash, "2", act::close_window,
                        xornet::prompts, "", "signal 1"},
        number_read_end{"xornet_closed_in_bash_keeping_sighup", "xornet", &bash_keeping_sighup, "2",
                        act::close_window, xornet::prompts, "", "signal 1"},
        // Closed at the first cost: not the Divide by 0 of a matrix of zeros.
        number_read_end{"gradenet_closed_in_bash", "gradenet", &bash, "", act::close_window,
                        networks::prompts(1), "", "signal 1"},
        number_read_end{"gradenet_closed_in_bash_keeping_sighup", "gradenet", &bash_keeping_sighup,
                        "", act::close_window, networks::prompts(1), "", "signal 1"},
        // Ctrl-D at the same reads: the end of input, as the bad-input table has it.
        number_read_end{"slopetab_ctrl_d_in_bash", "slopetab", &bash, "", act::ctrl_d,
                        slopetab::question + slopetab::echo("0.0000"), domain, "exit 1"},
        number_read_end{"xornet_ctrl_d_in_bash", "xornet", &bash, "2", act::ctrl_d,
                        xornet::prompts + xornet::start_weights, "", "exit 0"},
        number_read_end{"gradenet_ctrl_d_in_dash", "gradenet", &dash, "", act::ctrl_d,
                        networks::prompts(4), divide_by_zero, "exit 1"}),
    testing_support::case_name);

// ---- The note on arguments ---------------------------------------------------------------

// A program given the answers as arguments, as a student may try, notes each of them on
// standard error.  At a window where standard output and error are the same terminal, the
// notes stand above the first prompt in every program: in the four that clear the screen
// first they come just after the clearing, which would wipe them at once.
struct first_screen {
  const char* program;
  std::string first_line;  // the first line of the program's own, as the screen shows it
  friend void PrintTo(const first_screen& f, std::ostream* os) { *os << f.program; }
};

class NoteOnArguments : public testing::TestWithParam<first_screen> {};

TEST_P(NoteOnArguments, StandsAboveTheFirstPrompt) {
  if (!tmux_window::available()) GTEST_SKIP() << "tmux is not installed";
  const first_screen& f = GetParam();
  static const auto paths = built_programs();
  const std::vector<std::string> answers = {"1", "1", "1.5"};
  tmux_window window(launcher_words(paths.at(f.program), std::nullopt, answers));
  ASSERT_TRUE(window.wait_for_line(f.first_line)) << "no first prompt";
  std::vector<std::string> expected;
  for (const std::string& a : answers)
    expected.push_back(std::string(f.program) + ": ignoring '" + a +
                       "': the answers are read from standard input, as in " + f.program +
                       " < answers.txt");
  expected.push_back(f.first_line);
  std::vector<std::string> screen = window.screen();
  screen.resize(expected.size());
  EXPECT_EQ(screen, expected);
}

// The first line of each dialogue up to the first read, without the blank at its end.
std::string first_line(const std::string& dialogue) {
  std::string line = dialogue.substr(0, dialogue.find_first_of("\n"));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, NoteOnArguments,
    testing::Values(
        // The four that clear the screen first.
        first_screen{"tlunit", "Please enter weight 1:"},
        first_screen{"ptrain", "Type in the correct response for these inputs 0 0:"},
        first_screen{"sigmoid", first_line(sigmoid_dialogue::prompts)},
        first_screen{"slopetab", slopetab::question},
        // The five that do not: the notes stay where they are, before the first line.
        first_screen{"xornet", first_line(xornet::prompts)},
        first_screen{"annealnet", first_line(networks::dialogue)},
        first_screen{"stepnet", first_line(networks::dialogue)},
        first_screen{"gradenet", first_line(networks::dialogue)},
        first_screen{"recallnet", "Type in the patterns like this:"}),
    [](const testing::TestParamInfo<first_screen>& info) { return info.param.program; });

}  // namespace
