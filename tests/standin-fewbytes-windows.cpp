// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// A stand-in for the system's bcrypt.dll, loaded beside a copy of the
// program, that leaves the random bytes to the system's own and makes every
// write partial: once loaded, it points the program's import of WriteFile
// at a wrapper that passes on at most a few bytes of each request.

#include <algorithm>

#include "standinwrite.hpp"

namespace {

writefile systemwritefile = nullptr;

BOOL WINAPI writefew(HANDLE to, LPCVOID bytes, DWORD ask, LPDWORD took, LPOVERLAPPED overlap) {
  standincounts& counts = sharedcounts();
  InterlockedIncrement(&counts.writecalls);
  if (ask > fewbytes) {
    InterlockedIncrement(&counts.partialwrites);
  }
  return systemwritefile(to, bytes, std::min(ask, fewbytes), took, overlap);
}

}  // namespace

// Where the takeover fails, no write is counted, which the test reports.
extern "C" BOOL WINAPI DllMain(HINSTANCE /*self*/, DWORD reason, LPVOID /*how*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    sharedcounts();
    systemwritefile = takeoverwritefile(&writefew);
  }
  return TRUE;
}
