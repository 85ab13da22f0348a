// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Linked into a copy of the program in place of the C library's poll: a
// wait that does not wait, but says at once that there is room, so that the
// copy spins on EAGAIN through a full pipe. It stands for a write loop
// without a poll, for the tests to be seen failing on.

// The C library may define its own poll inline, to check its arguments,
// which this one would clash with.
#undef _FORTIFY_SOURCE

#include <poll.h>

extern "C" int poll(pollfd* fds, nfds_t nfds, int /*timeout*/) {
  // The program asks for room to write, and nothing else.
  for (nfds_t i = 0; i < nfds; ++i) {
    fds[i].revents = POLLOUT;
  }
  return static_cast<int>(nfds);
}
