/*
 * Standard output is swapped for one end of a record socket while body runs, and the other end is
 * read after the swap is undone, one record per write. Nothing drains the socket meanwhile, so
 * body's whole output must fit in its buffer.
 */
#include "capture.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

std::vector<std::string> writesof(const std::function<void()>& body) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  // Text buffered before the swap would otherwise be captured as if body had written it.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(ends[1], STDOUT_FILENO);
  close(ends[1]);
  body();
  dup2(saved, STDOUT_FILENO);
  close(saved);

  std::vector<std::string> writes;
  std::string record(1 << 20, '\0');
  for (;;) {
    const ssize_t got = recv(ends[0], record.data(), record.size(), MSG_DONTWAIT);
    if (got <= 0) {
      break;
    }
    writes.emplace_back(record.data(), static_cast<std::size_t>(got));
  }
  close(ends[0]);
  return writes;
}

std::string bytesof(const std::function<void()>& body) {
  std::string all;
  for (const auto& w : writesof(body)) {
    all += w;
  }
  return all;
}
