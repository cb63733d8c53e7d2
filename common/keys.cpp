// SPDX-License-Identifier: MIT
#include "common/keys.h"

#include <cstring>
#include <string>

namespace common {

namespace {

struct key_sequence {
  const char* bytes;
  int second;
};

// Sequences after normalising: the modifiers of a modified key (ESC [ 1 ; 5 A for
// Ctrl-Up) are dropped, so that every key has one row of its plain form.
constexpr key_sequence sequences[] = {
    {"\033[A", 72},     // Up
    {"\033[B", 80},     // Down
    {"\033[C", 77},     // Right
    {"\033[D", 75},     // Left
    {"\033[H", 71},     // Home
    {"\033[F", 79},     // End
    {"\033OA", 72},     // Up, cursor keys in application mode
    {"\033OB", 80},     // Down
    {"\033OC", 77},     // Right
    {"\033OD", 75},     // Left
    {"\033OH", 71},     // Home
    {"\033OF", 79},     // End
    {"\033[1~", 71},    // Home (console, rxvt)
    {"\033[7~", 71},    // Home
    {"\033[4~", 79},    // End
    {"\033[8~", 79},    // End
    {"\033[2~", 82},    // Insert
    {"\033[3~", 83},    // Delete
    {"\033[5~", 73},    // PgUp
    {"\033[6~", 81},    // PgDn
    {"\033OP", 59},     // F1
    {"\033OQ", 60},     // F2
    {"\033OR", 61},     // F3
    {"\033OS", 62},     // F4
    {"\033[P", 59},     // F1 with a modifier
    {"\033[Q", 60},     // F2 with a modifier
    {"\033[R", 61},     // F3 with a modifier
    {"\033[S", 62},     // F4 with a modifier
    {"\033[[A", 59},    // F1 (Linux console)
    {"\033[[B", 60},    // F2 (Linux console)
    {"\033[[C", 61},    // F3 (Linux console)
    {"\033[[D", 62},    // F4 (Linux console)
    {"\033[[E", 63},    // F5 (Linux console)
    {"\033[11~", 59},   // F1 (rxvt)
    {"\033[12~", 60},   // F2 (rxvt)
    {"\033[13~", 61},   // F3 (rxvt)
    {"\033[14~", 62},   // F4 (rxvt)
    {"\033[15~", 63},   // F5
    {"\033[17~", 64},   // F6
    {"\033[18~", 65},   // F7
    {"\033[19~", 66},   // F8
    {"\033[20~", 67},   // F9
    {"\033[21~", 68},   // F10
    {"\033[23~", 133},  // F11
    {"\033[24~", 134},  // F12
};

bool is_final(int b) { return b >= 0x40 && b <= 0x7e; }

// Reads the rest of a control sequence after ESC [ and returns its normal form: ESC [,
// the first parameter when the sequence ends in "~", and the final byte.  Returns an
// empty text when the sequence breaks off.
std::string read_control_sequence(key_bytes& in) {
  int b = in.next(sequence_wait_ms);
  if (b == '[') {  // ESC [ [ letter: a function key of the Linux console
    int letter = in.next(sequence_wait_ms);
    return letter < 0 ? "" : std::string("\033[[") + static_cast<char>(letter);
  }
  std::string first_parameter;
  bool in_first = true;
  for (int length = 0; b >= 0 && !is_final(b); length++, b = in.next(sequence_wait_ms)) {
    if (b == ';') in_first = false;
    if (in_first && b >= '0' && b <= '9' && length < 8) first_parameter += static_cast<char>(b);
  }
  if (b < 0) return "";
  if (b == '~') return "\033[" + first_parameter + "~";
  return std::string("\033[") + static_cast<char>(b);
}

int second_code_of(const std::string& sequence) {
  for (const key_sequence& s : sequences)
    if (sequence == s.bytes) return s.second;
  return other_key;
}

// The key press that begins with the byte b, the rest read from `in`: Esc and a byte
// after it are one key press, an escape sequence (ESC [ ..., ESC O letter) is taken to its
// end.  The second of two Esc presses, read ahead to tell them from a sequence, is left in
// `read_ahead` to begin the next key press.
key read_key(int b, key_bytes& in, int& read_ahead) {
  if (b == key_bytes::gone) return {27};
  if (b != 27) return {b};

  int after = in.next(esc_wait_ms);
  if (after == key_bytes::gone || after == key_bytes::none) return {27};  // a lone Esc
  if (after == 27) {  // Esc pressed twice: the first is a lone Esc
    read_ahead = after;
    return {27};
  }
  std::string sequence;
  if (after == '[') {
    sequence = read_control_sequence(in);
  } else if (after == 'O') {
    int letter = in.next(sequence_wait_ms);
    if (letter >= 0) sequence = std::string("\033O") + static_cast<char>(letter);
  }
  // A sequence that breaks off, or Esc with another key (Alt and a key), is taken whole.
  return {0, sequence.empty() ? other_key : second_code_of(sequence)};
}

// Bytes that are all there at once: nothing more comes after the last of them.
class buffer_bytes final : public key_bytes {
 public:
  buffer_bytes(const unsigned char* bytes, std::size_t length) : bytes_(bytes), length_(length) {}

  int next(int) override { return taken_ < length_ ? bytes_[taken_++] : none; }

  std::size_t taken() const { return taken_; }

 private:
  const unsigned char* bytes_;
  std::size_t length_;
  std::size_t taken_ = 0;
};

}  // namespace

key key_decoder::read(key_bytes& in) {
  int b = read_ahead_ >= 0 ? read_ahead_ : in.next(-1);
  read_ahead_ = -1;
  return read_key(b, in, read_ahead_);
}

key_press first_key_press(const unsigned char* bytes, std::size_t length) {
  if (length == 0) return {{27}, 0};
  buffer_bytes in(bytes, length);
  key_decoder decoder;
  key pressed = decoder.read(in);
  return {pressed, in.taken() - (decoder.byte_read_ahead() ? 1 : 0)};
}

}  // namespace common
