#include "output.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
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
