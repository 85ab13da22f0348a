// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Test help: the program's whole output, checked line by line.
#pragma once

#include <string>
#include <vector>

// Checks that out is the program's whole 25-line output and returns the 104
// values of its first line; fails the current test, saying what is wrong,
// where it is not.
std::vector<long> checklisting(const std::string& out);

// Checks that out is the first out.size() bytes of such an output (see
// judgebeginning); fails the current test, saying what is wrong, where it
// is not.
void checkbeginning(const std::string& out);
