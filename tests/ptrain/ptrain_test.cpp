// SPDX-License-Identifier: MIT
// ptrain as a user meets it: whole runs driven from a file, and runs at a terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogue.h"
#include "run.h"
#include "transcript.h"

namespace {

using namespace ptrain_dialogue;
using testing_support::case_name;
using testing_support::domain;
using testing_support::expect_transcript;
using testing_support::occurrences;
using testing_support::overflow;
using testing_support::pty_session;
using testing_support::run_program;
using testing_support::same_settings;
using testing_support::transcript;

// ---- The texts of the dialogue -----------------------------------------------------------

// The and-function worked through from weights 0, 0, 0 with correction factor 1: the
// response to each of the 24 patterns and the weights after a change (w1, w2, w0).
struct step {
  int resp;
  const char* new_weights;  // none: no change
};

const step and_function[24] = {
    // pass 1
    {1, "0.000000 0.000000 -1.000000"},
    {0, nullptr},
    {0, nullptr},
    {0, "1.000000 1.000000 0.000000"},
    // pass 2
    {1, "1.000000 1.000000 -1.000000"},
    {1, "1.000000 0.000000 -2.000000"},
    {0, nullptr},
    {0, "2.000000 1.000000 -1.000000"},
    // pass 3
    {0, nullptr},
    {1, "2.000000 0.000000 -2.000000"},
    {1, "1.000000 0.000000 -3.000000"},
    {0, "2.000000 1.000000 -2.000000"},
    // pass 4
    {0, nullptr},
    {0, nullptr},
    {1, "1.000000 1.000000 -3.000000"},
    {0, "2.000000 2.000000 -2.000000"},
    // pass 5
    {0, nullptr},
    {1, "2.000000 1.000000 -3.000000"},
    {0, nullptr},
    {1, nullptr},
    // pass 6
    {0, nullptr},
    {0, nullptr},
    {0, nullptr},
    {1, nullptr},
};

std::string and_function_training() {
  const char* correct[4] = {"0", "0", "0", "1"};
  std::string text;
  for (int n = 0; n < 24; n++)
    text += pattern(n % 4, and_function[n].resp, correct[n % 4], and_function[n].new_weights);
  return text;
}

// ---- Runs driven from a file -----------------------------------------------------------
// With standard input redirected, a key read takes the next byte that is not a line end.

class Ptrain : public testing::TestWithParam<transcript> {};

TEST_P(Ptrain, Transcript) { expect_transcript(PROGRAM_PATH, GetParam()); }

const std::string keys_24 =
    "x\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\n";
const std::string no_change =
    pattern(0, 0, "0", nullptr) + pattern(1, 0, "0", nullptr) + pattern(2, 0, "0", nullptr);

INSTANTIATE_TEST_SUITE_P(
    Runs, Ptrain,
    testing::Values(
        transcript{"and_function_worked_example", "0 0 0 1\n1\n0\n0\n0\n1\n" + keys_24,
                   questions + own_weights + start(zero_weights) + and_function_training() +
                       final_weights("2.000000", "1.000000", "-3.000000"),
                   "", 0},
        // Seeded with 12345: w[0], w[1], w[2] = 0.301, 0.996, 0.921, printed as w1 w2 w0.
        transcript{"random_weights", "0 0 0 1\n2\n1\n\033",
                   questions + start("0.996000 0.921000 0.301000") +
                       pattern(0, 1, "0", "0.996000 0.921000 -0.699000"),
                   "", 0, 12345},
        transcript{"esc_at_the_choice_draws_random_weights", "0 0 0 1\n\033\n1\n\033",
                   questions + start("0.996000 0.921000 0.301000") +
                       pattern(0, 1, "0", "0.996000 0.921000 -0.699000"),
                   "", 0, 12345},
        // Weights that already solve the and-function: one pass without a change.
        transcript{"a_pass_without_change_ends_training", "0 0 0 1\n1\n1 1 -1.5\n1\nabcd",
                   questions + own_weights + start("1.000000 1.000000 -1.500000") + no_change +
                       pattern(3, 1, "1", nullptr) +
                       final_weights("1.000000", "1.000000", "-1.500000"),
                   "", 0},
        transcript{"esc_after_the_fourth_pattern_of_such_a_pass",
                   "0 0 0 1\n1\n1 1 -1.5\n1\nabc\033",
                   questions + own_weights + start("1.000000 1.000000 -1.500000") + no_change +
                       pattern(3, 1, "1", nullptr),
                   "", 0},
        // 0.1 + 0.2 - 0.3 in stored floats lies just below 0: the response to (1, 1) is 0.
        transcript{"stored_weights_sum_below_zero", "0 0 0 0\n1\n0.1\n0.2\n-0.3\n1\nwxyz",
                   questions + own_weights + start("0.100000 0.200000 -0.300000") + no_change +
                       pattern(3, 0, "0", nullptr) +
                       final_weights("0.100000", "0.200000", "-0.300000"),
                   "", 0},
        // -32768 - 1 wraps to 32767 in 16 bits: the change adds 32767 times corr.
        transcript{"correct_response_minus_32768", "-32768 0 0 0\n1\n0 0 0\n1\n\033",
                   questions + own_weights + start(zero_weights) +
                       pattern(0, 1, "-32768", "0.000000 0.000000 32767.000000"),
                   "", 0},
        transcript{"end_of_input_at_a_key_read", "0 0 0 1\n1\n0 0 0\n1\n",
                   questions + own_weights + start(zero_weights) +
                       pattern(0, 1, "0", "0.000000 0.000000 -1.000000"),
                   "", 0},
        // A letter: no later number read stores anything, and the next key read takes it.
        transcript{"a_letter_stops_the_number_reads_and_is_the_next_key", "0 1 1 1\n1\n0.5 x\n",
                   questions + own_weights + start("0.500000 0.000000 0.000000") +
                       pattern(0, 1, "0", "0.500000 0.000000 0.000000") +
                       pattern(1, 1, "1", nullptr),
                   "", 0}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    FaultStop, Ptrain,
    testing::Values(
        // The infinite w[1] times the input 0 of pattern 0 is invalid.
        transcript{"infinite_weight", "0 0 0 0\n1\n+INF 0 0\n1\n",
                   questions + own_weights + start("+INF 0.000000 0.000000"), domain, 1},
        // (diff * corr) * x[0][1]: minus infinity times the input 0.
        transcript{"infinite_correction_factor", "0 0 0 0\n1\n0 0 0\n+INF\n",
                   questions + own_weights + start(zero_weights) + test_line("0 0", 1, "0"), domain,
                   1},
        // 32767 * 3e38 is beyond the float range when it is stored into w[0].
        transcript{"weight_beyond_the_float_range", "-32768 0 0 0\n1\n0 0 0\n3e38\n",
                   questions + own_weights + start(zero_weights) + test_line("0 0", 1, "-32768"),
                   overflow, 1}),
    case_name);

// ---- Runs at a terminal ------------------------------------------------------------------

const std::string first_prompt = "Type in the correct response for these inputs 0 0:";
// The prompt of every key read of training, and the line that starts the n-th pattern (1
// to 4).
const std::string key_prompt = "Press ESC to end, any other key to continue\r\n\r\n";

std::string inputs_line(int n) { return std::string("test inputs ") + inputs_of[n - 1] + ","; }

// True once the terminal's local modes of `modes` are those of `wanted`, within `ms`.
bool local_modes_within(const pty_session& tty, tcflag_t modes, tcflag_t wanted, int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while ((tty.settings().c_lflag & modes) != wanted) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// True once the terminal is in raw mode, within `ms`: the program switches to it only after
// the text before its key read is out, so a check right after that text races the switch.
bool raw_within(const pty_session& tty, int ms = 2000) {
  return local_modes_within(tty, ICANON | ECHO | ISIG, 0, ms);
}

// True once the terminal is in line mode with echo again, within `ms`: a number read after a
// key read puts the settings back when it starts to wait, just after its prompt is out.
bool line_mode_within(const pty_session& tty, int ms = 2000) {
  return local_modes_within(tty, ICANON | ECHO, ICANON | ECHO, ms);
}

// Answers ptrain at the terminal up to the first key read of training, with the responses
// of exclusive or, which training never meets, weights 0, 0, 0 and correction factor 1.
void start_exclusive_or(pty_session& tty) {
  tty.type("0 1 1 0\n");
  ASSERT_TRUE(tty.wait_for_tail("assigned randomly.\r\n"));
  tty.type("1");
  ASSERT_TRUE(tty.wait_for_tail("first weight\r\n"));
  tty.type("0 0 0\n1\n");
  ASSERT_TRUE(tty.wait_for_tail(key_prompt));
  ASSERT_TRUE(raw_within(tty));
}

// How many training patterns the screen shows.
int patterns_in(const std::string& screen) { return occurrences(screen, "test inputs"); }

// Starts ptrain at a terminal and answers up to the first key read of training, with
// weights 0, 0, 0 and correction factor 1 (responses of the and-function).
struct training_at_a_terminal {
  explicit training_at_a_terminal(bool as_job = false)
      : tty(PROGRAM_PATH, std::nullopt, {}, as_job) {}
  pty_session tty;
  termios before{};

  void start() {
    ASSERT_TRUE(tty.wait_for_tail("\033[H\033[2J" + first_prompt)) << tty.screen();
    before = tty.settings();
    tty.type("0 0 0 1\n");
    ASSERT_TRUE(tty.wait_for_tail("assigned randomly.\r\n")) << tty.screen();
    tty.type("1");
    ASSERT_TRUE(tty.wait_for_tail("first weight\r\n")) << tty.screen();
    tty.type("0\n0\n0\n1\n");
    ASSERT_TRUE(tty.wait_for_tail(key_prompt)) << tty.screen();
    // The key read makes the terminal raw just after the prompt: a Ctrl-C typed before
    // that would be a signal, not a key.
    for (int n = 0; n < 1000 && (tty.settings().c_lflag & ISIG) != 0; n++)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  int patterns_shown() const { return patterns_in(tty.screen()); }
};

TEST(PtrainTerminal, PromptsAreShownBeforeEachWaitAndOneLineAnswersAllFour) {
  pty_session tty(PROGRAM_PATH);
  ASSERT_TRUE(tty.wait_for_tail("\033[H\033[2J" + first_prompt)) << tty.screen();
  EXPECT_TRUE(tty.waits());
  tty.type("0 0 0 1\n");
  // The other three prompts follow at once; the key read then waits for a new key and does
  // not take the line end that the number reads left.
  ASSERT_TRUE(tty.wait_for_tail(first_prompt + "0 0 0 1\r\n" +
                                "Type in the correct response for these inputs 0 1:"
                                "Type in the correct response for these inputs 1 0:"
                                "Type in the correct response for these inputs 1 1:"
                                "Type 1 to assign your own weights or 2 to have the weights\r\n"
                                "assigned randomly.\r\n"))
      << tty.screen();
  EXPECT_TRUE(tty.waits());
  // The key is not echoed.
  tty.type("1");
  ASSERT_TRUE(tty.wait_for_tail("assigned randomly.\r\nfirst weight\r\n")) << tty.screen();
  EXPECT_TRUE(tty.waits());
}

// Keys typed at once at a key read of training, and what the screen then shows: how many
// patterns, and whether the run waits at the next key read or has ended.
struct keys_typed {
  std::string keys;
  int patterns;
  bool ends;
};

struct key_read_case {
  const char* name;
  std::vector<keys_typed> steps;
};

class PtrainKeyRead : public testing::TestWithParam<key_read_case> {};

// The terminal is raw while a key read waits and has its own settings back at the end; the
// run ends at once after an Esc that nothing follows (the key itself is decided in 25 ms).
TEST_P(PtrainKeyRead, TakesTheKeysAsPressesInOrder) {
  training_at_a_terminal t;
  t.start();
  EXPECT_TRUE(raw_within(t.tty));
  for (const keys_typed& step : GetParam().steps) {
    auto pressed = std::chrono::steady_clock::now();
    t.tty.type(step.keys);
    if (step.ends) {
      EXPECT_EQ(t.tty.wait_exit(), 0);
      EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(500));
    } else {
      ASSERT_TRUE(t.tty.wait_for(inputs_line(step.patterns))) << t.tty.screen();
      ASSERT_TRUE(t.tty.wait_for_tail(key_prompt)) << t.tty.screen();
      EXPECT_TRUE(t.tty.waits());
    }
    EXPECT_EQ(t.patterns_shown(), step.patterns);
  }
  EXPECT_TRUE(same_settings(t.tty.settings(), t.before));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PtrainKeyRead,
    testing::Values(key_read_case{"a_lone_esc_ends_the_run_at_once", {{"\033", 1, true}}},
                    // Past pattern 1 without waiting, then waiting after pattern 2.
                    key_read_case{"a_cursor_key_counts_as_two_presses",
                                  {{"\033[A", 3, false}, {"q", 4, false}, {"\033", 4, true}}},
                    key_read_case{"ctrl_c_is_a_key_and_the_run_goes_on",
                                  {{"\x03", 2, false}, {"\033", 2, true}}},
                    // Three keys at once, the last Esc: two more patterns, then the end.
                    key_read_case{"keys_typed_ahead_are_taken_in_order", {{"ab\033", 3, true}}}),
    case_name);

TEST(PtrainTerminal, AWholeRunAtTheTerminalEndsWithTheFinalWeights) {
  training_at_a_terminal t;
  t.start();
  for (int n = 1; n < 24; n++) {
    t.tty.type(n % 2 ? " " : "\r");
    ASSERT_TRUE(t.tty.wait_for_tail(n == 23 ? std::string("\r\n\r\n") : key_prompt));
  }
  t.tty.type("\r");
  EXPECT_EQ(t.tty.wait_exit(), 0);
  EXPECT_NE(t.tty.screen().find("The final weights are w1=2.000000 w2=1.000000 w0=-3.000000 \r\n"),
            std::string::npos)
      << t.tty.screen();
  EXPECT_TRUE(same_settings(t.tty.settings(), t.before));
}

class PtrainEndedBySignal : public testing::TestWithParam<int> {};

TEST_P(PtrainEndedBySignal, PutsTheTerminalBackAndEndsByThatSignal) {
  rlimit no_core{0, 0};  // the signals that dump core need not write one here
  setrlimit(RLIMIT_CORE, &no_core);
  training_at_a_terminal t;
  t.start();
  ASSERT_TRUE(raw_within(t.tty));
  t.tty.signal(GetParam());
  EXPECT_EQ(t.tty.wait_exit(), 128 + GetParam());
  EXPECT_TRUE(same_settings(t.tty.settings(), t.before));
}

// Every signal whose default action ends the process, a real-time one among them.
INSTANTIATE_TEST_SUITE_P(Signals, PtrainEndedBySignal,
                         testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS,
                                         SIGFPE, SIGSEGV, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                                         SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS, SIGIO,
                                         SIGPWR, SIGRTMIN + 1),
                         [](const auto& info) {
                           const char* name = sigabbrev_np(info.param);
                           return name ? std::string(name) : "RT" + std::to_string(info.param);
                         });

TEST(PtrainTerminal, ASignalTheRunWasStartedWithIgnoredStaysIgnored) {
  pty_session tty("/bin/sh", std::nullopt, {"-c", "trap '' USR1; exec " PROGRAM_PATH});
  ASSERT_TRUE(tty.wait_for_tail(first_prompt)) << tty.screen();
  termios before = tty.settings();
  tty.type("0 0 0 1\n");
  ASSERT_TRUE(tty.wait_for_tail("assigned randomly.\r\n"));
  ASSERT_TRUE(raw_within(tty));
  tty.signal(SIGUSR1);
  EXPECT_TRUE(tty.waits());
  tty.type("1");
  ASSERT_TRUE(tty.wait_for_tail("first weight\r\n")) << tty.screen();
  tty.signal(SIGTERM);
  EXPECT_EQ(tty.wait_exit(), 128 + SIGTERM);
  EXPECT_TRUE(same_settings(tty.settings(), before));
}

// A stop at a key read, from outside the terminal: by SIGTSTP, of a job (which a stop can
// stop), after which the run puts the terminal's settings back itself; or by SIGSTOP, which
// cannot be caught, so that the shell puts its own settings back while the run is stopped.
// After SIGCONT the key read is raw again: a key is taken without Enter and not echoed.
struct stop_case {
  const char* name;
  int signal;
  bool as_job;
  bool put_back_by_the_run;
};

class PtrainStopped : public testing::TestWithParam<stop_case> {};

TEST_P(PtrainStopped, AtAKeyReadTheKeyReadGoesOnRawAfterTheRunContinues) {
  const stop_case& c = GetParam();
  training_at_a_terminal t(c.as_job);
  t.start();
  ASSERT_TRUE(raw_within(t.tty));
  t.tty.signal(c.signal);
  ASSERT_TRUE(t.tty.stopped());
  if (c.put_back_by_the_run)
    EXPECT_TRUE(same_settings(t.tty.settings(), t.before));
  else
    t.tty.set_settings(t.before);
  t.tty.signal(SIGCONT);
  ASSERT_FALSE(t.tty.stopped(200));
  ASSERT_TRUE(raw_within(t.tty));
  std::size_t shown = t.tty.screen().size();
  t.tty.type("x");
  ASSERT_TRUE(t.tty.wait_for(inputs_line(2))) << t.tty.screen();
  EXPECT_EQ(t.tty.screen().find('x', shown), std::string::npos) << "the key was echoed";
  ASSERT_TRUE(t.tty.wait_for_tail(key_prompt));
  EXPECT_TRUE(raw_within(t.tty));  // raw again while it waits
  t.tty.type("\033");
  EXPECT_EQ(t.tty.wait_exit(), 0);
  EXPECT_TRUE(same_settings(t.tty.settings(), t.before));
}

INSTANTIATE_TEST_SUITE_P(Stops, PtrainStopped,
                         testing::Values(stop_case{"sigtstp_to_a_job", SIGTSTP, true, true},
                                         stop_case{"sigstop", SIGSTOP, false, false}),
                         case_name);

// Stops from outside land anywhere, at a key read or between two, while keys are typed: no
// key is lost or taken twice, none is echoed, the terminal is in its own settings whenever
// the run is stopped, and in them again at the end.
TEST(PtrainTerminal, StopsAndContinuesWhileKeysAreTypedNeverLeaveTheTerminalRaw) {
  pty_session tty(PROGRAM_PATH, std::nullopt, {}, true);
  ASSERT_TRUE(tty.wait_for_tail(first_prompt)) << tty.screen();
  termios before = tty.settings();
  ASSERT_NO_FATAL_FAILURE(start_exclusive_or(tty));  // training never ends by itself
  constexpr int presses = 60;
  for (int n = 0; n < presses; n++) {
    tty.type("@");
    std::this_thread::sleep_for(std::chrono::microseconds(37 * (n % 16)));
    // A stop, and on every other press a second one right after the run continues.
    for (int stop = 0; stop <= n % 2; stop++) {
      tty.signal(SIGTSTP);
      ASSERT_TRUE(tty.stopped()) << "press " << n;
      EXPECT_TRUE(same_settings(tty.settings(), before)) << "stopped after press " << n;
      tty.signal(SIGCONT);
    }
    ASSERT_FALSE(tty.stopped(5));
    // The next key is typed at the run's raw terminal, as a user types at a terminal that
    // the continued run has taken back: while it is stopped the terminal echoes.
    ASSERT_TRUE(raw_within(tty)) << "press " << n;
  }
  // Reads what the run shows until it has been quiet for a while.
  while (!tty.waits(200)) {
  }
  EXPECT_EQ(patterns_in(tty.screen()), presses + 1);
  EXPECT_EQ(tty.screen().find('@'), std::string::npos) << "a key was echoed";
  ASSERT_TRUE(raw_within(tty));
  tty.type("\033");
  EXPECT_EQ(tty.wait_exit(), 0);
  EXPECT_TRUE(same_settings(tty.settings(), before));
}

// The whole file of the example session pasted at the first prompt: the numbers and the 24
// key lines, each of whose two bytes, the letter and its line end, is a key press at a
// terminal.  Training ends after the 24th press.
TEST(PtrainTerminal, APastedSessionRunsAsIfTypedLineByLine) {
  pty_session tty(PROGRAM_PATH);
  ASSERT_TRUE(tty.wait_for_tail(first_prompt)) << tty.screen();
  termios before = tty.settings();
  std::string answers = "0 0 0 1\n1\n0 0 0\n1\n";
  for (int n = 0; n < 12; n++) answers += "x\n";
  tty.type(answers);
  EXPECT_EQ(tty.wait_exit(), 0) << tty.screen();
  EXPECT_EQ(patterns_in(tty.screen()), 24);
  EXPECT_NE(tty.screen().find("The final weights are w1=2.000000 w2=1.000000 w0=-3.000000 \r\n"),
            std::string::npos)
      << tty.screen();
  EXPECT_TRUE(same_settings(tty.settings(), before));
}

TEST(PtrainTerminal, AHungUpTerminalReadsAsEsc) {
  // Started with hang-ups ignored, as under nohup: the key read finds the terminal gone.
  pty_session tty("/bin/sh", std::nullopt, {"-c", "trap '' HUP; exec " PROGRAM_PATH});
  ASSERT_TRUE(tty.wait_for_tail(first_prompt)) << tty.screen();
  tty.type("0 0 0 1\n");
  ASSERT_TRUE(tty.wait_for_tail("assigned randomly.\r\n"));
  tty.hang_up();
  EXPECT_EQ(tty.wait_exit(), 0);
}

}  // namespace

// ---- Job control, orphaned stops and keys typed between key reads ------------------------

namespace {

// The process ids of the children of a process.
std::vector<pid_t> children_of(pid_t pid) {
  std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; list >> child;) children.push_back(child);
  return children;
}

// ptrain as a job of an interactive bash, whose job control stops it, continues it in the
// background and brings it back: the number reads after that are as at any terminal,
// echoed and edited, because the settings that the run puts back are the terminal's own,
// not the ones the shell's line editor set while the run was in the background.
TEST(PtrainTerminal, AJobContinuedInTheBackgroundAndBroughtBackReadsNumbersAsEver) {
  pty_session tty("/bin/bash", std::nullopt, {"--norc", "--noprofile", "-i"});
  const std::string prompt = "ready$ ";
  tty.type("PS1='" + prompt + "'\n");
  ASSERT_TRUE(tty.wait_for_tail(prompt)) << tty.screen();
  tty.type(PROGRAM_PATH "\n");
  ASSERT_TRUE(tty.wait_for_tail(first_prompt)) << tty.screen();
  tty.type("0 0 0 1\n");
  ASSERT_TRUE(tty.wait_for_tail("assigned randomly.\r\n")) << tty.screen();
  std::vector<pid_t> jobs = children_of(tty.pid());
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_TRUE(raw_within(tty));

  kill(jobs[0], SIGTSTP);
  ASSERT_TRUE(tty.wait_for("Stopped")) << tty.screen();
  ASSERT_TRUE(tty.wait_for_tail(prompt)) << tty.screen();
  tty.type("bg\n");
  ASSERT_TRUE(tty.wait_for(PROGRAM_PATH " &\r\n")) << tty.screen();
  ASSERT_TRUE(tty.wait_for_tail(prompt)) << tty.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // continued in the background
  tty.type("fg\n");
  ASSERT_TRUE(tty.wait_for("fg\r\n")) << tty.screen();
  ASSERT_TRUE(raw_within(tty));  // the key read goes on in the foreground

  tty.type("1");
  ASSERT_TRUE(tty.wait_for_tail("first weight\r\n")) << tty.screen();
  ASSERT_TRUE(line_mode_within(tty));  // the number read has put the settings back
  std::size_t shown = tty.screen().size();
  tty.type("0.7\x7f");
  tty.type("5\n");
  ASSERT_TRUE(tty.wait_for_tail("second weight\r\n")) << tty.screen();
  EXPECT_EQ(tty.screen().substr(shown), "0.7\b \b5\r\nsecond weight\r\n");  // echoed, edited
  tty.type("0\n0\n");
  ASSERT_TRUE(tty.wait_for("The initial weights are 0.500000 0.000000 0.000000\r\n"))
      << tty.screen();
  tty.type("1\n");
  ASSERT_TRUE(tty.wait_for_tail(key_prompt));
  tty.type("\033");
  ASSERT_TRUE(tty.wait_for_tail(prompt)) << tty.screen();
  tty.type("exit\n");
  EXPECT_EQ(tty.wait_exit(), 0);
}

// A run that leads its own session is in an orphaned process group: the kernel discards a
// stop sent to it, and no SIGCONT follows.  The key read goes on in its own mode all the
// same: the next key is taken without Enter and without echo, and Ctrl-C is the key 3.
TEST(PtrainTerminal, AStopThatTheKernelDiscardsLeavesTheKeyReadRaw) {
  pty_session tty(PROGRAM_PATH, 12345);
  ASSERT_TRUE(tty.wait_for_tail(first_prompt)) << tty.screen();
  tty.type("0 0 0 1\n");
  ASSERT_TRUE(tty.wait_for_tail("assigned randomly.\r\n")) << tty.screen();
  ASSERT_TRUE(raw_within(tty));
  // The handler puts the settings back for the stop and takes raw mode again after it;
  // half a second is time enough for it to have done both.
  tty.signal(SIGTSTP);
  EXPECT_FALSE(tty.stopped(500));
  ASSERT_TRUE(raw_within(tty));
  // Not 1: random weights, which the clock's seed 12345 makes 0.301, 0.996 and 0.921.
  tty.type("x");
  ASSERT_TRUE(tty.wait_for_tail(
      "assigned randomly.\r\n\r\nThe initial weights are 0.996000 0.921000 0.301000\r\n\r\n"
      "What is the value of your correction factor? "))
      << tty.screen();
  tty.type("1\n");
  ASSERT_TRUE(tty.wait_for_tail(key_prompt));
  tty.signal(SIGTSTP);
  EXPECT_FALSE(tty.stopped(500));
  ASSERT_TRUE(raw_within(tty));
  tty.type("\003");
  ASSERT_TRUE(tty.wait_for(inputs_line(2))) << tty.screen();
  ASSERT_TRUE(tty.wait_for_tail(key_prompt));
  tty.type("\033");
  EXPECT_EQ(tty.wait_exit(), 0);
}

// 300 keys sent one by one, as fast as a held key repeats or faster, so that many of them
// arrive while the run prints between its key reads: none is echoed, none is lost or taken
// twice, and a Ctrl-C among them is read as the key 3.  Exclusive or never converges, so
// each key is one more pattern; the 300th, Esc, ends the run.
TEST(PtrainTerminal, KeysSentInABurstBetweenKeyReadsAreNeitherEchoedNorLost) {
  pty_session tty(PROGRAM_PATH);
  ASSERT_TRUE(tty.wait_for_tail(first_prompt)) << tty.screen();
  ASSERT_NO_FATAL_FAILURE(start_exclusive_or(tty));
  std::size_t shown = tty.screen().size();
  std::string keys(299, 'q');
  keys[150] = '\003';
  keys += '\033';
  for (char key : keys) {
    tty.type(std::string(1, key));
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  EXPECT_EQ(tty.wait_exit(), 0) << "ended by Ctrl-C";
  EXPECT_EQ(patterns_in(tty.screen()), 300);
  EXPECT_EQ(tty.screen().find('q', shown), std::string::npos) << "a key was echoed";
  EXPECT_EQ(tty.screen().find("^C", shown), std::string::npos) << "Ctrl-C was echoed";
}

}  // namespace
