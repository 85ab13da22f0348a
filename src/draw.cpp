#include "draw.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>

#include "output.hpp"

namespace {

// One getrandom call fills enough words for a whole table, so a run asks the
// kernel once.
std::array<std::uint64_t, 128> pool;
std::size_t used = pool.size();

std::uint64_t word() {
  if (used == pool.size()) {
    auto* at = reinterpret_cast<unsigned char*>(pool.data());
    std::size_t left = sizeof pool;
    while (left > 0) {
      const ssize_t got = getrandom(at, left, 0);
      if (got > 0) {
        at += got;
        left -= static_cast<std::size_t>(got);
      } else if (got == -1 && errno != EINTR) {
        // Without the kernel's generator there is no honest table to show.
        fail("cannot get random bytes", errno);
      }
    }
    used = 0;
  }
  return pool[used++];
}

}  // namespace

std::int64_t draw(std::int64_t n) {
  // Lemire's multiply-and-reject: the high half of word * n is the draw; the
  // few low halves below 2^64 mod n would favour some values, so they are
  // drawn again. No division unless a draw lands near that edge.
  __extension__ using wide = unsigned __int128;
  const auto bound = static_cast<std::uint64_t>(n);
  wide product = static_cast<wide>(word()) * bound;
  auto low = static_cast<std::uint64_t>(product);
  if (low < bound) {
    const std::uint64_t reject = (0 - bound) % bound;
    while (low < reject) {
      product = static_cast<wide>(word()) * bound;
      low = static_cast<std::uint64_t>(product);
    }
  }
  return static_cast<std::int64_t>(product >> 64);
}
