// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// A stand-in for the system's bcrypt.dll, loaded beside a copy of the
// program, whose generator always refuses: the one failure of the random
// source that nothing outside a Windows process can otherwise bring about.

#include "standin.hpp"

extern "C" __declspec(dllexport) LONG WINAPI
    BCryptGenRandom(void* /*algorithm*/, UCHAR* /*into*/, ULONG /*size*/, ULONG /*flags*/) {
  InterlockedIncrement(&sharedcounts().randomcalls);
  return refusal;
}
