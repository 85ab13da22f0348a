// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "output.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <memory>

#include "decimal.hpp"
#include "system.hpp"

namespace {

// Every list line is formed in this one buffer. The first line, the whole
// table, is the longest, so a run allocates it once.
std::unique_ptr<char[]> linebuffer;
std::size_t linecapacity = 0;

// The one place that decides what a failure of standard output does, at a
// write or at its close. A reader that has gone wants no more and no word
// of it; any other failure is the caller's to know.
void check(syserror err) {
  if (err == 0) {
    return;
  }
  if (readergone(err)) {
    endasreadergone();
  }
  fail("write error", err);
}

void emit(std::string_view text) { check(writeout(text)); }

}  // namespace

void beginoutput() { startout(); }

void level0(std::span<const std::int64_t> data) {
  // The widest value plus its separator, then "[]\n".
  constexpr std::size_t widest = decimalwidth + 1;
  const std::size_t room = data.size() * widest + 3;
  if (linecapacity < room) {
    // Left uninitialised, as every byte sent is written first; C++ libraries
    // that lack make_unique_for_overwrite still have this.
    linebuffer.reset(new char[room]);
    linecapacity = room;
  }
  char* const start = linebuffer.get();
  char* at = start;
  *at++ = '[';
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i != 0) {
      *at++ = ' ';
    }
    at = decimal(at, data[i]);
  }
  *at++ = ']';
  *at++ = '\n';
  emit({start, static_cast<std::size_t>(at - start)});
}

void writeheader(std::string_view header) { emit(header); }

void endoutput() { check(closeout()); }

void fail(std::string_view what, syserror err) {
  // Formed in place, with no allocation: the line must get out even when
  // memory has run short, and it keeps the C++ library's string code, with
  // the exception machinery it brings, out of the program.
  std::array<char, 256> message;
  char* at = message.data();
  char* const last = message.data() + message.size() - 1;
  const std::string_view reason = err < 0 ? "no bytes written" : describe(err);
  for (const std::string_view part :
       {std::string_view("randblocks: "), what, std::string_view(": "), reason}) {
    at = std::copy_n(part.begin(), std::min(std::ssize(part), last - at), at);
  }
  *at++ = '\n';
  // Standard error may be gone too; the status still says the run failed.
  endwith(1, {message.data(), static_cast<std::size_t>(at - message.data())});
}
