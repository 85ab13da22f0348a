// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "listingcheck.hpp"

#include <gtest/gtest.h>

#include "listingjudge.hpp"

namespace {

void report(const std::vector<std::string>& faults, const std::string& out) {
  // All faults go into one failure, which is not fatal, so checklisting still returns the table it
  // read.
  if (!faults.empty()) {
    std::string said;
    for (const auto& fault : faults) {
      said += fault + '\n';
    }
    ADD_FAILURE() << said << "in the output:\n" << out;
  }
}

}  // namespace

std::vector<long> checklisting(const std::string& out) {
  auto verdict = judgelisting(out);
  report(verdict.faults, out);
  // A member of a local is not moved by a plain return; this spares a copy.
  return std::move(verdict.table);
}

void checkbeginning(const std::string& out) { report(judgebeginning(out), out); }
