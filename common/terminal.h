// SPDX-License-Identifier: MIT
// The platform under the console: the start of a run, the clock, raw reads and writes of
// the three standard streams, the terminal and the end of a run.  Nothing above this file
// calls the system; one file a platform lies behind it (terminal.cpp for POSIX,
// terminal_web.cpp for the browser).
#ifndef COMMON_TERMINAL_H
#define COMMON_TERMINAL_H

#include <cstddef>
#include <cstdint>

#include "common/keys.h"

namespace common {

// Sets the platform up for a run of the program `name`:
// - a write to a pipe whose reader has gone fails quietly instead of ending the run;
// - a signal whose default action ends the process calls `write_out`, which writes out
//   what standard output holds and returns true, or returns false when an output call is
//   in progress: the run then ends by that signal at the call's end, through
//   end_by_waiting_signal;
// - a return from main calls `write_out` and ends the run as end_run does.
void start_platform(const char* name, bool (*write_out)());

// The clock in whole seconds since 1970: natively the C library's time(), so that clock
// tools can fix it; in the browser the page's clock.
std::int64_t clock_seconds();

bool output_is_terminal();
bool input_is_terminal();

// Writes all of the bytes to standard output.  A write that fails is given up, and the run
// goes on; unless the reader has gone, the failure is reported at the end of the run.
void write_output(const char* text, std::size_t length);
// Writes the text to standard error, in one write.
void write_error(const char* text);

// Reads what standard input has, up to `capacity` bytes, waiting for at least one;
// returns 0 at the end of input (a read error counts as the end).  At a terminal it reads
// no further than the end of the current line, so that what follows stays queued.
std::size_t read_input(char* buffer, std::size_t capacity);

// Waits for one key press at the terminal of standard input.  The terminal is in raw mode
// from then on until the next number read, a stop or the end of the run, which put its own
// settings back first.
key read_terminal_key();

// Ends the run at once with the exit status; nothing more of standard output is written
// out.  The terminal's settings are put back, and a write to standard output that failed
// is reported on standard error ("NAME: write error: REASON"), which turns a status of 0
// into 1.
[[noreturn]] void end_run(int status);

// Ends the run by the signal that waited for the end of an output call.
[[noreturn]] void end_by_waiting_signal();

}  // namespace common

#endif
