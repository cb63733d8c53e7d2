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

// Sets the platform up for a run: a write to a pipe whose reader has gone fails quietly
// instead of ending the run, and a signal that ends the run calls `write_out` (which
// writes out what standard output holds) before the run ends by that signal.
void start_platform(void (*write_out)());

// The clock in whole seconds since 1970: natively the C library's time(), so that clock
// tools can fix it; in the browser the page's clock.
std::int64_t clock_seconds();

bool output_is_terminal();
bool input_is_terminal();

// Writes all of the bytes to standard output; a write that fails is given up silently.
void write_output(const char* text, std::size_t length);
// Writes the text to standard error, in one write.
void write_error(const char* text);

// Reads what standard input has, up to `capacity` bytes, waiting for at least one;
// returns 0 at the end of input (a read error counts as the end).  At a terminal it reads
// no further than the end of the current line, so that what follows stays queued.
std::size_t read_input(char* buffer, std::size_t capacity);

// Waits for one key press at the terminal of standard input, in raw mode only while it
// waits.  If the run is ended by a signal meanwhile, the terminal is put back first; while
// it is stopped, the terminal is in its own settings.
key read_terminal_key();

// Ends the run at once with the exit status; nothing more is written out.
[[noreturn]] void end_run(int status);

}  // namespace common

#endif
