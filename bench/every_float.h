// SPDX-License-Identifier: MIT
// The walk over all 2^32 float bit patterns that the exhaustive checks share: the patterns
// go out in 4096 blocks, one at a time to whichever thread is free, in an order that
// strides over all magnitudes, so that a difference shows from the start of a long run:
// block k * 2531 mod 4096, 2531 being odd and near 4096 over the golden ratio.
#ifndef BENCH_EVERY_FLOAT_H
#define BENCH_EVERY_FLOAT_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "common/bit_cast.h"
#include "common/real.h"

// Calls check(tally, x) for every float x, in `threads` threads, each with a Tally of its
// own and in the arithmetic state of the programs; returns the threads' tallies.
template <class Tally, class Check>
std::vector<Tally> check_every_float(int threads, Check check) {
  constexpr std::uint64_t blocks = 4096, block = (std::uint64_t(1) << 32) / blocks;
  std::atomic<std::uint64_t> next_block{0};
  auto walk = [&](Tally& tally) {
    common::set_up_arithmetic();
    for (std::uint64_t index; (index = next_block.fetch_add(1)) < blocks;) {
      std::uint64_t first = index * 2531 % blocks * block;
      for (std::uint64_t bits = first; bits < first + block; bits++)
        check(tally, common::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    }
  };
  std::vector<Tally> tallies(threads);
  std::vector<std::thread> running;
  for (Tally& tally : tallies) running.emplace_back(walk, std::ref(tally));
  for (std::thread& thread : running) thread.join();
  return tallies;
}

#endif
