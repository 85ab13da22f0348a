// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// randblocks: 104 random values from 0 to 103, listed whole on one line and
// then again in labelled blocks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw.hpp"
#include "listing.hpp"
#include "output.hpp"

namespace {

// The table's size and the exclusive bound of its values.
constexpr std::int64_t dsize = 104;

std::vector<std::int64_t> init() {
  return std::vector<std::int64_t>(static_cast<std::size_t>(dsize));
}

// Created before main and allocated once at its final size; makedata is its
// only writer.
std::vector<std::int64_t> datum = init();

void makedata() {
  for (std::int64_t c = 0; c < dsize; ++c) {
    datum[static_cast<std::size_t>(c)] = draw(dsize);
  }
}

}  // namespace

int main() {
  makedata();
  beginoutput();
  level0(datum);
  level3(datum);
  endoutput();
}
