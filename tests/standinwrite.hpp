// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Test help for the stand-ins that take over the program's WriteFile
// (standin-fewbytes-windows.cpp, standin-wordless-windows.cpp): the program
// itself is unchanged, only the address it calls is not. Each still leaves
// the random bytes to the system's own generator: standinwrite-windows.cpp
// exports their BCryptGenRandom, which passes every call on.
#pragma once

#include "standin.hpp"

using writefile = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);

// Points the program's import of WriteFile at instead, and returns the
// system's WriteFile, for instead to pass calls on to; null, with the
// import left as it was, where it cannot. For DllMain to call: by the time
// a DLL the program imports is told it has been loaded, the loader has
// filled every slot of the program's imports.
writefile takeoverwritefile(writefile instead);

// The system's own BCryptGenRandom, from the bcrypt.dll in the system's
// folder: by its base name alone the loader would find the stand-in again.
LONG systemgenrandom(void* algorithm, UCHAR* into, ULONG size, ULONG flags);
