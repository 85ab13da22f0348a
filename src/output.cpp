#include "output.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <memory>

namespace {

// writeall's answer for a write that took no bytes yet named no error; errno
// values are all positive, so it cannot be mistaken for one.
constexpr int wrotenothing = -1;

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

// Hands all of text to fd. Returns 0 when every byte went out, else the
// errno that stopped it, or wrotenothing.
int writeall(int fd, std::string_view text) {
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

// The reader has gone: end the way a pipeline expects, by SIGPIPE, even if
// we were started with it ignored or blocked.
[[noreturn]] void diebybrokenpipe() {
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

// Every list line is formed in this one buffer. The first line, the whole
// table, is the longest, so a run allocates it once.
std::unique_ptr<char[]> linebuffer;
std::size_t linecapacity = 0;

// The one place that decides what a failed write to standard output does.
void emit(std::string_view text) {
  const int err = writeall(STDOUT_FILENO, text);
  if (err == EPIPE) {
    diebybrokenpipe();
  }
  if (err != 0) {
    fail("write error", err);
  }
}

}  // namespace

void level0(std::span<const std::int64_t> data) {
  // Widest value "-9223372036854775808" plus its separator, then "[]\n".
  constexpr std::size_t widest = 21;
  const std::size_t room = data.size() * widest + 3;
  if (linecapacity < room) {
    // Left uninitialised, as every byte sent is written first; C++ libraries
    // that lack make_unique_for_overwrite still have this.
    linebuffer.reset(new char[room]);
    linecapacity = room;
  }
  char* const start = linebuffer.get();
  char* const end = start + room;
  char* at = start;
  *at++ = '[';
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i != 0) {
      *at++ = ' ';
    }
    at = std::to_chars(at, end, data[i]).ptr;
  }
  *at++ = ']';
  *at++ = '\n';
  emit({start, static_cast<std::size_t>(at - start)});
}

void writeheader(std::string_view header) { emit(header); }

void fail(std::string_view what, int err) {
  // Formed in place, with no allocation: the line must get out even when
  // memory has run short, and it keeps the C++ library's string code, with
  // the exception machinery it brings, out of the program.
  std::array<char, 256> message;
  char* at = message.data();
  char* const last = message.data() + message.size() - 1;
  const std::string_view reason = err < 0 ? "no bytes written" : std::strerror(err);
  for (const std::string_view part :
       {std::string_view("randblocks: "), what, std::string_view(": "), reason}) {
    at = std::copy_n(part.begin(), std::min(std::ssize(part), last - at), at);
  }
  *at++ = '\n';
  writeall(STDERR_FILENO, {message.data(), static_cast<std::size_t>(at - message.data())});
  _exit(1);
}
