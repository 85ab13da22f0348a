// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "draw.hpp"

#include <array>
#include <cstddef>

#include "output.hpp"
#include "system.hpp"

namespace {

// One fill gives enough words for a whole table, so a run asks the system
// once (or, through getentropy, four times).
std::array<std::uint64_t, 128> pool;
std::size_t used = pool.size();

// Fills the pool from the system's generator, or ends the run: without it
// there is no honest table to show.
void fillpool() {
  const syserror err = fillrandom(pool.data(), sizeof pool);
  if (err != 0) {
    fail("cannot get random bytes", err);
  }
}

std::uint64_t word() {
  if (used == pool.size()) {
    fillpool();
    used = 0;
  }
  return pool[used++];
}

}  // namespace

std::int64_t draw(std::int64_t n) {
  // Lemire's multiply-and-reject: the high half of word * n is the draw; the
  // few low halves below 2^64 mod n would favour some values, so they are
  // drawn again. No division unless a draw lands near that edge.
  const auto bound = static_cast<std::uint64_t>(n);
  product128 product = multiply(word(), bound);
  if (product.low < bound) {
    const std::uint64_t reject = (0 - bound) % bound;
    while (product.low < reject) {
      product = multiply(word(), bound);
    }
  }
  return static_cast<std::int64_t>(product.high);
}
