// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "system.hpp"

// windows.h first: the others build on its types. Without NOMINMAX its min
// and max macros would stand in for std::min; mingw's C++ library sets it.
#define WIN32_LEAN_AND_MEAN
#if !defined(NOMINMAX)
#define NOMINMAX
#endif
#include <windows.h>
// clang-format off
#include <bcrypt.h>
#include <winternl.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "decimal.hpp"

namespace {

// WriteFile rather than the C library's _write: it sends the bytes as they
// are, where _write on a handle in text mode would add a carriage return to
// each line feed and cut the text into pieces.
syserror writeloop(HANDLE to, std::string_view text) {
  // A process started with no standard output at all has a null handle.
  if (to == nullptr || to == INVALID_HANDLE_VALUE) {
    return ERROR_INVALID_HANDLE;
  }
  while (!text.empty()) {
    const auto ask = static_cast<DWORD>(std::min<std::size_t>(text.size(), MAXDWORD));
    DWORD took = 0;
    if (WriteFile(to, text.data(), ask, &took, nullptr) == 0) {
      return static_cast<syserror>(GetLastError());
    }
    if (took == 0) {
      return wrotenothing;
    }
    text.remove_prefix(took);
  }
  return 0;
}

}  // namespace

const syserror nomemory = ERROR_NOT_ENOUGH_MEMORY;

// No signal ends a Windows program at a write; nothing to ready.
void startout() {}

// Each handle is asked for at its use, not kept: it is the process's to
// change.
syserror writeout(std::string_view text) {
  return writeloop(GetStdHandle(STD_OUTPUT_HANDLE), text);
}

// Nothing is left to learn at the close: WriteFile has already said how
// each write went, and CloseHandle answers only whether the handle was
// valid. FlushFileBuffers would ask for more, but on a pipe it waits until
// the reader has read everything, and on a file it forces the disk's cache
// out, which a close does not do on POSIX either. So the handle is left for
// the system to close when the process ends.
syserror closeout() { return 0; }

// What WriteFile says once the reader has gone, as Wine gives it:
// ERROR_NO_DATA when the reader closed its end before the write,
// ERROR_BROKEN_PIPE when it closed it while the write waited for room, and
// ERROR_PIPE_NOT_CONNECTED on the server end of a named pipe that has been
// disconnected.
bool readergone(syserror err) {
  return err == ERROR_NO_DATA || err == ERROR_BROKEN_PIPE || err == ERROR_PIPE_NOT_CONNECTED;
}

// No signal ends a Windows program when its reader goes, so it ends itself
// with the status a POSIX shell shows for a writer killed by SIGPIPE
// (128 + 13), which is what scripts there already test for.
void endasreadergone() {
  // Terminating this process does not come back; the loop tells the
  // compiler so. (std::_Exit alone, in a function that is nothing but a call
  // that never returns, crashes mingw-w64's GCC 12 under
  // -fstack-clash-protection.)
  for (;;) {
    TerminateProcess(GetCurrentProcess(), 141);
  }
}

// No signal ends a Windows program at a write, so the line's fate cannot
// change how the run ends.
void endwith(int status, std::string_view line) {
  writeloop(GetStdHandle(STD_ERROR_HANDLE), line);
  std::_Exit(status);
}

std::string_view describe(syserror err) {
  // Kept for the one line fail prints, the last thing a run does.
  static std::array<char, 200> text;
  const auto code = static_cast<DWORD>(err);
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
      nullptr, code, 0, text.data(), text.size(), nullptr);
  if (length == 0) {
    constexpr std::string_view unknown = "error ";
    char* const at = std::copy(unknown.begin(), unknown.end(), text.data());
    return {text.data(), static_cast<std::size_t>(decimal(at, code) - text.data())};
  }
  // The system's texts end in a line end, and some in spaces before it.
  while (length > 0 &&
         (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) {
    --length;
  }
  return {text.data(), length};
}

syserror fillrandom(void* into, std::size_t size) {
  // The system's preferred generator, seeded by Windows itself, in one
  // request for the whole pool.
  const NTSTATUS status =
      BCryptGenRandom(nullptr, static_cast<PUCHAR>(into), static_cast<ULONG>(size),
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) {
    return static_cast<syserror>(RtlNtStatusToDosError(status));
  }
  return 0;
}
