// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// The program as a caller meets it on any system: what reaches its standard
// output and error, and how it ends, however that output is set up. What
// only one system can set up is in program_posix_test.cpp and
// program_windows_test.cpp.

#include "run.hpp"
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "diagnostic.hpp"
#include "listingcheck.hpp"

namespace {

TEST(Program, WritesTheTableThenTheSameValuesInBlocksWithLineFeedsOnly) {
  const auto o = run();
  checklisting(o.out);
  EXPECT_EQ(o.out.find('\r'), std::string::npos) << "a carriage return in the output";
  EXPECT_TRUE(exitedwith(o, 0)) << howended(o);
  EXPECT_EQ(o.err, "");
}

TEST(Program, TwoRunsDrawDifferentTables) {
  EXPECT_NE(checklisting(run().out), checklisting(run().out));
}

// Each run draws all 104 entries afresh, over the whole range: across 25 runs
// 0 and 103 both turn up, and no position keeps one value throughout. By
// chance alone either value would be missing once in 10^10 tries, and a
// position would keep its value with odds of 104^-23.
TEST(Program, DrawsEveryEntryOverTheWholeRange) {
  constexpr int runs = 25;
  std::vector<std::vector<long>> tables;
  for (int i = 0; i < runs; ++i) {
    tables.push_back(checklisting(run().out));
    ASSERT_EQ(tables.back().size(), 104u);
  }
  std::set<long> values;
  for (const auto& t : tables) {
    values.insert(t.begin(), t.end());
  }
  EXPECT_TRUE(values.count(0) == 1 && values.count(103) == 1)
      << "lowest " << *values.begin() << ", highest " << *values.rbegin();
  for (std::size_t i = 0; i < 104; ++i) {
    const bool kept = std::all_of(tables.begin(), tables.end(),
                                  [&](const auto& t) { return t[i] == tables[0][i]; });
    EXPECT_FALSE(kept) << "position " << i << " holds " << tables[0][i] << " in every run";
  }
}

// The reader is gone before the first write: a pipeline expects the writer to
// end, silently, as one whose reader has gone.
TEST(BrokenPipe, BeforeTheFirstWriteEndsAsAPipelineExpectsWithNothingOnStderr) {
  const auto o = run({.out = pipewithoutreader()});
  EXPECT_TRUE(endedasreadergone(o)) << howended(o);
  EXPECT_EQ(o.err, "");
}

constexpr const char* nofulldevice =
    "needs a device that is always full: /dev/full, which only Linux has, or Wine's view of it";

// Any other failure to write is the caller's to know: one line on stderr, in
// the system's words, and status 1, never a truncated listing reported as
// success. The words differ between C libraries and systems.
struct failure {
  const char* name;
  std::function<std::optional<handle>()> stdoutsetup;
  int code;
};

void PrintTo(const failure& c, std::ostream* os) { *os << c.name; }

class WriteError : public testing::TestWithParam<failure> {};

TEST_P(WriteError, IsReportedOnceAndEndsWithStatusOne) {
  const auto& f = GetParam();
  const std::optional<handle> out = f.stdoutsetup();
  if (!out) {
    GTEST_SKIP() << nofulldevice;
  }
  const auto o = run({.out = out});
  EXPECT_TRUE(exitedwith(o, 1)) << howended(o);
  EXPECT_EQ(o.err, writeerror(systemtext(f.code)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WriteError,
    testing::Values(failure{"fulldevice", fulldevice, devicefull},
                    failure{"readonlyhandle", [] { return std::optional(readonlyfile()); },
                            notwritable},
                    failure{"nostdout", [] { return std::optional(nostream); }, notopen}),
    [](const auto& each) { return std::string(each.param.name); });

// A lost diagnostic does not make the run one whose reader has gone: with
// standard output on a full device and standard error a pipe whose reader
// has gone, the status still says that the run failed.
TEST(WriteError, WithStandardErrorGoneTooEndsWithStatusOne) {
  const std::optional<handle> out = fulldevice();
  if (!out) {
    GTEST_SKIP() << nofulldevice;
  }
  launch how{.out = out, .err = pipewithoutreader()};
#if !defined(_WIN32)
  // SIGPIPE at its default, as a shell starts a program, whatever this test
  // was started with.
  how.prepare = [] { signal(SIGPIPE, SIG_DFL); };
#endif
  const auto o = run(how);
  EXPECT_TRUE(exitedwith(o, 1)) << howended(o);
}

}  // namespace
