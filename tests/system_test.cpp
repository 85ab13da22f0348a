// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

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

#include <ostream>
#include <string>

namespace {

// The errors a write to standard output can meet, and whether each says
// that the reader has gone: only those end the run as a pipeline expects,
// every other one is reported. Each system names its own.
struct writefailure {
  const char* name;
  syserror err;
  bool readergone;
};

void PrintTo(const writefailure& c, std::ostream* os) { *os << c.name; }

#if defined(_WIN32)
const writefailure writefailures[] = {
    {"nodata", ERROR_NO_DATA, true},
    {"brokenpipe", ERROR_BROKEN_PIPE, true},
    {"pipenotconnected", ERROR_PIPE_NOT_CONNECTED, true},
    // A named pipe's server end that no client has opened yet: its reader
    // has not come, not gone.
    {"pipelistening", ERROR_PIPE_LISTENING, false},
    {"diskfull", ERROR_DISK_FULL, false},
    {"accessdenied", ERROR_ACCESS_DENIED, false},
    {"invalidhandle", ERROR_INVALID_HANDLE, false},
    {"wrotenothing", wrotenothing, false},
};
#else
const writefailure writefailures[] = {
    {"brokenpipe", EPIPE, true},
    // A socket's peer that went with bytes unread: a failure to report.
    {"connectionreset", ECONNRESET, false},
    {"nospace", ENOSPC, false},
    {"badfd", EBADF, false},
    {"wouldblock", EAGAIN, false},
    {"toolarge", EFBIG, false},
    {"io", EIO, false},
    {"wrotenothing", wrotenothing, false},
};
#endif

class WriteFailure : public testing::TestWithParam<writefailure> {};

TEST_P(WriteFailure, SaysWhetherTheReaderHasGone) {
  const auto& c = GetParam();
  EXPECT_EQ(readergone(c.err), c.readergone) << "error " << c.err;
}

INSTANTIATE_TEST_SUITE_P(Codes, WriteFailure, testing::ValuesIn(writefailures),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
