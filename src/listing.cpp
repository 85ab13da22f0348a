#include "listing.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "output.hpp"

void level3(std::span<const std::int64_t> datum) {
  cut(std::ssize(datum), [datum](const block& b) {
    std::array<char, 32> header{};
    char* at = std::copy(hhead.begin(), hhead.end(), header.begin());
    if (b.txn == 0) {
      at = std::copy(xlabel.begin(), xlabel.end(), at);
    } else {
      at = std::to_chars(at, header.end(), b.txn).ptr;
    }
    at = std::copy(htail.begin(), htail.end(), at);
    writeheader({header.data(), static_cast<std::size_t>(at - header.data())});
    level0(datum.subspan(static_cast<std::size_t>(b.pos), static_cast<std::size_t>(b.count)));
  });
}
