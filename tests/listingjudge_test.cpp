// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "listingjudge.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A table that is not in order, so that a block out of place shows.
std::vector<long> unordered() {
  std::vector<long> table;
  for (long i = 0; i < 104; ++i) {
    // 7 and 104 share no factor, so each value from 0 to 103 comes once: 0, 7, 14 and on to 98,
    // then 1, 8.
    table.push_back(i * 7 % 104);
  }
  return table;
}

// Its whole listing, as lines without their line feeds.
std::vector<std::string> wholelisting() {
  const std::vector<long> table = unordered();
  // The lines are built here without listingof, so that the test of listingof compares two
  // separate constructions.
  auto list = [&](std::size_t from, std::size_t count) {
    std::string text = "[";
    for (std::size_t i = from; i < from + count; ++i) {
      text += i == from ? "" : " ";
      text += std::to_string(table[i]);
    }
    text += ']';
    return text;
  };
  std::vector<std::string> lines{list(0, 104)};
  std::size_t at = 0;
  for (std::size_t b = 1; b <= 23; ++b) {
    const std::size_t size = b <= 9 ? 5 : 4;
    std::string line = "Lr@";
    line += std::to_string(b);
    line += '@';
    lines.push_back(line + list(at, size));
    at += size;
  }
  // The 23 blocks have taken 9 * 5 + 14 * 4 = 101 values, which leaves the last three for X.
  lines.push_back(std::string("Lr@X@").append(list(at, 3)));
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += '\n';
  }
  return text;
}

// Puts value in place of the first value of line.
void setfirst(std::string& line, const std::string& value) {
  // The value runs from after the bracket to the next space or closing bracket, so lists of one
  // value work too: "[0 7" with 104 becomes "[104 7".
  const auto from = line.find('[') + 1;
  line.replace(from, line.find_first_of(" ]", from) - from, value);
}

// One way to spoil the whole listing, and what the judge must say of it.
struct spoilt {
  const char* name;
  // Takes the lines by value, so each case spoils its own copy. A plain function pointer is enough
  // because the lambdas below capture nothing.
  std::string (*spoil)(std::vector<std::string> lines);
  // Need only be part of what the judge says, since one change can cause several faults.
  const char* said;
};

void PrintTo(const spoilt& c, std::ostream* os) { *os << c.name; }

// The instantiated cases run as Spoilt/ListingJudge, so the plain test that follows can use the
// name ListingJudge without a clash.
class ListingJudge : public testing::TestWithParam<spoilt> {};

TEST(ListingJudge, FindsNothingWrongWithTheWholeListing) {
  const auto verdict = judgelisting(joined(wholelisting()));
  // The message is evaluated only when the expectation fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(verdict.faults.empty()) << verdict.faults.front();
  EXPECT_EQ(verdict.table.size(), 104u);
}

std::string inwords(const std::vector<std::string>& faults) {
  std::string said;
  for (const auto& f : faults) {
    said += f;
    said += '\n';
  }
  return said;
}

TEST_P(ListingJudge, SaysWhatIsWrong) {
  const auto faults = inwords(judgelisting(GetParam().spoil(wholelisting())).faults);
  EXPECT_NE(faults.find(GetParam().said), std::string::npos) << faults;
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, ListingJudge,
    testing::Values(spoilt{"linemissing",
                           [](auto lines) {
                             lines.erase(lines.begin() + 5);
                             return joined(lines);
                           },
                           "24 lines instead of 25"},
                    // The value moves to the next block, so the blocks still repeat the table.
                    spoilt{"wrongblocksize",
                           [](auto lines) {
                             // Block 3 ends in "98]". The text after the last space, less the
                             // bracket, is moved, and the bracket is put back. Block 4 then begins
                             // "[98 1" and holds six values, a second fault beside the one looked
                             // for.
                             const auto cut = lines[3].rfind(' ');
                             auto moved = lines[3].substr(cut + 1, lines[3].size() - cut - 2);
                             lines[3].erase(cut);
                             lines[3] += ']';
                             moved += ' ';
                             lines[4].insert(lines[4].find('[') + 1, moved);
                             return joined(lines);
                           },
                           "Lr@3@[70 77 84 91] holds 4 values, not 5"},
                    spoilt{"value104",
                           [](auto lines) {
                             // Table and block 1 change alike, so the blocks still repeat the
                             // table and the range is all that is wrong.
                             setfirst(lines[0], "104");
                             setfirst(lines[1], "104");
                             return joined(lines);
                           },
                           "104 is out of range"},
                    spoilt{"blocksnotthetable",
                           [](auto lines) {
                             // Blocks 10 and 11 both hold four values. Once their second digits
                             // are set back, the numbers and sizes are right and only the order of
                             // the values is wrong.
                             std::swap(lines[10], lines[11]);
                             lines[10][4] = '0';
                             lines[11][4] = '1';
                             return joined(lines);
                           },
                           "the blocks do not repeat the table"},
                    spoilt{"misnumbered",
                           [](auto lines) {
                             // Index 3 is the block's number, just after "Lr@".
                             lines[7][3] = '8';
                             return joined(lines);
                           },
                           "block 7 is numbered 8"},
                    spoilt{"carriagereturns",
                           [](auto lines) {
                             // Splitting at line feeds leaves a carriage return on each line, so
                             // the table line fails to match as well; the fault looked for is the
                             // one that names the cause.
                             std::string text;
                             for (const auto& l : lines) {
                               text += l;
                               text += "\r\n";
                             }
                             return text;
                           },
                           "a carriage return in the output"},
                    spoilt{"nolineendattheend",
                           [](auto lines) {
                             auto text = joined(lines);
                             text.pop_back();
                             return text;
                           },
                           "no line end at the end"},
                    spoilt{"shorttable",
                           [](auto lines) {
                             // The last value goes together with the closing bracket, which is
                             // then added again. The blocks still hold 104 values, so they no
                             // longer repeat the table either.
                             lines[0].erase(lines[0].rfind(' '));
                             lines[0] += "]";
                             return joined(lines);
                           },
                           "the table holds 103 values, not 104"}),
    [](const auto& each) { return std::string(each.param.name); });

TEST(ListingOf, IsTheWholeListingOfItsTable) {
  EXPECT_EQ(listingof(unordered()), joined(wholelisting()));
}

// Output cut short at any byte: part of the table line, or the table line
// and part of what follows it.
TEST(ListingBeginning, EveryBeginningOfTheListingPasses) {
  const std::string whole = joined(wholelisting());
  // Both ends count: size 0 is a run that wrote nothing, and whole.size() is the complete listing.
  for (std::size_t size = 0; size <= whole.size(); ++size) {
    const auto faults = judgebeginning(whole.substr(0, size));
    ASSERT_TRUE(faults.empty()) << "the first " << size << " bytes: " << inwords(faults);
  }
}

// Takes the same kind of case as ListingJudge, but its spoilt text goes to judgebeginning.
class ListingBeginning : public testing::TestWithParam<spoilt> {};

TEST_P(ListingBeginning, SaysWhatIsWrong) {
  const auto faults = inwords(judgebeginning(GetParam().spoil(wholelisting())));
  EXPECT_NE(faults.find(GetParam().said), std::string::npos) << faults;
}

// Cut in the fourth line, which a beginning that holds the table line and
// more is judged by.
std::string cutinline4(const std::vector<std::string>& lines) {
  const std::string text = joined(lines);
  // The sizes leave out the line feeds, so 6 stands for three of those and the first three bytes
  // of the fourth line, "Lr@".
  return text.substr(0, lines[0].size() + lines[1].size() + lines[2].size() + 6);
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, ListingBeginning,
    testing::Values(spoilt{"nobracket", [](auto /*lines*/) { return std::string("37 75 3"); },
                           "not the beginning of a table line"},
                    spoilt{"letterinthetable", [](auto /*lines*/) { return std::string("[37 7x"); },
                           "not the beginning of a table line"},
                    spoilt{"blocknotthetable",
                           [](auto lines) {
                             // 103 is in range and the table line is untouched, so the one fault
                             // is that block 2 differs from the block rebuilt from the table.
                             setfirst(lines[2], "103");
                             return cutinline4(lines);
                           },
                           "not the beginning of the listing of its table line"},
                    spoilt{"pastthelisting", [](auto lines) { return joined(lines) + "x"; },
                           "not the beginning of the listing of its table line"},
                    spoilt{"shorttable",
                           [](auto lines) {
                             // The lines before the cut still agree with the shortened table, so
                             // the fault comes from judging the listing rebuilt from its 103
                             // values, not from the comparison.
                             lines[0].erase(lines[0].rfind(' '));
                             lines[0] += "]";
                             return cutinline4(lines);
                           },
                           "the table holds 103 values, not 104"}),
    [](const auto& each) { return std::string(each.param.name); });

}  // namespace
