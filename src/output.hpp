// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Everything randblocks writes goes through here: list lines, block headers
// and the one diagnostic it may print before giving up.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "system.hpp"

// Readies standard output before the first line, so that a write past a
// file-size limit is reported like any other failed write rather than
// ending the run by a signal.
void beginoutput();

// Writes data as one list line, "[v1 v2 ...]\n", in a single request.
void level0(std::span<const std::int64_t> data);

// Writes a block header exactly as given, with no line end, in a single
// request of its own.
void writeheader(std::string_view header);

// Closes standard output at the end of the run. A failure the system
// reports only then is a write error like any other.
void endoutput();

// Prints "randblocks: <what>: <the system's text for err>" on standard error
// and exits with status 1.
[[noreturn]] void fail(std::string_view what, syserror err);
