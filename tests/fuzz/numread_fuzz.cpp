// SPDX-License-Identifier: MIT
// Fuzz target: the number reader on arbitrary bytes, read after read as a program reads,
// against the slow exact reading.
//
// The first byte chooses the kinds of the reads ("%d" or "%f", one bit each, cycling); the
// rest is the input.  Each read must store what the slow reading stores, leave the target
// alone when it stores nothing, and leave exactly the bytes that the slow reading leaves.
// The input gives the reader no byte past its end, and a take there stops the run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/numread.h"
#include "slow_reader.h"

namespace {

// The fuzz input as the reader's stream; counts the looks at its end.
class buffer_input final : public common::byte_input {
 public:
  buffer_input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  int peek() override { return next_ < size_ ? data_[next_] : -1; }

  void take() override {
    if (next_ >= size_) {
      std::fprintf(stderr, "the reader took a byte past the end of its input\n");
      std::abort();
    }
    next_++;
  }

  std::size_t position() const { return next_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

[[noreturn]] void differ(const char* what, const std::uint8_t* data, std::size_t size,
                         std::size_t start) {
  std::fprintf(stderr, "%s, at the read from byte %zu of: \"", what, start);
  for (std::size_t i = 0; i < size; i++) {
    if (data[i] >= 32 && data[i] < 127 && data[i] != '"' && data[i] != '\\') {
      std::fputc(data[i], stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", data[i]);
    }
  }
  std::fprintf(stderr, "\"\n");
  std::abort();
}

bool same_float(float a, float b) {
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  std::uint32_t x, y;
  std::memcpy(&x, &a, 4);
  std::memcpy(&y, &b, 4);
  return x == y;  // the sign of a zero counts
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  unsigned kinds = data[0];
  data++;
  size--;
  buffer_input in(data, size);
  // As in a program: read after read over the same input, past the point where they stick
  // (a character that starts no number stays, and so does the end of the input).
  for (std::size_t n = 0; n < 2 * size + 16; n++) {
    std::size_t start = in.position();
    bool real = (kinds >> (n % 8) & 1u) != 0;
    slow::entry expected =
        real ? slow::read_real(data, size, start) : slow::read_int(data, size, start);
    bool stored;
    if (real) {
      float target = -123.25f;
      stored = common::read_real(in, target);
      if (stored && !same_float(target, expected.real))
        differ("\"%f\" stored another float", data, size, start);
      if (!stored && !same_float(target, -123.25f))
        differ("\"%f\" changed a target it did not store", data, size, start);
    } else {
      std::int16_t target = -12345;
      stored = common::read_int(in, target);
      if (stored && target != expected.integer)
        differ("\"%d\" stored another integer", data, size, start);
      if (!stored && target != -12345)
        differ("\"%d\" changed a target it did not store", data, size, start);
    }
    if (stored != expected.stored)
      differ(stored ? "stored where nothing is read" : "stored nothing", data, size, start);
    if (in.position() != expected.end) differ("left another rest unread", data, size, start);
  }
  return 0;
}
