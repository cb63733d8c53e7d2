// SPDX-License-Identifier: MIT
// The platform under the console: the start and the end of a run, the clock, standard
// output and what it holds, standard error, standard input's lines, and the key mode and
// its bytes.  Nothing above this file calls the system.  One file a platform lies behind
// it (terminal.cpp for POSIX, terminal_web.cpp for a browser), and owns its side whole:
// the terminal's settings, the signals, and what standard output holds when one ends the
// run.
#ifndef COMMON_TERMINAL_H
#define COMMON_TERMINAL_H

#include <cstddef>
#include <cstdint>

#include "common/keys.h"

namespace common {

// ---- The run ------------------------------------------------------------------------------

// Sets the platform up for a run of the program `name`, before anything else of the run:
// - a write to a pipe whose reader has gone fails quietly instead of ending the run;
// - a signal that ends the run (Ctrl-C, Ctrl-Break, a hang-up, kill, the window closing)
//   writes out what standard output holds and puts the terminal's settings back first,
//   then ends the run by that signal; landing inside an output call, it waits for the
//   call's end, so that what is written out is whole;
// - the return from main ends the run as end_run does, with main's status.
void start_platform(const char* name);

// Ends the run with the exit status: what standard output holds is written out, the
// terminal's own settings are put back, and a write to standard output that failed is
// reported on standard error ("NAME: write error: REASON"), which turns a status of 0 into
// 1.
[[noreturn]] void end_run(int status);

// The clock in whole seconds since 1970: natively the C library's time(), so that clock
// tools can fix it; in a browser the page's clock.
std::int64_t clock_seconds();

// ---- Standard output ----------------------------------------------------------------------
//
// Standard output holds the text of the output calls until it is written out: at the end
// of every call when it is a terminal; when redirected, a block of output_room_size bytes
// as soon as one is full, and the rest at the end of the run.  A write that fails is given
// up and the run goes on; unless the reader has gone, end_run reports it.
//
// An output call is begin_output, the text put into output_room and counted by
// output_added (as often as it needs), and end_output.

// The room behind what standard output holds, in bytes: one block.
constexpr std::size_t output_room_size = 8192;

// Whether standard output is a terminal, as it was at the start of the run.
bool output_is_terminal();

// Begins an output call.  A signal that ends the run waits from here to end_output.
void begin_output();

// Room for output_room_size bytes behind what standard output holds.
char* output_room();

// What standard output holds ends at `end` now, within the room; a full block is written.
void output_added(char* end);

// Writes out what standard output holds, within an output call.
void write_out();

// Ends the output call; on a terminal what standard output holds is written out.  A signal
// that waited for the end of the call ends the run here.
void end_output();

// Writes the text to standard error at once, in one write; standard output keeps what it
// holds.
void write_error(const char* text);

// ---- Standard input -----------------------------------------------------------------------

// Whether standard input is a terminal: only then are keys read in the key mode.
bool input_is_terminal();

// Reads what standard input has, up to `capacity` bytes, waiting for at least one;
// returns 0 at the end of input (a read error counts as the end).  At a terminal, which is
// out of the key mode, it reads no further than the end of the current line, so that what
// follows stays queued; a terminal that has hung up (its window closed) is no end of input
// but ends the run as the signal of a hang-up does, unless the run was started with that
// signal ignored.
std::size_t read_input(char* buffer, std::size_t capacity);

// The key mode of the terminal of standard input: no echo, no line editing, no signal keys
// (Ctrl-C is a key), each byte as it is typed.  It lasts from enter_key_mode to
// leave_key_mode; keys typed meanwhile, also while the program prints, wait for the next
// key read.  A stop of the run, a signal that ends it and the end of the run put the
// terminal's own settings back; a run continued in the foreground is in the key mode again.
// Entering it when it is on already is allowed, and takes it up again after the shell had
// the terminal.
void enter_key_mode();
void leave_key_mode();

// In the key mode: the next byte typed (0 to 255), waiting at most wait_ms milliseconds
// (forever when wait_ms < 0); key_bytes::none when none came, key_bytes::gone when the
// terminal is gone.
int read_key_byte(int wait_ms);

}  // namespace common

#endif
