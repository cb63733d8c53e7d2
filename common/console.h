// SPDX-License-Identifier: MIT
// The console dialogue: the six operations through which every program talks to its user.
//
// Standard output is unbuffered on a terminal (each call is one write, so a prompt is on
// the screen before the program waits) and block-buffered when redirected, written out
// at every end of a run.  Standard input is read a line at a time on a terminal; a number
// read takes only its number, and the rest of the line waits for the next read.
#ifndef COMMON_CONSOLE_H
#define COMMON_CONSOLE_H

#include <cstdint>
#include <type_traits>
#include <utility>

#include "common/format.h"
#include "common/terminal.h"

namespace common {

using int16 = std::int16_t;

// Writes the text and a line end.
void puts(const char* text);

// The format of a printf call, checked against the types of its values and split at its
// conversions when the program is built: "%d" takes an integer, "%f" and "%W.Pf" a float
// or a double.  Its longest text fits the room that standard output always has.
template <class... Values>
class print_format {
 public:
  template <std::size_t N>
  consteval print_format(const char (&text)[N])
      : text_(text), pieces_(split<sizeof...(Values)>(text, kinds)) {
    if (pieces_.error != nullptr) throw pieces_.error;
    if (pieces_.longest > output_room_size)
      throw "the longest text of the format does not fit one block of standard output";
  }

  // Writes the format with each conversion replaced by the next value into `out`, room
  // for its longest text; returns the end of what it wrote.
  [[gnu::always_inline]] char* write(char* out, Values... values) const {
    return write_formatted(out, text_, pieces_, std::index_sequence_for<Values...>{}, values...);
  }

 private:
  static constexpr char kinds[] = {kind_of<Values>()..., '\0'};
  const char* text_;
  split_format<sizeof...(Values)> pieces_;
};

// Writes the format with each conversion replaced by the next value.
template <class... Values>
[[gnu::always_inline]] inline void printf(print_format<std::type_identity_t<Values>...> format,
                                          Values... values) {
  // One output call: the text goes straight into the room behind what standard output holds.
  begin_output();
  output_added(format.write(output_room(), values...));
  end_output();
}

// The stream argument of fputc: output goes to standard output only.
enum class output_stream { standard_output };
inline constexpr output_stream standard_output = output_stream::standard_output;

// Writes one character.
void fputc(int c, output_stream stream);

// The format of a scanf call: "%d" for an integer target, "%f" for a float target.
template <class Target>
class read_format {
 public:
  template <std::size_t N>
  consteval read_format(const char (&text)[N]) {
    const char* expected = std::is_same_v<Target, float> ? "%f" : "%d";
    if (N != 3 || text[0] != expected[0] || text[1] != expected[1])
      throw "scanf reads \"%d\" into an int16 and \"%f\" into a float";
  }
};

// Reads one number from standard input into the target; stores nothing when the input
// holds no number there.
void scanf(read_format<int16> format, int16* target);
void scanf(read_format<float> format, float* target);

// Waits for one key and returns its code, 0 to 255.  A key without a character code
// gives 0 on one read and a second code on the next.
int getch();

// Blanks the screen and puts the cursor top left; writes nothing when standard output is
// not a terminal.
void clrscr();

// Writes out what standard output holds, then the line on standard error, so that a report
// follows everything the run wrote before it.
void report_error(const char* line);

// Writes the text on standard error just after the next clearing of the screen, which would
// otherwise wipe it at once; at once when standard output is not a terminal, where nothing
// is cleared.  A read that comes before any clearing writes it before it waits.
void report_after_clearing(const char* text);

}  // namespace common

#endif
