// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "decimal.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// The standard conversion, where the system's C++ library has it, is the
// reference; older macOS keeps it out of reach of a program for 10.13.
#if !defined(__APPLE__) || __ENVIRONMENT_MAC_OS_X_VERSION_MIN_REQUIRED__ >= 101500
#include <charconv>
#define HAVE_STANDARD_TO_CHARS 1
#endif

namespace {

constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
constexpr auto highest = std::numeric_limits<std::int64_t>::max();

std::string written(std::int64_t value) {
  std::array<char, decimalwidth + 1> text;
  // A guard byte past the widest text shows a write beyond it.
  text.back() = '#';
  char* const end = decimal(text.data(), value);
  EXPECT_EQ(text.back(), '#') << "wrote past decimalwidth for " << value;
  return {text.data(), end};
}

TEST(Decimal, WritesEachEdgeOfTheRangeAsItsDigits) {
  struct edge {
    std::int64_t value;
    std::string_view text;
  };
  for (const edge& e : std::vector<edge>{{0, "0"},
                                         {9, "9"},
                                         {10, "10"},
                                         {99, "99"},
                                         {100, "100"},
                                         {103, "103"},
                                         {9999, "9999"},
                                         {10000, "10000"},
                                         {-1, "-1"},
                                         {-10, "-10"},
                                         {highest, "9223372036854775807"},
                                         {lowest + 1, "-9223372036854775807"},
                                         {lowest, "-9223372036854775808"}}) {
    EXPECT_EQ(written(e.value), e.text);
  }
}

#if HAVE_STANDARD_TO_CHARS
std::string standard(std::int64_t value) {
  std::array<char, decimalwidth> text;
  return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

// Every value a run prints, every width's first and last values and their
// neighbours of either sign, and the extremes.
TEST(Decimal, AgreesWithTheStandardConversionAcrossTheRange) {
  std::vector<std::int64_t> values;
  for (std::int64_t v = -1000; v <= 11000; ++v) {
    values.push_back(v);
  }
  for (std::int64_t power = 10; power <= highest / 10; power *= 10) {
    for (const std::int64_t near : {power - 1, power, power + 1, 10 * power - 1}) {
      values.push_back(near);
      values.push_back(-near);
    }
  }
  values.insert(values.end(), {highest, highest - 1, lowest, lowest + 1});
  for (const std::int64_t v : values) {
    ASSERT_EQ(written(v), standard(v)) << v;
  }
}
#else
TEST(Decimal, AgreesWithTheStandardConversionAcrossTheRange) {
  GTEST_SKIP() << "this system's C++ library has no integer to_chars for the oldest macOS "
                  "the build is for";
}
#endif

}  // namespace
