// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "output.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "capture.hpp"

namespace {

struct listcase {
  const char* name;
  std::vector<std::int64_t> data;
  std::string bytes;
};

void PrintTo(const listcase& c, std::ostream* os) { *os << c.name; }

class ListLine : public testing::TestWithParam<listcase> {};

TEST_P(ListLine, IsBracketedSpaceSeparatedAndWrittenInOneRequest) {
  const auto& c = GetParam();
  const auto writes = writesof([&] { level0(c.data); });
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], c.bytes);
}

constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
constexpr auto highest = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(Forms, ListLine,
                         testing::Values(listcase{"several", {5, 17, 0}, "[5 17 0]\n"},
                                         listcase{"one", {7}, "[7]\n"},
                                         listcase{"none", {}, "[]\n"},
                                         listcase{"negative", {-1, 0}, "[-1 0]\n"},
                                         listcase{"extremes",
                                                  {lowest, highest},
                                                  "[-9223372036854775808 9223372036854775807]\n"}),
                         [](const auto& each) { return std::string(each.param.name); });

TEST(ListLine, ManyWidestValuesStillGoOutInOneRequest) {
  const std::vector<std::int64_t> data(2000, lowest);
  std::string expected = "[";
  for (std::size_t i = 0; i < data.size(); ++i) {
    expected += i == 0 ? "" : " ";
    expected += "-9223372036854775808";
  }
  expected += "]\n";
  const auto writes = writesof([&] { level0(data); });
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], expected);
}

// The text form of data, built independently of level0, for runs too long to
// spell out.
std::string listtext(const std::vector<std::int64_t>& data) {
  std::string text = "[";
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i != 0) {
      text += ' ';
    }
    text += std::to_string(data[i]);
  }
  return text + "]\n";
}

// 200,000 values of 19 or 20 digits each, every one distinct, so a byte lost,
// repeated or moved shows: about 4 MB, far more than a socket's buffer.
std::vector<std::int64_t> widerun() {
  std::vector<std::int64_t> data(200000);
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto k = static_cast<std::int64_t>(i);
    data[i] = i % 2 == 0 ? lowest + k : highest - k;
  }
  return data;
}

// Compares texts of megabytes, naming the first byte that differs rather
// than printing both.
testing::AssertionResult sametext(const std::string& out, const std::string& expected) {
  const auto [o, e] = std::mismatch(out.begin(), out.end(), expected.begin(), expected.end());
  if (o == out.end() && e == expected.end()) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << out.size() << " bytes instead of " << expected.size()
                                     << ", first differing at byte " << (o - out.begin());
}

// The program's first line is its longest, so the line buffer never has to
// grow there; a longer line after a short one must still be formed whole, not
// past the end of a buffer sized for the short one. The long line is megabytes
// long so that overrunning the buffer leaves the heap and crashes even
// without a sanitizer.
TEST(ListLine, LongerLineAfterAShorterOneIsWhole) {
  const std::vector<std::int64_t> one{7};
  const auto many = widerun();
  const auto out = streamof([&] {
    level0(one);
    level0(many);
  });
  EXPECT_TRUE(sametext(out, "[7]\n" + listtext(many)));
}

// A non-blocking socket takes only what fits in its buffer and then says
// EAGAIN, so this text goes out in many parts: each rest must follow, every
// byte once and in order.
TEST(WriteLoop, FinishesATextThatTheSystemTakesInParts) {
  if (!nonblockingstdout) {
    GTEST_SKIP() << "no non-blocking standard output on this system to take a text in parts";
  }
  const auto many = widerun();
  const auto out = streamof([&] { level0(many); }, true);
  EXPECT_TRUE(sametext(out, listtext(many)));
}

TEST(HeaderWrite, IsItsOwnRequestAndMeetsTheListWithNothingBetween) {
  const std::vector<std::int64_t> data{12, 0, 103};
  const auto writes = writesof([&] {
    writeheader("Lr@X@");
    level0(data);
  });
  const std::vector<std::string> expected{"Lr@X@", "[12 0 103]\n"};
  EXPECT_EQ(writes, expected);
}

}  // namespace
