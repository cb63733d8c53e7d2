// SPDX-License-Identifier: MIT
// The floor of xornet's run: its dialogue and its passes re-stated plainly, the bytes that
// the program writes at the least cost that its rules leave.  The same statements on the
// x87 unit's long double, each rounded to float when stored, with one check a statement
// that its result is finite in place of the program's check of every operation; the same
// sig and rand; its one conversion, "%10.5f", written for the floats that it prints; the
// text gathered and written in blocks of 8 KiB.  bench/run.sh gives the program's figures
// against it, and xornet_floor_bytes (bench/floor_check.sh) checks that its bytes are the
// program's.
//
//   xornet_floor < answers      (the correction factor and the number of passes)
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/random.h"
#include "common/real.h"

static_assert(LDBL_MANT_DIG == 64, "the floor computes on the x87 unit's extended format");

namespace {

// ---- Output: 8 KiB blocks ----------------------------------------------------------------

// The text not yet written, less than a block between lines, with room for a line more.
char text[8192 + 256];
char* at = text;

void write_all(const char* p, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(1, p, length);
    if (n <= 0) std::exit(1);
    p += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Writes a full block, and keeps what lies past it.
void line_done() {
  if (at - text < 8192) return;
  write_all(text, 8192);
  std::size_t rest = static_cast<std::size_t>(at - text) - 8192;
  std::memmove(text, text + 8192, rest);
  at = text + rest;
}

template <std::size_t N>
void put(const char (&literal)[N]) {
  std::memcpy(at, literal, N - 1);
  at += N - 1;
}

// The two digits of each number from 0 to 99.
constexpr char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the `count` decimal digits of n from the right, ending at `end`.
void digits(char* end, std::uint32_t n, int count) {
  for (int k = 0; k < count; k++, n /= 10) *--end = static_cast<char>('0' + n % 10);
}

int digit_count(std::uint32_t n) {
  int count = 1;
  for (; n >= 10; n /= 10) count++;
  return count;
}

// "%d" of a count or an input.
void put_int(int value) {
  int count = digit_count(static_cast<std::uint32_t>(value));
  at += count;
  digits(at, static_cast<std::uint32_t>(value), count);
}

// "%10.5f" of a float: its value times 10^5 is exact in a double (a 24-bit mantissa times
// 5^5), and its sum with 2^52 rounds it to an integer, halfway to the even one, in the
// default mode.  A value beyond 2^31 is left to the C library, and the texts of a value
// that is not finite are the suite's own.
void put_fixed_10_5(float f) {
  double scaled = std::fabs(static_cast<double>(f)) * 100000.0;
  if (!(scaled < 0x1p31 * 100000.0)) {
    const char* sign = std::signbit(f) ? "-" : "+";
    int n = std::isnan(f)   ? std::snprintf(at, 64, "%6s%sNAN", "", sign)
            : std::isinf(f) ? std::snprintf(at, 64, "%6s%sINF", "", sign)
                            : std::snprintf(at, 64, "%10.5f", static_cast<double>(f));
    at += n;
    return;
  }
  auto n = static_cast<std::uint64_t>(scaled + 0x1p52 - 0x1p52);
  auto whole = static_cast<std::uint32_t>(n / 100000);
  auto decimals = static_cast<std::uint32_t>(n % 100000);
  int whole_digits = digit_count(whole);
  int length = std::signbit(f) + whole_digits + 6;
  char* p = at;             // a char written through `at` itself could be `at`: the field goes by p
  std::memset(p, ' ', 16);  // the blanks, the text over those past them
  p += length < 10 ? 10 - length : 0;
  if (std::signbit(f)) *p++ = '-';
  digits(p + whole_digits, whole, whole_digits);
  p += whole_digits;
  // The point and the decimals: a digit, then two pairs.
  *p++ = '.';
  *p++ = static_cast<char>('0' + decimals / 10000);
  std::memcpy(p, pairs + 2 * (decimals / 100 % 100), 2);
  std::memcpy(p + 2, pairs + 2 * (decimals % 100), 2);
  at = p + 4;
}

// ---- Arithmetic: one check a statement ---------------------------------------------------

// The statement's value stored as a float; a value that is not finite there stops the run
// as the program's fault stop does (the program names the first faulty operation).
float stored(long double value) {
  auto f = static_cast<float>(value);
  if (!std::isfinite(f)) {
    write_all(text, static_cast<std::size_t>(at - text));
    std::fputs("Floating point error: Overflow.\n", stderr);
    std::exit(1);
  }
  return f;
}

}  // namespace

int main() {
  common::set_up_arithmetic();
  float beta = 0;
  int iters = 0;
  put("What is the correction factor?\n");
  line_done();
  if (std::scanf("%f", &beta) != 1) beta = 0;
  put("How many iterations?\n");
  if (std::scanf("%d", &iters) != 1) iters = 0;
  iters = static_cast<std::int16_t>(iters);

  common::srand(static_cast<std::uint16_t>(common::time(nullptr)));
  auto draw_weight = [] { return stored((long double)(common::rand() % 1000) / 100.0 - 5.0); };
  float w03 = draw_weight(), w04 = draw_weight(), w05 = draw_weight();
  float w13 = draw_weight(), w14 = draw_weight(), w23 = draw_weight();
  float w24 = draw_weight(), w35 = draw_weight(), w45 = draw_weight();
  float mse = 1.0f;

  for (int i = 1; i <= iters && (long double)mse > 0.01; i++) {
    int in1 = common::rand() % 2, in2 = common::rand() % 2;
    float out3 = common::sig(stored((long double)w13 * in1 + (long double)w23 * in2 + w03));
    float out4 = common::sig(stored((long double)w14 * in1 + (long double)w24 * in2 + w04));
    float out5 = common::sig(stored((long double)w35 * out3 + (long double)w45 * out4 + w05));
    float r5 = stored(((long double)in1 + in2) - (long double)in1 * 2.0 * in2);
    float error = stored((long double)r5 - out5);
    mse = stored(((long double)error * error - mse) * 0.1 + mse);
    float cr5 = stored((long double)error * out5 * (1.0 - (long double)out5));
    w05 = stored((long double)beta * cr5 + w05);
    w35 = stored((long double)beta * cr5 * out3 + w35);
    w45 = stored((long double)beta * cr5 * out4 + w45);
    float cr3 = stored((long double)w35 * cr5 * out3 * (1.0 - (long double)out3));
    float cr4 = stored((long double)w45 * cr5 * out4 * (1.0 - (long double)out4));
    w03 = stored((long double)beta * cr3 + w03);
    w04 = stored((long double)beta * cr4 + w04);
    w13 = stored((long double)beta * cr3 * in1 + w13);
    w14 = stored((long double)beta * cr4 * in1 + w14);
    w23 = stored((long double)beta * cr3 * in2 + w23);
    w24 = stored((long double)beta * cr4 * in2 + w24);

    put("i=");
    put_int(i);
    put(" input= ");
    put_int(in1);
    put(" ");
    put_int(in2);
    put(" output=");
    put_fixed_10_5(out5);
    put("  mse=");
    put_fixed_10_5(mse);
    put("\n");
    line_done();
    if (i == 32767) break;
  }

  const float final[3][3] = {{w03, w13, w23}, {w04, w14, w24}, {w05, w35, w45}};
  const char* names[3][3] = {{"w03", "w13", "w23"}, {"w04", "w14", "w24"}, {"w05", "w35", "w45"}};
  put("\n");
  for (int row = 0; row < 3; row++) {
    for (int k = 0; k < 3; k++) {
      if (k > 0) put("    ");
      std::memcpy(at, names[row][k], 3);
      at += 3;
      put("=");
      put_fixed_10_5(final[row][k]);
    }
    put("\n");
    line_done();
  }
  write_all(text, static_cast<std::size_t>(at - text));
  return 0;
}
