// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Test help: the lines the program prints on standard error, each said once
// here, so that changing one of its texts is one edit in the tests. Each
// function gives the whole line, for a failure's reason in the system's words
// (or nobyteswritten, or unnamederror's), as a test compares it.
#pragma once

#include <string>
#include <string_view>

// The reason given for a write that took nothing and named no error.
inline constexpr std::string_view nobyteswritten = "no bytes written";

// The reason given on Windows for an error the system has no words for: its
// number.
inline std::string unnamederror(unsigned long code) { return "error " + std::to_string(code); }

// "randblocks: <what>: <reason>", the one form every line of the program's
// takes.
inline std::string diagnostic(std::string_view what, std::string_view reason) {
  std::string line = "randblocks: ";
  line.append(what).append(": ").append(reason).append("\n");
  return line;
}

// A write or a close of standard output that failed.
inline std::string writeerror(std::string_view reason) { return diagnostic("write error", reason); }

// The system's random source refused.
inline std::string randomrefused(std::string_view reason) {
  return diagnostic("cannot get random bytes", reason);
}

// An allocation the system could not meet.
inline std::string memoryexhausted(std::string_view reason) {
  return diagnostic("memory exhausted", reason);
}
