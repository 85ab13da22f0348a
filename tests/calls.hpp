// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Test help: the calls a child makes to write and to wait for room to
// write, counted from outside it. A count holds where processor time
// cannot: a loop that spins on a full pipe makes thousands of calls however
// small a share of a core a loaded machine gives it. Natively ptrace counts
// them, where the system names a stopped call the same way on every
// processor (Linux's PTRACE_GET_SYSCALL_INFO); under qemu's user-mode
// emulator, which ptrace would see making calls of its own, the emulator
// logs the program's.
#pragma once

#if defined(__linux__)
#include <sys/ptrace.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#if defined(PTRACE_GET_SYSCALL_INFO)
#define HAVE_PTRACE_CALLS 1

// For the child, in launch's prepare: to be traced by its parent from its
// exec on; it ends with status 125 where it cannot be.
void betraced();

// For the test, in launch's meanwhile: follows the child, counting the
// writes and waits it enters while watching(the count so far) holds at its
// stops; then lets it go on untraced, for run to wait for. Returns the
// count, or -1, having failed the test, where the child could not be followed.
long countcalls(pid_t child, const std::function<bool(long)>& watching);
#endif

// The environment, the test's own and two more, in which qemu's user-mode
// emulator logs every call the program makes, as it makes it, to log.
std::vector<std::string> loggingcalls(const std::string& log);

// The writes and waits that log holds so far, or -1, having failed the
// test, where it holds no call at all; 0 instead where not loud, for a log
// read while the program may not have started.
long countlogged(const std::string& log, bool loud = true);
#endif
