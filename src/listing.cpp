// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "listing.hpp"

#include "output.hpp"

void level3(std::span<const std::int64_t> datum) {
  cut(std::ssize(datum), [datum](const block& b) {
    // The header carries no line end, so it must go first; level0's list then finishes the line.
    writeheader(b.header);
    // With no values left, the X line's count is 0 and it prints "[]".
    level0(datum.subspan(static_cast<std::size_t>(b.pos), static_cast<std::size_t>(b.count)));
  });
}
