// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Test help: what the code under test writes to standard output.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs body with standard output sent into a socket that keeps the bounds of
// each write, and returns the writes in order. Boundaries matter here: a text
// split over two requests, or two texts merged into one, shows as a
// different list.
std::vector<std::string> writesof(const std::function<void()>& body);

// The same output as one string, for when only the bytes matter.
inline std::string bytesof(const std::function<void()>& body) {
  std::string all;
  for (const auto& w : writesof(body)) {
    all += w;
  }
  return all;
}

// Runs body with standard output a stream socket that a reader thread drains
// as it goes, and returns every byte that arrived. A record socket cannot
// carry texts of megabytes; a stream can. With nonblocking, descriptor 1 is
// put in non-blocking mode, so a text larger than the socket's buffer is
// taken in parts, each ended by EAGAIN.
std::string streamof(const std::function<void()>& body, bool nonblocking = false);

// Whether streamof can make standard output non-blocking on this system, so
// that a text larger than its buffer is taken in parts: POSIX can. Windows'
// one non-blocking mode, a named pipe's PIPE_NOWAIT, takes nothing of a
// write once the pipe is full, and there the program stops with a write
// error (program_windows_test.cpp) instead of taking the text in parts.
extern const bool nonblockingstdout;
