// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Test help: what a stand-in bcrypt.dll, loaded into a copy of the program,
// and the test that started that copy both know. The stand-ins are DLLs of
// their own (standin-*-windows.cpp), so this holds no more than plain data
// and names. They declare BCryptGenRandom themselves: bcrypt.h's
// declaration, for a program that imports it, clashes with one that
// exports it.
#pragma once

#if !defined(WIN32_LEAN_AND_MEAN)
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// What a stand-in saw, counted where the test can read it after the run
// however the run ended. A count of no calls at all to BCryptGenRandom says
// that the system never loaded the stand-in.
struct standincounts {
  LONG randomcalls;    // to BCryptGenRandom
  LONG writecalls;     // to WriteFile, where the stand-in takes it over
  LONG partialwrites;  // of those, the ones given fewer bytes than asked
};

// Where the counts are: shared memory named for the program's file name,
// which each run gives a copy of the program of its own.
inline constexpr char countsprefix[] = "randblocks-standin-counts-";

// The counts of this run, as a stand-in sees them; its own, where no test
// made any (a copy started by hand).
inline standincounts& sharedcounts() {
  static standincounts* const counts = [] {
    static standincounts own{};
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const char* name = path + length;
    while (name > path && name[-1] != '\\' && name[-1] != '/') {
      --name;
    }
    char mapping[sizeof countsprefix + MAX_PATH];
    lstrcpyA(mapping, countsprefix);
    lstrcatA(mapping, name);
    const HANDLE shared = OpenFileMappingA(FILE_MAP_WRITE, FALSE, mapping);
    void* const view =
        shared == nullptr ? nullptr : MapViewOfFile(shared, FILE_MAP_WRITE, 0, 0, sizeof own);
    return view == nullptr ? &own : static_cast<standincounts*>(view);
  }();
  return *counts;
}

// How the refusing stand-in refuses: STATUS_INVALID_PARAMETER, which the
// program is to give in the system's words for the error it stands for.
inline constexpr LONG refusal = static_cast<LONG>(0xC000000DL);
inline constexpr DWORD refusalerror = ERROR_INVALID_PARAMETER;

// The error with which the wordless stand-in's WriteFile refuses standard
// output: bit 29 marks a code as an application's own, which the system
// has no text for.
inline constexpr DWORD wordlesserror = 0x20000000 | 4711;

// The most bytes the fewbytes stand-in lets one WriteFile take: fewer than any
// text the program writes, the three of an empty last block's "[]\n" among
// them.
inline constexpr DWORD fewbytes = 2;
