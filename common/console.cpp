// SPDX-License-Identifier: MIT
#include "common/console.h"

#include <cassert>
#include <cstring>

#include "common/keys.h"
#include "common/numread.h"
#include "common/terminal.h"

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

// ---- Standard input --------------------------------------------------------------------

// What standard input has given and the reads have not yet taken.
char line_buffer[4096];

// The line buffer of standard input, shared by the number reads and, when standard input
// is not a terminal, the key reads.  The end of input, once met, stays.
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
    leave_key_mode();  // a number read takes a line of the terminal's own line input
    do {
      length_ = read_input(line_buffer, sizeof line_buffer);
      next_ = 0;
      if (!started_) skip_byte_order_mark();
    } while (length_ > 0 && next_ == length_);  // the mark alone: read on
    ended_ = length_ == 0;
    return !ended_;
  }

  // A byte-order mark (EF BB BF, as editors may put before UTF-8 text) at the very start
  // of the input is no entry: the first read skips it.  Anywhere else it is read as any
  // other bytes are.
  void skip_byte_order_mark() {
    static constexpr char mark[] = "\xef\xbb\xbf";
    started_ = true;
    while (length_ > 0 && length_ < 3 && std::memcmp(line_buffer, mark, length_) == 0) {
      std::size_t more = read_input(line_buffer + length_, sizeof line_buffer - length_);
      if (more == 0) break;
      length_ += more;
    }
    if (length_ >= 3 && std::memcmp(line_buffer, mark, 3) == 0) next_ = 3;
  }

  std::size_t next_ = 0;
  std::size_t length_ = 0;
  bool started_ = false;
  bool ended_ = false;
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
}

}  // namespace common
