// SPDX-License-Identifier: MIT
// Decoding the bytes of one key press as a terminal sends them.
//
// A key with a character is that byte.  A cursor or function key arrives as an escape
// sequence and is delivered as the code 0 followed by the second code of the PC keyboard
// (Up 72, Down 80, Left 75, Right 77, Home 71, End 79, PgUp 73, PgDn 81, Insert 82,
// Delete 83, F1 to F10 59 to 68, F11 133, F12 134); any other sequence is taken whole and
// delivered as 0 and other_key.  A lone Esc is 27.
#ifndef COMMON_KEYS_H
#define COMMON_KEYS_H

#include <cstddef>

namespace common {

// The second code of a key sequence that the table does not know.
constexpr int other_key = 255;

// How long a lone Esc waits for the rest of a sequence, and each later byte of one.
constexpr int esc_wait_ms = 25;
constexpr int sequence_wait_ms = 100;

// The bytes of the terminal, as the key decoder asks for them.
class key_bytes {
 public:
  static constexpr int none = -1;  // nothing came within the wait
  static constexpr int gone = -2;  // the terminal is hung up or gone

  // The next byte, waiting at most wait_ms milliseconds (forever when wait_ms < 0).
  virtual int next(int wait_ms) = 0;

 protected:
  ~key_bytes() = default;
};

struct key {
  int code;         // 0 to 255; 0 for a key without a character
  int second = -1;  // the second code of such a key, or -1
};

// The decoder of one terminal's key presses.  A byte read ahead of its key (the second of
// two Esc presses) is kept in it and begins the next key press.
class key_decoder {
 public:
  // Reads one key press.  A terminal that is gone reads as Esc.
  key read(key_bytes& in);

  // True when a byte read ahead of its key waits to begin the next key press.
  bool byte_read_ahead() const { return read_ahead_ >= 0; }

 private:
  int read_ahead_ = -1;  // the byte, or -1
};

// The first key press of bytes that are all there at once (the text that a page's link
// types), by the same rules: the key and the number of bytes it takes.  A sequence is taken
// as far as the bytes go, and Esc as the last byte is a lone Esc; no bytes take 0.
struct key_press {
  key pressed;
  std::size_t length;
};
key_press first_key_press(const unsigned char* bytes, std::size_t length);

}  // namespace common

#endif
