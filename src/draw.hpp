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

product128 multiply(std::uint64_t a, std::uint64_t b);
