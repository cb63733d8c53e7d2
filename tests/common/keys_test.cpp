// SPDX-License-Identifier: MIT
// The key decoder: which codes a key press delivers, from the bytes and their timing.
#include "common/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using common::key;
using common::key_bytes;
using common::key_decoder;

// Bytes as a terminal sends them: each arrives `delay` milliseconds after the one before
// (0 for a sequence sent at once).  After the last byte the terminal is gone.
struct timed_byte {
  int byte;
  int delay = 0;
};

class scripted_bytes final : public key_bytes {
 public:
  explicit scripted_bytes(std::vector<timed_byte> script) : script_(std::move(script)) {}

  int next(int wait_ms) override {
    if (next_ == script_.size()) return gone;
    timed_byte& b = script_[next_];
    if (wait_ms >= 0 && b.delay > wait_ms) {
      b.delay -= wait_ms;  // that much time has passed
      return none;
    }
    next_++;
    return b.byte;
  }
  // Every byte of the script has been read, and none waits in the decoder.
  bool all_read(const key_decoder& decoder) const {
    return next_ == script_.size() && !decoder.byte_read_ahead();
  }

 private:
  std::vector<timed_byte> script_;
  std::size_t next_ = 0;
};

std::vector<timed_byte> at_once(const std::string& bytes, int first_delay = 0) {
  std::vector<timed_byte> v;
  for (unsigned char c : bytes) v.push_back({c, v.empty() ? first_delay : 0});
  return v;
}

// The codes that successive key reads deliver for the bytes, until the terminal is gone.
std::vector<int> codes(std::vector<timed_byte> script) {
  scripted_bytes in(std::move(script));
  key_decoder decoder;
  std::vector<int> out;
  while (!in.all_read(decoder)) {
    key k = decoder.read(in);
    out.push_back(k.code);
    if (k.second >= 0) out.push_back(k.second);
  }
  return out;
}

using codes_t = std::vector<int>;

TEST(Keys, KeysWithACharacterDeliverTheirByte) {
  EXPECT_EQ(codes(at_once("a1\r\x03\x1a")), (codes_t{'a', '1', 13, 3, 26}));
  EXPECT_EQ(codes(at_once("\xc3\xa9")), (codes_t{0xc3, 0xa9}));
}

TEST(Keys, ALoneEscIsDeliveredWithinFiftyMilliseconds) {
  static_assert(common::esc_wait_ms < 50);
  EXPECT_EQ(codes({{27}, {'x', 1000}}), (codes_t{27, 'x'}));
  EXPECT_EQ(codes({{27}}), (codes_t{27}));                   // and when the terminal goes
  EXPECT_EQ(codes(at_once("\033\033")), (codes_t{27, 27}));  // Esc twice
}

struct sequence_case {
  const char* bytes;
  int second;
};

class KeySequences : public testing::TestWithParam<sequence_case> {};

TEST_P(KeySequences, AreZeroThenTheSecondCode) {
  EXPECT_EQ(codes(at_once(GetParam().bytes)), (codes_t{0, GetParam().second}));
}

INSTANTIATE_TEST_SUITE_P(
    PcKeyboardCodes, KeySequences,
    testing::Values(sequence_case{"\033[A", 72}, sequence_case{"\033[B", 80},    // Up, Down
                    sequence_case{"\033[D", 75}, sequence_case{"\033[C", 77},    // Left, Right
                    sequence_case{"\033OA", 72}, sequence_case{"\033OD", 75},    // application mode
                    sequence_case{"\033[H", 71}, sequence_case{"\033[F", 79},    // Home, End
                    sequence_case{"\033[1~", 71}, sequence_case{"\033[4~", 79},  //
                    sequence_case{"\033[5~", 73}, sequence_case{"\033[6~", 81},  // PgUp, PgDn
                    sequence_case{"\033[2~", 82}, sequence_case{"\033[3~", 83},  // Insert, Delete
                    sequence_case{"\033OP", 59}, sequence_case{"\033OS", 62},    // F1, F4
                    sequence_case{"\033[15~", 63}, sequence_case{"\033[17~", 64},   // F5, F6
                    sequence_case{"\033[21~", 68}, sequence_case{"\033[23~", 133},  // F10, F11
                    sequence_case{"\033[24~", 134},                                 // F12
                    sequence_case{"\033[[A", 59}, sequence_case{"\033[[E", 63},     // Linux console
                    sequence_case{"\033[1;5A", 72},                                 // Ctrl-Up
                    sequence_case{"\033[5;3~", 73},                                 // Alt-PgUp
                    sequence_case{"\033[1;2P", 59}));                               // Shift-F1

INSTANTIATE_TEST_SUITE_P(
    OtherSequencesAreTakenWhole, KeySequences,
    testing::Values(sequence_case{"\033[Z", common::other_key},     // Shift-Tab
                    sequence_case{"\033[200~", common::other_key},  // start of a paste
                    sequence_case{"\033[9;9;9;9;9;9;9;9;9;9;9;9q", common::other_key},
                    sequence_case{"\033x", common::other_key},  // Alt-x
                    sequence_case{"\033OM", common::other_key}));

TEST(Keys, NothingOfASequenceIsLeftAsLooseCharacters) {
  EXPECT_EQ(codes(at_once("\033[Zq\033[1;5Cw")), (codes_t{0, common::other_key, 'q', 0, 77, 'w'}));
}

TEST(Keys, ASequenceSplitAcrossReadsIsStillOneKey) {
  // The bytes come in pieces, each within the wait for it.
  EXPECT_EQ(codes({{27}, {'[', 20}, {'2', 90}, {'4', 50}, {'~', 99}}), (codes_t{0, 134}));
  EXPECT_EQ(codes({{27}, {'O', 24}, {'B', 80}}), (codes_t{0, 80}));
  // A sequence that breaks off is taken as far as it came.
  EXPECT_EQ(codes({{27}, {'[', 5}, {'1', 0}, {'x', 500}}), (codes_t{0, common::other_key, 'x'}));
}

// The lengths of the key presses that bytes all there at once are split into.
std::vector<std::size_t> press_lengths(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::vector<std::size_t> out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t n = common::first_key_press(bytes + at, text.size() - at).length;
    if (n == 0) break;
    out.push_back(n);
    at += n;
  }
  return out;
}

struct split_case {
  const char* bytes;
  std::vector<std::size_t> lengths;
};

class KeyPressesAllThereAtOnce : public testing::TestWithParam<split_case> {};

TEST_P(KeyPressesAllThereAtOnce, SplitAsTheDecoderReadsThem) {
  EXPECT_EQ(press_lengths(GetParam().bytes), GetParam().lengths);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, KeyPressesAllThereAtOnce,
    testing::Values(split_case{"a1\r", {1, 1, 1}}, split_case{"\xc3\xa9", {1, 1}},  // a byte each
                    split_case{"\033", {1}},                  // Esc at the end is a lone Esc
                    split_case{"\033\033\033[A", {1, 1, 3}},  // Esc twice, then Up
                    split_case{"\033xy", {2, 1}},             // Alt-x
                    split_case{"\033[1;5Cw", {6, 1}},         // Ctrl-Right to its final byte
                    split_case{"\033[24~~", {5, 1}},          // F12
                    split_case{"\033OPQ", {3, 1}},            // F1, application mode
                    split_case{"\033O1x", {3, 1}},            // ESC O takes one byte
                    split_case{"\033[[A", {4}},               // F1 of the Linux console
                    split_case{"\033[[1~", {4, 1}},           // ESC [ [ takes one byte
                    split_case{"\033[12", {4}},               // broken off at the end
                    split_case{"\033[", {2}}, split_case{"", {}}));

TEST(Keys, SplittingBytesLeavesTheByteReadAhead) {
  scripted_bytes in(at_once("\033\033"));
  key_decoder decoder;
  EXPECT_EQ(decoder.read(in).code, 27);
  ASSERT_TRUE(decoder.byte_read_ahead());
  const unsigned char esc_twice[] = {27, 27};
  EXPECT_EQ(common::first_key_press(esc_twice, 2).length, 1u);
  EXPECT_TRUE(decoder.byte_read_ahead());
  EXPECT_EQ(decoder.read(in).code, 27);  // the second Esc, kept by the decoder
  EXPECT_TRUE(in.all_read(decoder));
}

TEST(Keys, EachDecoderKeepsItsOwnByteReadAhead) {
  scripted_bytes first(at_once("\033\033")), second(at_once("x"));
  key_decoder one, other;
  EXPECT_EQ(one.read(first).code, 27);
  EXPECT_EQ(other.read(second).code, 'x');  // not the Esc that `one` read ahead
  EXPECT_EQ(one.read(first).code, 27);
  EXPECT_TRUE(first.all_read(one) && second.all_read(other));
}

TEST(Keys, ATerminalThatIsGoneReadsAsEsc) {
  scripted_bytes in({});
  key_decoder decoder;
  EXPECT_EQ(decoder.read(in).code, 27);
  EXPECT_EQ(decoder.read(in).code, 27);
}

}  // namespace
