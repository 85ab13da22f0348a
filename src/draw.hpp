// The random source: uniform draws from the kernel's generator.
#pragma once

#include <cstdint>

// Returns a value uniformly distributed over 0 to n - 1, for n >= 1,
// independent of every earlier draw.
std::int64_t draw(std::int64_t n);
