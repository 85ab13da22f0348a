// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Test help: a sandbox for the program, whose one rule makes a system call
// (on one descriptor, where fd is not negative) fail with err, or return 0
// as if it did nothing where err is 0: what old kernels, strict seccomp
// profiles and odd devices do. It is made of seccomp filters, which only
// Linux has.
#pragma once

#if defined(HAVE_SECCOMP)
#include <linux/filter.h>
#include <sys/syscall.h>

#include <vector>
#endif

struct refusal {
  long nr;
  int fd;
  int err;
};

// The system calls that the tests refuse; -1 where there is no sandbox.
#if defined(HAVE_SECCOMP)
inline constexpr long getrandomcall = SYS_getrandom;
inline constexpr long writecall = SYS_write;
inline constexpr long closecall = SYS_close;

// The filter's program for r.
std::vector<sock_filter> rulesfor(const refusal& r);

// Installs the filter for r in this process and every program it becomes,
// or ends it with status 126: for a child about to start the program.
void sandbox(const refusal& r);
#else
inline constexpr long getrandomcall = -1;
inline constexpr long writecall = -1;
inline constexpr long closecall = -1;
#endif
