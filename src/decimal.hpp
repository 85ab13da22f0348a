// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// The one decimal conversion of the program: values in list lines, block
// numbers in headers, error codes in messages.
//
// It is the program's own rather than std::to_chars because the C++ library
// that older macOS systems ship keeps the integer to_chars in the library
// itself, from macOS 10.15 on; the program is for 10.13. Defined here so
// that every caller inlines it, as it would the standard one.
#pragma once

#include <cstdint>

// The widest text it writes: "-9223372036854775808".
inline constexpr int decimalwidth = 20;

namespace decimaldetail {

// "00" to "99", so that each division by 100 yields two digits.
inline constexpr char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Digits of value, counted four at a time: one division by 10,000 for
// every four digits beyond the first.
constexpr int length(std::uint64_t value) {
  for (int counted = 1;; counted += 4) {
    if (value < 10) {
      return counted;
    }
    if (value < 100) {
      return counted + 1;
    }
    if (value < 1000) {
      return counted + 2;
    }
    if (value < 10000) {
      return counted + 3;
    }
    value /= 10000;
  }
}

}  // namespace decimaldetail

// Writes value in decimal at `at`: a minus sign before a negative one, no
// leading zeros, nothing else. Returns the end of what it wrote, at most
// decimalwidth bytes on.
constexpr char* decimal(char* at, std::int64_t value) {
  auto magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *at++ = '-';
    // Modulo 2^64, so the lowest value's magnitude needs no wider type.
    magnitude = 0 - magnitude;
  }
  char* const end = at + decimaldetail::length(magnitude);
  char* digit = end;
  while (magnitude >= 100) {
    const auto pair = static_cast<unsigned>(magnitude % 100) * 2;
    magnitude /= 100;
    *--digit = decimaldetail::pairs[pair + 1];
    *--digit = decimaldetail::pairs[pair];
  }
  if (magnitude >= 10) {
    const auto pair = static_cast<unsigned>(magnitude) * 2;
    *--digit = decimaldetail::pairs[pair + 1];
    *--digit = decimaldetail::pairs[pair];
  } else {
    *--digit = static_cast<char>('0' + magnitude);
  }
  return end;
}
