// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// The one judge of the program's whole output, for the tests and for CI's
// runs of the built programs alike: what it finds wrong, in words.
#pragma once

#include <string>
#include <vector>

struct listingverdict {
  std::vector<long> table;          // the first line's values, as far as it has them
  std::vector<std::string> faults;  // empty when out is the whole listing
};

// Judges out as the program's whole output: the table of 104 values from 0
// to 103 on the first line, then the 23 numbered blocks of 5 (1 to 9) or 4
// values and the X line of 3, which together repeat the table; line feeds
// alone, one after each of the 25 lines.
listingverdict judgelisting(const std::string& out);

// The whole listing whose first line holds table: what the rest of the
// output must be once that line is out.
std::string listingof(const std::vector<long>& table);

// Judges out as the first out.size() bytes of a listing, as a run whose
// output was cut short leaves it: part of the table line, or the table line
// and then the start of the listing that table makes. Empty when it is one.
std::vector<std::string> judgebeginning(const std::string& out);
