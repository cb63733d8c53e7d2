// SPDX-License-Identifier: MIT
#include "common/console.h"

#include <atomic>
#include <cassert>
#include <csignal>
#include <cstring>

#include "common/numread.h"
#include "common/terminal.h"

namespace common {

namespace {

// ---- Standard output -------------------------------------------------------------------

// Whether standard output is a terminal, found at the first write.
enum class output_mode { unknown, terminal, redirected };
output_mode mode = output_mode::unknown;

// What a call has written and, when output is redirected, what earlier calls wrote, until
// a block of 8 KiB is full, which goes out in one write, or the run ends.  Behind the
// block lies room for the whole text of a printf call, which writes its text and its
// fields straight in; between calls less than a block is held.
constexpr std::size_t block_size = 8192;
char block[2 * block_size];
std::size_t held = 0;

bool to_terminal() {
  if (mode == output_mode::unknown)
    mode = output_is_terminal() ? output_mode::terminal : output_mode::redirected;
  return mode == output_mode::terminal;
}

void write_held() {
  write_output(block, held);
  held = 0;
}

// An output call in progress, from its first copy into the block to its last write, and
// whether a signal that ends the run came meanwhile: the signal waits for the end of the
// call, so that what is written out is whole, neither torn nor written twice.
volatile std::sig_atomic_t in_call = 0;
volatile std::sig_atomic_t signal_waits = 0;

void begin_call() {
  in_call = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void end_call() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  in_call = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (signal_waits) {
    in_call = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    write_held();
    end_by_waiting_signal();
  }
}

void emit(const char* text, std::size_t length) {
  while (length > 0) {
    std::size_t part = length < block_size - held ? length : block_size - held;
    std::memcpy(block + held, text, part);
    held += part;
    text += part;
    length -= part;
    if (held == block_size) write_held();
  }
}

// Formatted text on its way into the block.
class output_text final : public text_out {
 public:
  void write(const char* text, std::size_t length) override { emit(text, length); }
};

// The end of one call: on a terminal its text goes out at once, in one write, so that a
// prompt is on the screen before the program waits.
void end_of_call() {
  if (to_terminal()) write_held();
  end_call();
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

bool write_out() {
  if (in_call) {
    signal_waits = 1;
    return false;
  }
  in_call = 1;
  write_held();
  in_call = 0;
  return true;
}

void report_error(const char* line) {
  begin_call();
  write_held();
  write_error(line);
  end_call();
}

void write_message(const char* line) { write_error(line); }

void puts(const char* text) {
  begin_call();
  emit(text, std::strlen(text));
  emit("\n", 1);
  end_of_call();
}

char* output_room(std::size_t length) {
  if (length > block_size) return nullptr;
  begin_call();
  return block + held;
}

void output_written(char* end) {
  held = static_cast<std::size_t>(end - block);
  if (held >= block_size) {
    write_output(block, block_size);
    held -= block_size;
    std::memmove(block, block + block_size, held);
  }
  end_of_call();
}

void print(const char* format_text, const print_arg* values, std::size_t count) {
  begin_call();
  output_text out;
  format(out, format_text, values, count);
  end_of_call();
}

void fputc(int c, output_stream) {
  begin_call();
  char byte = static_cast<char>(c);
  emit(&byte, 1);
  end_of_call();
}

void scanf(read_format<int16>, int16* target) { read_int(input, *target); }

void scanf(read_format<float>, float* target) { read_real(input, *target); }

namespace {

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
  key k = read_terminal_key();
  pending_second_code = k.second;
  return k.code;
}

void clrscr() {
  // ESC [ H puts the cursor top left, ESC [ 2 J blanks the screen.
  if (to_terminal()) {
    begin_call();
    emit("\033[H\033[2J", 7);
    end_of_call();
  }
}

}  // namespace common
