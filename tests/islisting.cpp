// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// islisting < OUTPUT: exits with 0 when OUTPUT is the program's whole
// listing, as the tests judge it; else with 1, saying on standard error what
// is wrong. CI judges every run of a built program by it.

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "listingjudge.hpp"

int main() {
  const std::string out{std::istreambuf_iterator<char>(std::cin), {}};
  if (std::cin.bad()) {
    std::perror("islisting: standard input");
    return 2;
  }
  const auto verdict = judgelisting(out);
  for (const auto& fault : verdict.faults) {
    std::cerr << "islisting: " << fault << '\n';
  }
  return verdict.faults.empty() ? 0 : 1;
}
