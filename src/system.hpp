// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// What randblocks asks of the operating system, and all it asks: readying
// standard output, writing to it and closing it, a last line on standard
// error, the system's words for an error, random bytes, and how a run ends.
// Each system has its own file (system-posix.cpp, system-windows.cpp), and
// the build picks one; nothing else in the program asks which system it is.
#pragma once

#include <cstddef>
#include <string_view>

// An error as the system numbers it: errno on POSIX, GetLastError's code on
// Windows. Negative stands for a write that took no bytes and named no error.
using syserror = int;
inline constexpr syserror wrotenothing = -1;

// The system's code for memory that has run out.
extern const syserror nomemory;

// Readies standard output for the listing, once, before its first write: a
// write past the file-size limit must fail (EFBIG) like any other, not end
// the run by SIGXFSZ, which is how POSIX ends it by default.
void startout();

// Offers all of text to standard output in one request, and again for the
// rest after a partial write, until every byte is out. Returns 0, or the
// error that stopped it; what that error means for the run is the caller's
// to decide.
syserror writeout(std::string_view text);

// Closes standard output, once every write has been made. Returns 0, or the
// error the system reports for bytes it took but could not keep: NFS and
// FUSE file systems report a write that failed on the server only here.
syserror closeout();

// Whether err says that the reader of a pipe has gone.
bool readergone(syserror err);

// Ends the run at once and silently, the way a pipeline expects a writer
// whose reader has gone to end.
[[noreturn]] void endasreadergone();

// Writes line to standard error and ends the run with status, whatever
// becomes of the line: should standard error be closed, full, or a pipe
// whose reader has gone, the status is still status, never a signal.
[[noreturn]] void endwith(int status, std::string_view line);

// The system's text for err, without a line end.
std::string_view describe(syserror err);

// Fills size bytes at into from the system's generator. Returns 0, or the
// error with which the system refused.
syserror fillrandom(void* into, std::size_t size);
