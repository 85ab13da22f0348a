// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "draw.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Products whose carries cross every column of the long multiplication that
// a target without 128-bit integers uses: the draw is the high word.
struct productcase {
  std::uint64_t a;
  std::uint64_t b;
  std::uint64_t high;
  std::uint64_t low;
};

TEST(Draw, MultiplyGivesTheFull128BitProduct) {
  constexpr std::uint64_t all = ~std::uint64_t{0};
  const productcase cases[] = {
      {0, all, 0, 0},
      {1, all, 0, all},
      {all, all, all - 1, 1},
      {std::uint64_t{1} << 32, std::uint64_t{1} << 32, 1, 0},
      {0xffffffff, 0xffffffff, 0, 0xfffffffe00000001},
      {all, 104, 103, all - 103},
      {0x8000000000000000, std::uint64_t{3} << 61, 0x3000000000000000, 0},
      {0x0123456789abcdef, 0xfedcba9876543210, 0x0121fa00ad77d742, 0x2236d88fe5618cf0},
  };
  for (const auto& c : cases) {
    const product128 p = multiply(c.a, c.b);
    EXPECT_EQ(p.high, c.high) << std::hex << c.a << " * " << c.b;
    EXPECT_EQ(p.low, c.low) << std::hex << c.a << " * " << c.b;
  }
}

TEST(Draw, BoundOfOneAlwaysGivesZero) {
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(draw(1), 0);
  }
}

// A bound and the chi-square value that a sound generator exceeds with a
// probability of about 1e-6 over bound cells (bound - 1 degrees of freedom):
// exact for one and two, Wilson-Hilferty for 103.
struct uniformcase {
  std::int64_t bound;
  double threshold;
};

void PrintTo(const uniformcase& c, std::ostream* os) { *os << "bound " << c.bound; }

class Uniform : public testing::TestWithParam<uniformcase> {};

// A sound generator fails once in a million runs, while a skew of a few
// percent in any cell fails every time. A power of two is rejection-free, so
// it shows what the raw words hold: were part of the random pool left
// unfilled, its zero words would all come out as 0.
TEST_P(Uniform, EveryValueBelowTheBoundIsEquallyLikely) {
  const auto [bound, threshold] = GetParam();
  constexpr int percell = 10000;
  std::vector<std::int64_t> seen(static_cast<std::size_t>(bound));
  for (std::int64_t i = 0; i < bound * percell; ++i) {
    const std::int64_t v = draw(bound);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, bound);
    ++seen[static_cast<std::size_t>(v)];
  }
  double chi2 = 0;
  for (const auto n : seen) {
    const auto d = static_cast<double>(n - percell);
    chi2 += d * d / percell;
  }
  EXPECT_LT(chi2, threshold);
}

INSTANTIATE_TEST_SUITE_P(Bounds, Uniform,
                         testing::Values(uniformcase{2, 23.93}, uniformcase{3, 27.63},
                                         uniformcase{104, 186.4}),
                         [](const auto& each) {
                           return "below" + std::to_string(each.param.bound);
                         });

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

// At the same bound the draw is floor(3w / 8) of a 64-bit word w, so eight
// classes of w share three residues modulo 3. Without the rejection step, or
// with one that gives up after a single retry or rejects against the wrong
// threshold, the residues come out as a quarter or five sixteenths instead of
// a third each, although the split at 2^62 may look right.
TEST(Draw, LargeBoundGivesEachResidueModuloThreeAThird) {
  constexpr std::int64_t bound = std::int64_t{3} << 61;
  constexpr int draws = 100000;
  std::array<int, 3> residues{};
  for (int i = 0; i < draws; ++i) {
    ++residues[static_cast<std::size_t>(draw(bound) % 3)];
  }
  for (const int n : residues) {
    // A third, give or take seven standard deviations (about 0.0105).
    EXPECT_NEAR(static_cast<double>(n) / draws, 1.0 / 3.0, 0.0105);
  }
}

}  // namespace
