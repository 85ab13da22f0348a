// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "listing.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "capture.hpp"

namespace {

// A block as recorded: the header copied out, since cut reuses its buffer.
struct line {
  std::string header;
  std::int64_t pos;
  std::int64_t count;
};

std::vector<line> layout(std::int64_t dsize) {
  std::vector<line> lines;
  cut(dsize, [&](const block& b) { lines.push_back({std::string(b.header), b.pos, b.count}); });
  return lines;
}

std::vector<std::int64_t> indexes(std::int64_t n) {
  std::vector<std::int64_t> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

TEST(Listing, TableOf104GivesTwentyThreeBlocksAndTheXLine) {
  const auto datum = indexes(104);
  const auto writes = writesof([&] { level3(datum); });
  const std::vector<std::string> expected{
      "Lr@1@",  "[0 1 2 3 4]\n",      "Lr@2@",  "[5 6 7 8 9]\n",
      "Lr@3@",  "[10 11 12 13 14]\n", "Lr@4@",  "[15 16 17 18 19]\n",
      "Lr@5@",  "[20 21 22 23 24]\n", "Lr@6@",  "[25 26 27 28 29]\n",
      "Lr@7@",  "[30 31 32 33 34]\n", "Lr@8@",  "[35 36 37 38 39]\n",
      "Lr@9@",  "[40 41 42 43 44]\n", "Lr@10@", "[45 46 47 48]\n",
      "Lr@11@", "[49 50 51 52]\n",    "Lr@12@", "[53 54 55 56]\n",
      "Lr@13@", "[57 58 59 60]\n",    "Lr@14@", "[61 62 63 64]\n",
      "Lr@15@", "[65 66 67 68]\n",    "Lr@16@", "[69 70 71 72]\n",
      "Lr@17@", "[73 74 75 76]\n",    "Lr@18@", "[77 78 79 80]\n",
      "Lr@19@", "[81 82 83 84]\n",    "Lr@20@", "[85 86 87 88]\n",
      "Lr@21@", "[89 90 91 92]\n",    "Lr@22@", "[93 94 95 96]\n",
      "Lr@23@", "[97 98 99 100]\n",   "Lr@X@",  "[101 102 103]\n"};
  EXPECT_EQ(writes, expected);
}

TEST(Listing, EmptyTableGivesOnlyAnEmptyXLine) {
  const std::vector<std::int64_t> none;
  EXPECT_EQ(bytesof([&] { level3(none); }), "Lr@X@[]\n");
}

// Across the whole range the block number grows to five digits; each header
// is the number in plain decimal, and each extra digit costs the block a value.
TEST(Listing, HeadersNumberTheBlocksAndTakeTheirShareOfTheBudget) {
  const auto lines = layout(111105);
  ASSERT_EQ(lines.size(), 100000u);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    ASSERT_EQ(lines[i].header, "Lr@" + number + "@");
    ASSERT_EQ(lines[i].count, static_cast<std::int64_t>(6 - number.size())) << lines[i].header;
  }
  EXPECT_EQ(lines.back().header, "Lr@X@");
}

// How a listing ends: the numbered blocks it has, and the run on its X line.
struct ending {
  std::int64_t dsize;
  std::int64_t blocks;
  std::int64_t xpos;
  std::int64_t xcount;
};

void PrintTo(const ending& e, std::ostream* os) { *os << e.dsize << " entries"; }

class ListingEnd : public testing::TestWithParam<ending> {};

TEST_P(ListingEnd, StopsWhereTheLastBlockSizeNoLongerFitsAndStaysInTheTable) {
  const auto& e = GetParam();
  const auto lines = layout(e.dsize);
  ASSERT_EQ(static_cast<std::int64_t>(lines.size()), e.blocks + 1);
  EXPECT_EQ(lines.back().header, "Lr@X@");
  EXPECT_EQ(lines.back().pos, e.xpos);
  EXPECT_EQ(lines.back().count, e.xcount);
  std::int64_t next = 0;
  for (const auto& b : lines) {
    ASSERT_EQ(b.pos, next) << b.header;
    ASSERT_GE(b.count, 0) << b.header;
    next = b.pos + b.count;
  }
  EXPECT_EQ(next, e.dsize);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ListingEnd,
    testing::Values(ending{0, 0, 0, 0},
                    // Block 1 takes all five; exactly five more earn block 2.
                    ending{5, 1, 5, 0}, ending{10, 2, 10, 0},
                    // After block 9 the stop test still reckons with five, so
                    // four leftovers go to X although block 10 could hold them.
                    ending{49, 9, 45, 4}, ending{50, 10, 49, 1}, ending{101, 23, 101, 0},
                    ending{102, 23, 101, 1}, ending{103, 23, 101, 2}, ending{104, 23, 101, 3},
                    // Too small for block 1: it takes what there is.
                    ending{1, 1, 1, 0}, ending{4, 1, 4, 0},
                    // Past blocks 1 to 99,999 a header would leave no room.
                    ending{111106, 99999, 111105, 1}, ending{200000, 99999, 111105, 88895}),
    [](const auto& each) { return "of" + std::to_string(each.param.dsize); });

// The sizes worth sweeping: every one up to 5,000, which crosses the change
// from one-digit to two- and three-digit block numbers; every one near the
// change to four and to five digits and near the top of the range; and one
// in 97 in between. Sweeping all 111,101 sizes would take five billion block
// steps for little more assurance.
std::vector<std::int64_t> sweepsizes() {
  std::vector<std::int64_t> sizes;
  for (std::int64_t n = 5; n <= 111105; ++n) {
    const bool near = (n > 2905 && n < 3305) || (n > 20905 && n < 21305) || n > 110905;
    if (n <= 5000 || near || n % 97 == 0) {
      sizes.push_back(n);
    }
  }
  return sizes;
}

// The first property of the listing that a table of dsize entries breaks,
// in words, or "" where it keeps them all: the lines cover the table in
// order, each numbered block is full and not empty, and X holds fewer values
// than the block before it. The sweep asks this of tens of millions of
// lines, under an emulator too, so words are made only for a line that
// breaks one.
std::string firstbroken(std::int64_t dsize) {
  std::string broken;
  std::int64_t next = 0;
  std::int64_t lastcount = 0;
  cut(dsize, [&](const block& b) {
    const char* property = nullptr;
    if (b.pos != next) {
      property = "does not start where the line before it ended";
    } else if (b.header != "Lr@X@") {
      if (b.count != bsize - std::ssize(b.header)) {
        property = "is not full";
      } else if (b.count < 1) {
        property = "is empty";
      }
      lastcount = b.count;
    } else if (b.pos + b.count != dsize) {
      property = "does not end at the end of the table";
    } else if (b.count >= lastcount) {
      property = "holds no fewer values than the block before it";
    }
    if (property != nullptr && broken.empty()) {
      broken = std::string(b.header) + " (pos " + std::to_string(b.pos) + ", count " +
               std::to_string(b.count) + ") " + property;
    }
    next = b.pos + b.count;
  });
  if (broken.empty() && next != dsize) {
    broken = "the lines end at " + std::to_string(next) + ", not at the end of the table";
  }
  return broken;
}

// Within the range the listing is defined for, every size keeps them all.
TEST(Listing, SizesInRangeCoverTheTableAndEndWithAShorterXLine) {
  for (const std::int64_t dsize : sweepsizes()) {
    ASSERT_EQ(firstbroken(dsize), "") << "table of " << dsize << " entries";
  }
}

}  // namespace
