// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "capture.hpp"

namespace {

// Runs body with fd as standard output, which it closes afterwards.
void asstdout(int fd, const std::function<void()>& body) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(fd, STDOUT_FILENO);
  close(fd);
  body();
  dup2(saved, STDOUT_FILENO);
  close(saved);
}

// A socket pair that keeps the bounds of each write: a record socket, or
// where the system has none for local sockets (macOS), a datagram pair with
// buffers raised so that one datagram holds a whole test's line and the
// receiver holds all of a test's writes until they are read.
void recordpair(int (&ends)[2]) {
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) == 0) {
    return;
  }
  if (socketpair(AF_UNIX, SOCK_DGRAM, 0, ends) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  const int room = 1 << 20;
  if (setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room) != 0 ||
      setsockopt(ends[0], SOL_SOCKET, SO_RCVBUF, &room, sizeof room) != 0) {
    throw std::runtime_error("cannot raise the socket buffers");
  }
}

}  // namespace

const bool nonblockingstdout = true;

std::vector<std::string> writesof(const std::function<void()>& body) {
  int ends[2];
  recordpair(ends);
  asstdout(ends[1], body);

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

std::string streamof(const std::function<void()>& body, bool nonblocking) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  if (nonblocking && fcntl(ends[1], F_SETFL, O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot make the socket non-blocking");
  }
  std::string all;
  std::thread reader([&all, in = ends[0]] {
    char chunk[65536];
    for (ssize_t got; (got = read(in, chunk, sizeof chunk)) > 0;) {
      all.append(chunk, static_cast<std::size_t>(got));
    }
  });
  // Once body is done and descriptor 1 is restored, the writing end is
  // closed and the reader sees the end of the stream.
  asstdout(ends[1], body);
  reader.join();
  close(ends[0]);
  return all;
}
