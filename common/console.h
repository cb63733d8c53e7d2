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

#include "common/format.h"

namespace common {

using int16 = std::int16_t;

// Writes the text and a line end.
void puts(const char* text);

// The format of a printf call, checked against the types of its values and split at its
// conversions when the program is built: "%d" takes an integer, "%f" and "%W.Pf" a float
// or a double.
template <class... Values>
class print_format {
 public:
  template <std::size_t N>
  consteval print_format(const char (&text)[N]) : text_(text) {
    constexpr char kinds[] = {kind_of<Values>()..., '\0'};
    if (!conversions_match(text, kinds))
      throw "the conversions of the format do not match its values";
    split_ = split<sizeof...(Values)>(text);
  }
  const char* text() const { return text_; }
  const split_format<sizeof...(Values)>& pieces() const { return split_; }

 private:
  template <class T>
  static consteval char kind_of() {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
      return 'f';
    } else {
      static_assert(std::is_integral_v<T>, "printf takes integers, floats and doubles only");
      return 'd';
    }
  }

  const char* text_;
  split_format<sizeof...(Values)> split_;
};

// Begins the output call of a printf whose text is at most `length` bytes long and returns
// the room for it behind what standard output holds; null when the text may be longer than
// the room that is always there.
char* begin_printf(std::size_t length);
// Ends the call, whose text was written into the room up to `end`.
void end_printf(char* end);

// Writes the format with each conversion replaced by the next value, piece by piece: for a
// call that one block cannot hold.
void print(const char* format, const print_arg* values, std::size_t count);

// Writes the format with each conversion replaced by the next of `args` into `out`, which
// has room for the format's longest text; returns the end of what it wrote.  Built into
// each call, with the pieces of its own format.
template <class... Values>
[[gnu::always_inline]] inline char* write_formatted(char* out,
                                                    const print_format<Values...>& format,
                                                    const print_arg* args) {
  const auto& pieces = format.pieces();
  constexpr std::size_t count = sizeof...(Values);
  for (std::size_t k = 0; k < count; k++) {
    copy_text(out, format.text() + pieces.literals[k].start, pieces.literals[k].length);
    out += pieces.literals[k].length;
    out += format_field(out, pieces.conversions[k], args[k]);
  }
  const text_run& last = pieces.literals[count];
  copy_text(out, format.text() + last.start, last.length);
  return out + last.length;
}

// Writes the format with each conversion replaced by the next value.
template <class... Values>
[[gnu::always_inline]] inline void printf(print_format<std::type_identity_t<Values>...> format,
                                          Values... values) {
  const print_arg args[] = {print_arg(values)..., print_arg(0)};
  char* out = begin_printf(format.pieces().longest);
  if (out == nullptr) {
    print(format.text(), args, sizeof...(Values));
    return;
  }
  end_printf(write_formatted(out, format, args));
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
