// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// The program's allocation functions, which this test program shares, asked
// for more than any system can give: every byte there is, when the program
// itself needs some of them. No limit or filter is needed for that, so it
// fails alike under sanitizers, emulators and Wine.

#include "system.hpp"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#endif
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "diagnostic.hpp"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator, asked for more than it can give, reports it
// and aborts; the C library's answers null, which is what the program has to
// meet, and this makes the sanitizer's answer the same, with a note.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

// The system's code for memory that has run out, as the test knows it.
#if defined(_WIN32)
constexpr syserror outofmemory = ERROR_NOT_ENOUGH_MEMORY;
#else
constexpr syserror outofmemory = ENOMEM;
#endif

// Standard error that holds line and nothing else of the program's: a
// sanitizer may print notes of its own first, each starting with "==".
class isonlyline : public testing::MatcherInterface<const std::string&> {
 public:
  explicit isonlyline(std::string line) : line_(std::move(line)) {}

  bool MatchAndExplain(const std::string& err,
                       testing::MatchResultListener* /*listener*/) const override {
    std::string_view rest = err;
    while (rest.starts_with("==") && rest.find('\n') != std::string_view::npos) {
      rest.remove_prefix(rest.find('\n') + 1);
    }
    return rest == line_;
  }

  void DescribeTo(std::ostream* os) const override {
    *os << "is \"" << line_ << "\" after any sanitizer's notes";
  }

 private:
  std::string line_;
};

// Kept where the compiler cannot see it unused, so that the request is made.
void* volatile allocated = nullptr;

struct allocation {
  const char* name;
  void (*ask)(std::size_t size);
};

void PrintTo(const allocation& c, std::ostream* os) { *os << c.name; }

class MemoryExhausted : public testing::TestWithParam<allocation> {};

TEST_P(MemoryExhausted, EndsWithOneLineAndStatusOne) {
#if !GTEST_HAS_DEATH_TEST
  GTEST_SKIP() << "GoogleTest has no death tests on this system to watch the run end";
#else
  const std::string expected = memoryexhausted(describe(outofmemory));
  EXPECT_EXIT(GetParam().ask(std::numeric_limits<std::size_t>::max()), testing::ExitedWithCode(1),
              testing::Matcher<const std::string&>(new isonlyline(expected)));
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MemoryExhausted,
    testing::Values(
        allocation{"single", [](std::size_t size) { allocated = ::operator new(size); }},
        allocation{"array", [](std::size_t size) { allocated = ::operator new[](size); }}),
    [](const auto& each) { return std::string(each.param.name); });

}  // namespace
