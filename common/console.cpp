// SPDX-License-Identifier: MIT
#include "common/console.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/keys.h"
#include "common/numread.h"
#include "common/terminal.h"
#include "common/utf8.h"

namespace common {

namespace {

// ---- Standard output -------------------------------------------------------------------
//
// Every operation that writes is one output call of the platform's (terminal.h), which
// holds the text and writes it out.  The console only appends to what standard output
// holds, a room of one block at a time.

// Appends the text behind what standard output holds.
void append(const char* text, std::size_t length) {
  while (length > 0) {
    std::size_t part = length < output_room_size ? length : output_room_size;
    char* room = output_room();
    std::memcpy(room, text, part);
    output_added(room + part);
    text += part;
    length -= part;
  }
}

// ---- A report that waits for the clearing ---------------------------------------------

// What report_after_clearing holds until the screen is cleared.
std::string& waiting_report() {
  static std::string text;
  return text;
}

void write_waiting_report() {
  std::string& text = waiting_report();
  if (text.empty()) return;
  write_error(text.c_str());
  text.clear();
}

// ---- Standard input --------------------------------------------------------------------

// What standard input has given and the reads have not yet taken.
char line_buffer[4096];

// Text that standard input has given as UTF-16 and that is not yet in the line buffer.
char utf16_buffer[4096];

// The byte-order marks that the first read looks for.
constexpr std::string_view utf8_mark = "\xef\xbb\xbf";
constexpr std::string_view utf16_little_endian_mark = "\xff\xfe";
constexpr std::string_view utf16_big_endian_mark = "\xfe\xff";
constexpr std::string_view byte_order_marks[] = {utf8_mark, utf16_little_endian_mark,
                                                 utf16_big_endian_mark};

// True when the bytes are fewer than a mark has and its first ones: more bytes may make
// them the mark.
bool could_become_a_mark(std::string_view bytes) {
  for (std::string_view mark : byte_order_marks)
    if (bytes.size() < mark.size() && mark.starts_with(bytes)) return true;
  return false;
}

// The character that stands for a piece of UTF-16 that is no character: a surrogate
// without its other half, or a last byte without its pair.  Like any letter, it stops a
// number.
constexpr std::uint32_t replacement = 0xfffd;

// The line buffer of standard input, shared by the number reads and, when standard input
// is not a terminal, the key reads.  The end of input, once met, stays.
//
// A byte-order mark at the very start of the input is no entry.  EF BB BF, as editors may
// put before UTF-8 text, is skipped.  FF FE or FE FF, as Windows tools write before
// UTF-16 text (little- or big-endian), says that the input is UTF-16, and from then on
// each of its characters is taken as its UTF-8 bytes, so that the number reader sees the
// same bytes as in the same text saved as UTF-8.  Anywhere else those bytes are read as
// any other bytes are, and input without a mark as it comes.
class standard_input final : public byte_input {
 public:
  int peek() override {
    if (next_ == length_ && !refill()) return -1;
    return static_cast<unsigned char>(line_buffer[next_]);
  }

  void take() override {
    assert(next_ < length_);
    next_++;
  }

 private:
  bool refill() {
    if (ended_) return false;
    write_waiting_report();
    leave_key_mode();  // a number read takes a line of the terminal's own line input
    do {
      next_ = 0;
      length_ = utf16_ ? read_utf16() : read_input(line_buffer, sizeof line_buffer);
      if (!started_) read_byte_order_mark();
    } while (length_ > 0 && next_ == length_);  // the mark alone: read on
    ended_ = length_ == 0;
    return !ended_;
  }

  // At the first read: reads on while what came may be the start of a mark, then takes
  // the mark that the input begins with, if any.
  void read_byte_order_mark() {
    started_ = true;
    while (length_ > 0 && could_become_a_mark({line_buffer, length_})) {
      std::size_t more = read_input(line_buffer + length_, sizeof line_buffer - length_);
      if (more == 0) break;
      length_ += more;
    }
    std::string_view start(line_buffer, length_);
    if (start.starts_with(utf8_mark)) {
      next_ = 3;
    } else if (start.starts_with(utf16_little_endian_mark) ||
               start.starts_with(utf16_big_endian_mark)) {
      utf16_ = true;
      big_endian_ = line_buffer[0] == '\xfe';
      utf16_length_ = length_ - 2;
      std::memcpy(utf16_buffer, line_buffer + 2, utf16_length_);
      length_ = read_utf16();
    }
  }

  // The next UTF-16 text as UTF-8 bytes in the line buffer, at least one byte, reading
  // more where what has come holds no whole character yet; 0 at the end of input.
  std::size_t read_utf16() {
    for (;;) {
      std::size_t length = decode_utf16();
      if (length > 0 || utf16_ended_) return length;
      std::size_t more =
          read_input(utf16_buffer + utf16_length_, sizeof utf16_buffer - utf16_length_);
      utf16_length_ += more;
      if (more == 0) {
        // What is left is no character: a last byte, a surrogate without its other half.
        utf16_ended_ = true;
        if (utf16_length_ > 0) length += put_utf8(line_buffer + length, replacement);
        if (high_surrogate_ != 0) length += put_utf8(line_buffer + length, replacement);
        utf16_length_ = 0;
        high_surrogate_ = 0;
        return length;
      }
    }
  }

  // Decodes the whole code units of the UTF-16 buffer into the line buffer, as far as it
  // has room, and keeps the rest (a last byte, or what found no room) for the next time;
  // returns the count of bytes in the line buffer.
  std::size_t decode_utf16() {
    std::size_t length = 0, taken = 0;
    // The most that one code unit writes: the character that stands for a first half
    // without its second (3 bytes), then the unit's own (3).
    constexpr std::size_t most_for_a_unit = 6;
    while (utf16_length_ - taken >= 2 && sizeof line_buffer - length >= most_for_a_unit) {
      auto first = static_cast<unsigned char>(utf16_buffer[taken]);
      auto second = static_cast<unsigned char>(utf16_buffer[taken + 1]);
      taken += 2;
      std::uint32_t unit = big_endian_ ? first << 8 | second : second << 8 | first;
      bool high = is_high_half(unit), low = is_low_half(unit);
      if (high_surrogate_ != 0 && low) {
        std::uint32_t code = joined_halves(high_surrogate_, unit);
        length += put_utf8(line_buffer + length, code);
        high_surrogate_ = 0;
        continue;
      }
      if (high_surrogate_ != 0) length += put_utf8(line_buffer + length, replacement);
      high_surrogate_ = high ? unit : 0;
      if (!high) length += put_utf8(line_buffer + length, low ? replacement : unit);
    }
    utf16_length_ -= taken;
    std::memmove(utf16_buffer, utf16_buffer + taken, utf16_length_);
    return length;
  }

  std::size_t next_ = 0;
  std::size_t length_ = 0;
  bool started_ = false;
  bool ended_ = false;
  // UTF-16 input: its byte order, the bytes in utf16_buffer, a high surrogate that waits
  // for its low half, and whether the input has ended.
  bool utf16_ = false;
  bool big_endian_ = false;
  std::size_t utf16_length_ = 0;
  std::uint32_t high_surrogate_ = 0;
  bool utf16_ended_ = false;
};

// Made when the program is built: nothing of it runs before main.
constinit standard_input input;

// A key read from redirected input: the next byte that is not a line end, so that a file
// can give one key per line; the end of input reads as Esc.
int key_from_input() {
  for (;;) {
    int c = input.peek();
    if (c < 0) return 27;
    input.take();
    if (c != '\n' && c != '\r') return c;
  }
}

}  // namespace

void report_error(const char* line) {
  begin_output();
  write_out();
  write_error(line);
  end_output();
}

void report_after_clearing(const char* text) {
  if (output_is_terminal())
    waiting_report() += text;
  else
    write_error(text);
}

void puts(const char* text) {
  begin_output();
  append(text, std::strlen(text));
  append("\n", 1);
  end_output();
}

void fputc(int c, output_stream) {
  begin_output();
  char byte = static_cast<char>(c);
  append(&byte, 1);
  end_output();
}

void scanf(read_format<int16>, int16* target) { read_int(input, *target); }

void scanf(read_format<float>, float* target) { read_real(input, *target); }

namespace {

// ---- Key reads -------------------------------------------------------------------------

// The bytes of the terminal in the key mode, as the platform gives them.
class terminal_bytes final : public key_bytes {
 public:
  int next(int wait_ms) override { return read_key_byte(wait_ms); }
};

constinit key_decoder decoder;

// The second code of a key without a character, delivered by the next key read.
int pending_second_code = -1;

}  // namespace

int getch() {
  if (pending_second_code >= 0) {
    int code = pending_second_code;
    pending_second_code = -1;
    return code;
  }
  if (!input_is_terminal()) return key_from_input();
  write_waiting_report();
  enter_key_mode();
  terminal_bytes bytes;
  key k = decoder.read(bytes);
  pending_second_code = k.second;
  return k.code;
}

void clrscr() {
  // ESC [ H puts the cursor top left, ESC [ 2 J blanks the screen.
  if (output_is_terminal()) {
    begin_output();
    append("\033[H\033[2J", 7);
    end_output();
  }
  write_waiting_report();
}

}  // namespace common
