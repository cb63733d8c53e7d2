// SPDX-License-Identifier: MIT
// What a page asks of a program's module besides its run: the rules of the key decoder
// and of the number reader, applied to a text of the page's own.  The page splits the
// text of a link into key presses as the program reads them, and tells the keys of the key
// table from other escape sequences; the pictures read the costs that were typed as the
// program's "%f" reads store them.  web_exports.js wraps the three (keyPressLength,
// keySecond, readReal); none reads or changes anything of the run, so that the page may
// call them while the run waits for a key or a line.
#include <cstddef>
#include <string_view>

#include "common/keys.h"
#include "common/numread.h"

namespace {

// A text of the page's, read from its start: its end is the end of input.
class text_input final : public common::byte_input {
 public:
  explicit text_input(std::string_view text) : rest_(text) {}

  int peek() override { return rest_.empty() ? -1 : static_cast<unsigned char>(rest_.front()); }
  void take() override { rest_.remove_prefix(1); }

  // What the reads have not taken.
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

}  // namespace

extern "C" {

// The length of the first key press of the bytes (common::first_key_press).
std::size_t web_key_press_length(const unsigned char* bytes, std::size_t length) {
  return common::first_key_press(bytes, length).length;
}

// The second code of the key that a key press beginning with ESC [ gives: the code of
// the key table (modifiers dropped), or common::other_key for a sequence the table does
// not know; -1 for other bytes.
int web_key_second(const unsigned char* bytes, std::size_t length) {
  if (length < 2 || bytes[0] != 27 || bytes[1] != '[') return -1;
  return common::first_key_press(bytes, length).pressed.second;
}

// One "%f" read from the start of the text: whether it stored a value, which goes to
// *value, and in *taken how many bytes it took.
bool web_read_real(const unsigned char* text, std::size_t length, std::size_t* taken,
                   float* value) {
  text_input in({reinterpret_cast<const char*>(text), length});
  bool stored = common::read_real(in, *value);
  *taken = length - in.rest().size();
  return stored;
}

}  // extern "C"
