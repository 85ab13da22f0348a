#include "listingcheck.hpp"

#include <gtest/gtest.h>

#include "listingjudge.hpp"

std::vector<long> checklisting(const std::string& out) {
  auto verdict = judgelisting(out);
  if (!verdict.faults.empty()) {
    std::string faults;
    for (const auto& fault : verdict.faults) {
      faults += fault + '\n';
    }
    ADD_FAILURE() << faults << "in the output:\n" << out;
  }
  return std::move(verdict.table);
}
