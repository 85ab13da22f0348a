#include "draw.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>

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

#include "output.hpp"

namespace {

// One fill gives enough words for a whole table, so a run asks the system
// once (or, through getentropy, four times).
std::array<std::uint64_t, 128> pool;
std::size_t used = pool.size();

// Fills the pool from the system's generator, or ends the run: without it
// there is no honest table to show.
void fillpool() {
  auto* at = reinterpret_cast<unsigned char*>(pool.data());
  std::size_t left = sizeof pool;
#if defined(HAVE_GETRANDOM)
  // getrandom may come back short or interrupted; it is asked again for the
  // rest.
  while (left > 0) {
    const ssize_t got = getrandom(at, left, 0);
    if (got > 0) {
      at += got;
      left -= static_cast<std::size_t>(got);
    } else if (got == -1 && errno != EINTR) {
      fail("cannot get random bytes", errno);
    }
  }
#else
  // getentropy gives all it is asked or nothing, at most 256 bytes a call.
  constexpr std::size_t most = 256;
  while (left > 0) {
    const std::size_t part = std::min(left, most);
    if (getentropy(at, part) != 0) {
      fail("cannot get random bytes", errno);
    }
    at += part;
    left -= part;
  }
#endif
}

std::uint64_t word() {
  if (used == pool.size()) {
    fillpool();
    used = 0;
  }
  return pool[used++];
}

}  // namespace

std::int64_t draw(std::int64_t n) {
  // Lemire's multiply-and-reject: the high half of word * n is the draw; the
  // few low halves below 2^64 mod n would favour some values, so they are
  // drawn again. No division unless a draw lands near that edge.
  const auto bound = static_cast<std::uint64_t>(n);
  product128 product = multiply(word(), bound);
  if (product.low < bound) {
    const std::uint64_t reject = (0 - bound) % bound;
    while (product.low < reject) {
      product = multiply(word(), bound);
    }
  }
  return static_cast<std::int64_t>(product.high);
}
