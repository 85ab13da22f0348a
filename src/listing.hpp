// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// The block listing: the table again, cut into labelled lines.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "decimal.hpp"

// A line's header and its values share a budget of bsize units: one per
// header character, one per value, however wide the value prints.
inline constexpr std::int64_t bsize = 10;
inline constexpr std::string_view hhead = "Lr@";
inline constexpr std::string_view htail = "@";
inline constexpr std::string_view xlabel = "X";

// One line of the listing: its header (valid while the line is visited) and
// the run of count table entries from index pos.
struct block {
  std::string_view header;
  std::int64_t pos;
  std::int64_t count;
};

// Room for hhead, the widest block number and htail.
using headerbuffer = std::array<char, 32>;

inline std::string_view compose(headerbuffer& buffer, std::string_view label) {
  char* at = std::copy(hhead.begin(), hhead.end(), buffer.data());
  at = std::copy(label.begin(), label.end(), at);
  at = std::copy(htail.begin(), htail.end(), at);
  return {buffer.data(), static_cast<std::size_t>(at - buffer.data())};
}

// Calls visit(block) for each line of the listing of a table of dsize
// entries, in order, the X line last. It writes nothing itself, so that any
// table size can be checked without output.
//
// The stop test looks at the block just written, not at the next header:
// once fewer values are left than that block held, they go to the X line.
// A table too small for block 1, or so large that a header leaves no room for
// a value, still ends within the table.
template <class Visit>
void cut(std::int64_t dsize, Visit&& visit) {
  headerbuffer buffer;
  std::array<char, decimalwidth> digits;
  std::int64_t txn = 1;
  std::int64_t pos = 0;
  while (pos < dsize) {
    const char* const last = decimal(digits.data(), txn);
    const std::string_view header =
        compose(buffer, {digits.data(), static_cast<std::size_t>(last - digits.data())});
    const std::int64_t hlen = std::ssize(header);
    const std::int64_t room = bsize - hlen;
    if (room <= 0) {
      break;
    }
    const std::int64_t count = std::min(room, dsize - pos);
    visit(block{header, pos, count});
    pos += count;
    if (pos + room > dsize) {
      break;
    }
    ++txn;
  }
  visit(block{compose(buffer, xlabel), pos, dsize - pos});
}

// Writes datum as the numbered block lines and the X line.
void level3(std::span<const std::int64_t> datum);
