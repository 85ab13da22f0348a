// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "capture.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Runs body with handle as standard output, which it closes afterwards.
void asstdout(HANDLE handle, const std::function<void()>& body) {
  std::fflush(stdout);
  const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, handle);
  body();
  SetStdHandle(STD_OUTPUT_HANDLE, saved);
  CloseHandle(handle);
}

// Everything read from in until its writer closes: in a message pipe one
// string for each write, in a byte pipe one for each read.
std::vector<std::string> readall(HANDLE in) {
  std::vector<std::string> got;
  std::string message;
  std::string chunk(1 << 16, '\0');
  for (;;) {
    DWORD n = 0;
    const bool whole =
        ReadFile(in, chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr) != 0;
    if (!whole && GetLastError() != ERROR_MORE_DATA) {
      return got;  // the writer is gone
    }
    message.append(chunk.data(), n);
    if (whole) {
      got.push_back(std::move(message));
      message.clear();
    }
  }
}

// Runs body with standard output the writing end of a fresh named pipe of
// the given type, read as it goes by a thread of its own.
std::vector<std::string> collect(const std::function<void()>& body, DWORD type) {
  static std::atomic<int> count{0};
  const std::string name = R"(\\.\pipe\randblocks-test-)" + std::to_string(GetCurrentProcessId()) +
                           "-" + std::to_string(count++);
  const HANDLE reading = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, type | PIPE_WAIT, 1,
                                          1 << 16, 1 << 16, 0, nullptr);
  if (reading == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("CreateNamedPipe failed");
  }
  const HANDLE writing =
      CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (writing == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot open the pipe's writing end");
  }
  std::vector<std::string> got;
  std::thread reader([&got, reading] { got = readall(reading); });
  asstdout(writing, body);
  reader.join();
  CloseHandle(reading);
  return got;
}

}  // namespace

const bool nonblockingstdout = false;

// A message pipe keeps the bounds of each write, as a record socket does.
std::vector<std::string> writesof(const std::function<void()>& body) {
  return collect(body, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE);
}

std::string streamof(const std::function<void()>& body, bool /*nonblocking*/) {
  std::string all;
  for (const auto& part : collect(body, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE)) {
    all += part;
  }
  return all;
}
