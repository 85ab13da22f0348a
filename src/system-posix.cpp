// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include "system.hpp"

// The build says which generator this system has. getrandom lives in
// <sys/random.h>, and so does getentropy on macOS, which declares it only
// after the headers that define its types and availability; elsewhere
// getentropy is in <unistd.h>.
#if defined(HAVE_GETENTROPY_SYS_RANDOM)
#include <Availability.h>
#include <sys/types.h>
#endif
#if defined(HAVE_GETRANDOM) || defined(HAVE_GETENTROPY_SYS_RANDOM)
#include <sys/random.h>
#endif
#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace {

// Waits until fd can take bytes again. Only a descriptor that came to us in
// non-blocking mode may say EAGAIN and still be healthy; on a blocking one it
// means a send timeout or the like, and that is an error.
bool waitwritable(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || (flags & O_NONBLOCK) == 0) {
    return false;
  }
  pollfd want{fd, POLLOUT, 0};
  while (poll(&want, 1, -1) == -1) {
    if (errno != EINTR) {
      return false;
    }
  }
  // Whatever poll saw (room, an error, a hang-up), the next write says it.
  return true;
}

syserror writeloop(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t took = write(fd, text.data(), text.size());
    if (took > 0) {
      text.remove_prefix(static_cast<std::size_t>(took));
    } else if (took == 0) {
      return wrotenothing;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN) {
      const int again = errno;
      if (!waitwritable(fd)) {
        return again;
      }
    } else {
      return errno;
    }
  }
  return 0;
}

}  // namespace

const syserror nomemory = ENOMEM;

// SIGPIPE is left as it came: at its default it ends the run as a pipeline
// expects, and ignored or blocked it leaves EPIPE, which the output's check
// ends by SIGPIPE all the same.
void startout() { signal(SIGXFSZ, SIG_IGN); }

syserror writeout(std::string_view text) { return writeloop(STDOUT_FILENO, text); }

// Not made again after EINTR: Linux has let the descriptor go by then, and
// whether the bytes arrived is not known, which is a failure to report.
// musl's close takes EINTR for success, as the descriptor is gone, so on
// Linux the kernel is asked itself.
syserror closeout() {
#if defined(__linux__)
  return syscall(SYS_close, STDOUT_FILENO) == 0 ? 0 : errno;
#else
  return close(STDOUT_FILENO) == 0 ? 0 : errno;
#endif
}

bool readergone(syserror err) { return err == EPIPE; }

// By SIGPIPE, even if we were started with it ignored or blocked and so
// only saw EPIPE.
void endasreadergone() {
  signal(SIGPIPE, SIG_DFL);
  sigset_t pipeonly;
  sigemptyset(&pipeonly);
  sigaddset(&pipeonly, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeonly, nullptr);
  raise(SIGPIPE);
  // Not reached: the default action of SIGPIPE ends the process. The exit is
  // there because raise is not declared as never returning.
  // cppcheck-suppress unreachableCode
  _exit(128 + SIGPIPE);
}

// The two signals a write can raise, at their default, would end the run
// there: SIGPIPE for a pipe whose reader has gone, SIGXFSZ for a file at
// the size limit. Ignored, the write fails instead, and the run ends as
// its caller says.
void endwith(int status, std::string_view line) {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  writeloop(STDERR_FILENO, line);
  _exit(status);
}

std::string_view describe(syserror err) { return std::strerror(err); }

syserror fillrandom(void* into, std::size_t size) {
  auto* at = static_cast<unsigned char*>(into);
#if defined(HAVE_GETRANDOM)
  // getrandom may come back short or interrupted; it is asked again for the
  // rest.
  while (size > 0) {
    const ssize_t got = getrandom(at, size, 0);
    if (got > 0) {
      at += got;
      size -= static_cast<std::size_t>(got);
    } else if (got == -1 && errno != EINTR) {
      return errno;
    }
  }
#else
  // getentropy gives all it is asked or nothing, at most 256 bytes a call.
  constexpr std::size_t most = 256;
  while (size > 0) {
    const std::size_t part = std::min(size, most);
    if (getentropy(at, part) != 0) {
      return errno;
    }
    at += part;
    size -= part;
  }
#endif
  return 0;
}
