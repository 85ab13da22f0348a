// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Linked into a copy of the program in place of the C library's poll: the
// system's poll, asked to wait not at all, so that the copy spins through a
// full pipe on polls that time out at once and writes that fail. It stands
// for a wait with a zero time-out, for the tests to be seen failing on.

// The C library may define its own poll inline, to check its arguments,
// which this one would clash with.
#undef _FORTIFY_SOURCE

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

extern "C" int poll(pollfd* fds, nfds_t nfds, int /*timeout*/) {
  timespec none{};
  return static_cast<int>(syscall(SYS_ppoll, fds, nfds, &none, nullptr, 0));
}
