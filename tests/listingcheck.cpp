#include "listingcheck.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <regex>
#include <sstream>

namespace {

std::vector<long> numbers(const std::string& list) {
  std::vector<long> values;
  std::istringstream in(list);
  for (long v; in >> v;) {
    values.push_back(v);
  }
  return values;
}

}  // namespace

std::vector<long> checklisting(const std::string& out) {
  static const std::regex whole(R"(\[(\d+(?: \d+)*)\])");
  static const std::regex numbered(R"(Lr@(\d+)@\[(\d+(?: \d+)*)\])");
  static const std::regex last(R"(Lr@X@\[((?:\d+(?: \d+)*)?)\])");
  EXPECT_TRUE(!out.empty() && out.back() == '\n') << "no line end at the end";
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    lines.push_back(l);
  }
  if (lines.size() != 25) {
    ADD_FAILURE() << lines.size() << " lines instead of 25:\n" << out;
    return {};
  }
  std::smatch m;
  EXPECT_TRUE(std::regex_match(lines[0], m, whole)) << lines[0];
  std::vector<long> table = numbers(m[1]);
  EXPECT_EQ(table.size(), 104u);
  std::vector<long> blocks;
  for (std::size_t b = 1; b <= 23; ++b) {
    if (!std::regex_match(lines[b], m, numbered)) {
      ADD_FAILURE() << "not a block line: " << lines[b];
      return table;
    }
    EXPECT_EQ(m[1], std::to_string(b)) << lines[b];
    const auto values = numbers(m[2]);
    EXPECT_EQ(values.size(), b <= 9 ? 5u : 4u) << lines[b];
    blocks.insert(blocks.end(), values.begin(), values.end());
  }
  EXPECT_TRUE(std::regex_match(lines[24], m, last)) << lines[24];
  const auto rest = numbers(m[1]);
  EXPECT_EQ(rest.size(), 3u) << lines[24];
  blocks.insert(blocks.end(), rest.begin(), rest.end());
  EXPECT_EQ(blocks, table) << "the blocks do not repeat the table";
  for (const long v : table) {
    EXPECT_TRUE(v >= 0 && v <= 103) << v << " is out of range";
  }
  return table;
}
