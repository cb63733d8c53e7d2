// SPDX-License-Identifier: MIT
#include "common/start.h"

#include <cstring>
#include <string>

#include "common/console.h"
#include "common/real.h"
#include "common/terminal.h"

namespace common {

namespace {

// The usage text, less its last line end.
std::string usage(const program_facts& p) {
  std::string name = p.name;
  std::string text = "Usage: " + name + " [-h | --help | --version]\n";
  text += name + ": " + p.summary + ".\n";
  text += "It asks its questions at the terminal and reads the answers from standard input,\n";
  text += "so a file can drive it: " + name + " < answers.txt\n";
  text += "Any other argument is ignored.  Manual page: man " + name;
  return text;
}

// The argument as a line of standard error shows it: a control character (C0, DEL or, in
// UTF-8, C1) as "?", so that no argument can move the cursor or change the terminal.
std::string shown(const char* argument) {
  std::string text;
  for (const char* c = argument; *c != '\0'; c++) {
    auto byte = static_cast<unsigned char>(*c);
    auto next = static_cast<unsigned char>(c[1]);
    if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
      text += '?';
      c++;
    } else {
      text += byte < 0x20 || byte == 0x7f ? '?' : static_cast<char>(byte);
    }
  }
  return text;
}

// Answers -h, --help and --version by ending the run; notes every other argument.
void answer_options(int argc, char** argv, const program_facts& facts) {
  for (int i = 1; i < argc; i++) {
    std::string text;
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
      text = usage(facts);
    else if (std::strcmp(argv[i], "--version") == 0)
      text = std::string(facts.name) + " (" + facts.version + ")";
    else
      continue;
    puts(text.c_str());
    end_run(0);
  }
  std::string name = facts.name;
  std::string notes;
  for (int i = 1; i < argc; i++)
    notes += name + ": ignoring '" + shown(argv[i]) +
             "': the answers are read from standard input, as in " + name + " < answers.txt\n";
  if (notes.empty()) return;
  if (facts.clears_first)
    report_after_clearing(notes.c_str());
  else
    write_error(notes.c_str());
}

}  // namespace

void start_run(int argc, char** argv) {
  start_platform(this_program.name);
  set_up_arithmetic();
  answer_options(argc, argv, this_program);
}

}  // namespace common
