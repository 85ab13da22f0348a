#include "draw.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

TEST(Draw, BoundOfOneAlwaysGivesZero) {
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(draw(1), 0);
  }
}

// Chi-square over 104 cells at a threshold of about p = 1e-6 (Wilson-Hilferty
// for 103 degrees of freedom), so a sound generator fails once in a million
// runs while a skew of a few percent in any cell fails every time.
TEST(Draw, ValuesBelow104AreUniform) {
  constexpr int cells = 104;
  constexpr int percell = 10000;
  std::array<std::int64_t, cells> seen{};
  for (int i = 0; i < cells * percell; ++i) {
    const std::int64_t v = draw(cells);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, cells);
    ++seen[static_cast<std::size_t>(v)];
  }
  double chi2 = 0;
  for (const auto n : seen) {
    const auto d = static_cast<double>(n - percell);
    chi2 += d * d / percell;
  }
  EXPECT_LT(chi2, 186.4);
}

// With a bound of 3 * 2^61, taking a 64-bit word modulo the bound would put
// three words on each value below 2^62 and two on the rest: three quarters of
// the draws would land there instead of two thirds.
TEST(Draw, LargeBoundShowsNoModuloBias) {
  constexpr std::int64_t bound = std::int64_t{3} << 61;
  constexpr std::int64_t edge = std::int64_t{1} << 62;
  constexpr int draws = 100000;
  int below = 0;
  for (int i = 0; i < draws; ++i) {
    const std::int64_t v = draw(bound);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, bound);
    below += v < edge ? 1 : 0;
  }
  // Two thirds, give or take seven standard deviations (about 0.0105).
  EXPECT_NEAR(static_cast<double>(below) / draws, 2.0 / 3.0, 0.0105);
}

}  // namespace
