// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// What macOS 10.15 brought, used as a program for an older macOS must not:
// each use must fail to compile. Built only by the availability tests.
#if NEWER_TO_CHARS
#include <charconv>

char* newer(char* at, char* end, int value) { return std::to_chars(at, end, value).ptr; }
#elif NEWER_TIMESPEC_GET
#include <ctime>

int newer(std::timespec* now) { return std::timespec_get(now, TIME_UTC); }
#endif
