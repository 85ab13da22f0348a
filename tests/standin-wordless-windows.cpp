// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// A stand-in for the system's bcrypt.dll, loaded beside a copy of the
// program, that leaves the random bytes to the system's own and makes every
// write to standard output fail with an error the system has no words for:
// once loaded, it points the program's import of WriteFile at a wrapper
// that refuses that handle and passes every other on, standard error's
// among them, so that the program's one line still gets out.

#include "standinwrite.hpp"

namespace {

writefile systemwritefile = nullptr;

BOOL WINAPI refuseout(HANDLE to, LPCVOID bytes, DWORD ask, LPDWORD took, LPOVERLAPPED overlap) {
  InterlockedIncrement(&sharedcounts().writecalls);
  if (to != GetStdHandle(STD_OUTPUT_HANDLE)) {
    return systemwritefile(to, bytes, ask, took, overlap);
  }
  if (took != nullptr) {
    *took = 0;
  }
  SetLastError(wordlesserror);
  return FALSE;
}

}  // namespace

// Where the takeover fails, no write is counted, which the test reports.
extern "C" BOOL WINAPI DllMain(HINSTANCE /*self*/, DWORD reason, LPVOID /*how*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    sharedcounts();
    systemwritefile = takeoverwritefile(&refuseout);
  }
  return TRUE;
}
