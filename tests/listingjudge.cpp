// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "listingjudge.hpp"

#include <algorithm>
#include <cstddef>
#include <regex>
#include <sstream>
#include <utility>

namespace {

// Reading stops at the first thing that is no number or does not fit a long: "1 2 3]" gives 1, 2
// and 3, and an empty list gives none.
std::vector<long> numbers(const std::string& list) {
  std::vector<long> values;
  std::istringstream in(list);
  for (long v; in >> v;) {
    values.push_back(v);
  }
  return values;
}

}  // namespace

// Faults that leave the rest readable add up; a wrong line count or a line of the wrong form ends
// the judging with what was found so far.
listingverdict judgelisting(const std::string& out) {
  static const std::regex whole(R"(\[(\d+(?: \d+)*)\])");
  static const std::regex numbered(R"(Lr@(\d+)@\[(\d+(?: \d+)*)\])");
  static const std::regex last(R"(Lr@X@\[((?:\d+(?: \d+)*)?)\])");
  listingverdict v;
  auto fault = [&v](std::string what) { v.faults.push_back(std::move(what)); };
  // Said on its own: a carriage return would otherwise only show as lines
  // that look right and do not match.
  if (out.find('\r') != std::string::npos) {
    fault("a carriage return in the output");
  }
  if (out.empty() || out.back() != '\n') {
    fault("no line end at the end");
  }
  std::vector<std::string> lines;
  std::istringstream in(out);
  // A last line without its line feed still counts as a line, so that fault does not also change
  // the count.
  for (std::string l; std::getline(in, l);) {
    lines.push_back(l);
  }
  if (lines.size() != 25) {
    fault(std::to_string(lines.size()) + " lines instead of 25");
    return v;
  }
  std::smatch m;
  if (!std::regex_match(lines[0], m, whole)) {
    fault("not the table line: " + lines[0]);
    return v;
  }
  v.table = numbers(m[1]);
  if (v.table.size() != 104) {
    fault("the table holds " + std::to_string(v.table.size()) + " values, not 104");
  }
  for (const long value : v.table) {
    if (value < 0 || value > 103) {
      fault(std::to_string(value) + " is out of range");
    }
  }
  std::vector<long> blocks;
  for (std::size_t b = 1; b <= 24; ++b) {
    const bool x = b == 24;
    if (!std::regex_match(lines[b], m, x ? last : numbered)) {
      fault(std::string(x ? "not the X line: " : "not a block line: ") + lines[b]);
      return v;
    }
    // Compared as text, so a number with a leading zero, such as 07, is a fault too.
    if (!x && m[1] != std::to_string(b)) {
      fault("block " + std::to_string(b) + " is numbered " + m[1].str());
    }
    // The X line's pattern captures the list alone; a numbered block's captures its number first.
    const auto values = numbers(m[x ? 1 : 2]);
    // Nine blocks of 5, fourteen of 4 and the 3 on X make 45 + 56 + 3 = 104.
    const std::size_t size = x ? 3 : b <= 9 ? 5 : 4;
    if (values.size() != size) {
      fault(lines[b] + " holds " + std::to_string(values.size()) + " values, not " +
            std::to_string(size));
    }
    blocks.insert(blocks.end(), values.begin(), values.end());
  }
  if (blocks != v.table) {
    fault("the blocks do not repeat the table");
  }
  return v;
}

std::string listingof(const std::vector<long>& table) {
  auto list = [&table](std::size_t from, std::size_t count) {
    std::string text = "[";
    // The end is clipped to the table, so a short table gives shorter or empty lists: with 103
    // values the X line holds two.
    for (std::size_t i = from; i < std::min(from + count, table.size()); ++i) {
      text += i == from ? "" : " ";
      text += std::to_string(table[i]);
    }
    return text + "]\n";
  };
  std::string text = list(0, table.size());
  std::size_t at = 0;
  for (std::size_t b = 1; b <= 23; ++b) {
    const std::size_t size = b <= 9 ? 5 : 4;
    text += "Lr@" + std::to_string(b) + "@" + list(at, size);
    at += size;
  }
  return text + "Lr@X@" + list(at, 3);
}

std::vector<std::string> judgebeginning(const std::string& out) {
  const auto tableend = out.find('\n');
  if (tableend == std::string::npos) {
    // Matches nothing at all, "[", "[37 7", "[37 " and "[37 75]", but not "[]", since a closing
    // bracket needs a value before it.
    static const std::regex part(R"((\[((\d+ )*\d*|(\d+ )*\d+\]))?)");
    if (!std::regex_match(out, part)) {
      return {"not the beginning of a table line: " + out};
    }
    return {};
  }
  // The values up to the line's closing bracket, where the reading stops.
  const std::vector<long> table = numbers(out.substr(1, tableend));
  const std::string whole = listingof(table);
  // The listing is rebuilt from the table that was read, so what this finds comes from the table
  // itself, such as a wrong number of values.
  std::vector<std::string> faults = judgelisting(whole).faults;
  // This also covers the table line: anything after its bracket is absent from the rebuilt line
  // and shows as a difference.
  if (out.size() > whole.size() || whole.compare(0, out.size(), out) != 0) {
    faults.push_back("not the beginning of the listing of its table line:\n" + out);
  }
  return faults;
}
