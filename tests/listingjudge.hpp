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
