// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// The random source: uniform draws from the system's generator.
#pragma once

#include <cstdint>

// Returns a value uniformly distributed over 0 to n - 1, for n >= 1,
// independent of every earlier draw.
std::int64_t draw(std::int64_t n);

// The full 128-bit product of two 64-bit words, which the draw is made from.
struct product128 {
  std::uint64_t high;
  std::uint64_t low;
};

// Defined here so that every draw inlines it.
inline product128 multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using wide = unsigned __int128;
  const wide product = static_cast<wide>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  // Without a 128-bit type (32-bit targets), long multiplication on 32-bit
  // halves: the four partial products, with the carries of the middle column
  // gathered in mid before they reach the high word.
  constexpr std::uint64_t half = 0xffffffff;
  const std::uint64_t lowlow = (a & half) * (b & half);
  const std::uint64_t lowhigh = (a & half) * (b >> 32);
  const std::uint64_t highlow = (a >> 32) * (b & half);
  const std::uint64_t highhigh = (a >> 32) * (b >> 32);
  const std::uint64_t mid = (lowlow >> 32) + (lowhigh & half) + (highlow & half);
  return {highhigh + (lowhigh >> 32) + (highlow >> 32) + (mid >> 32),
          (mid << 32) | (lowlow & half)};
#endif
}
