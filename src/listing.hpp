// The block listing: the table again, cut into labelled lines.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// A line's header and its values share a budget of bsize units: one per
// header character, one per value, however wide the value prints.
inline constexpr std::int64_t bsize = 10;
inline constexpr std::string_view hhead = "Lr@";
inline constexpr std::string_view htail = "@";
inline constexpr std::string_view xlabel = "X";

// One line of the listing: block number txn (0 for the X line), its header
// length hlen, and the run of count table entries from index pos.
struct block {
  std::int64_t txn;
  std::int64_t hlen;
  std::int64_t pos;
  std::int64_t count;
};

inline constexpr std::int64_t decimaldigits(std::int64_t v) {
  std::int64_t digits = 1;
  for (; v >= 10; v /= 10) {
    ++digits;
  }
  return digits;
}

// Calls visit(block) for each line of the listing of a table of dsize
// entries, in order, the X line last. It only reckons, so that every table
// size can be checked cheaply without writing anything.
//
// The stop test looks at the block just written, not at the next header:
// once fewer values are left than that block held, they go to the X line.
// A table too small for block 1, or so large that a header leaves no room for
// a value, still ends within the table.
template <class Visit>
void cut(std::int64_t dsize, Visit&& visit) {
  const auto fixed = static_cast<std::int64_t>(hhead.size() + htail.size());
  std::int64_t txn = 1;
  std::int64_t pos = 0;
  while (pos < dsize) {
    const std::int64_t hlen = fixed + decimaldigits(txn);
    const std::int64_t room = bsize - hlen;
    if (room <= 0) {
      break;
    }
    const std::int64_t count = room < dsize - pos ? room : dsize - pos;
    visit(block{txn, hlen, pos, count});
    pos += count;
    if (pos + room > dsize) {
      break;
    }
    ++txn;
  }
  const auto xlen = fixed + static_cast<std::int64_t>(xlabel.size());
  visit(block{0, xlen, pos, dsize - pos});
}

// Writes datum as the numbered block lines and the X line.
void level3(std::span<const std::int64_t> datum);
