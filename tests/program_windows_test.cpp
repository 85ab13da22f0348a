// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// The program as a Windows caller meets it, where the setting up takes what
// only Windows has: pipes of a given size, named pipes and their modes, a
// DLL beside the program that stands in for the system's. The cases every
// system shares are in program_test.cpp. Of the POSIX suite's own, a
// non-blocking standard output has its counterpart here, a full PIPE_NOWAIT
// pipe; SIGPIPE ignored or blocked, a write interrupted by a signal and
// RLIMIT_FSIZE have none, as Windows has no such signals or limit.

#include "run.hpp"
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <cstddef>
#include <string>
#include <thread>

#include "diagnostic.hpp"
#include "launcher.hpp"
#include "listingcheck.hpp"
#include "standinrun.hpp"

namespace {

SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

// The reader takes the first line and goes, while the program waits for
// room in a pipe too small for what follows.
TEST(BrokenPipe, AfterTheFirstLineEndsWithStatus141AndNothingMore) {
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  ASSERT_NE(CreatePipe(&reading, &writing, &inheritable, 1), 0);
  SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
  std::string first;
  std::thread reader([&first, reading] {
    char byte = 0;
    DWORD got = 0;
    while (byte != '\n' && ReadFile(reading, &byte, 1, &got, nullptr) != 0 && got == 1) {
      first += byte;
    }
    CloseHandle(reading);
  });
  const auto o = run({.out = writing});
  reader.join();
  EXPECT_EQ(o.status, 141u);
  EXPECT_EQ(o.err, "");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), '[');
}

// The server end of a named pipe whose client has been disconnected: that
// reader has gone too, though WriteFile says so with a code of its own.
TEST(BrokenPipe, OnADisconnectedNamedPipeEndsWithStatus141AndNothingOnStderr) {
  const std::string name =
      R"(\\.\pipe\randblocks-disconnected-)" + std::to_string(GetCurrentProcessId());
  const HANDLE server =
      CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                       4096, 0, &inheritable);
  ASSERT_NE(server, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  const HANDLE client =
      CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  ASSERT_NE(DisconnectNamedPipe(server), 0) << "error " << GetLastError();
  CloseHandle(client);
  const auto o = run({.out = server});
  EXPECT_EQ(o.status, 141u);
  EXPECT_EQ(o.err, "");
}

// A pipe in the non-blocking mode of named pipes, PIPE_NOWAIT, that is full:
// WriteFile then succeeds and takes nothing. Better a report than a loop
// that never ends.
TEST(WriteError, WriteThatTakesNothingEndsWithOneLineAndStatusOne) {
  const nowaitpipe full = fullnowaitpipe();
  const auto o = run({.out = full.client});
  CloseHandle(full.server);
  EXPECT_EQ(o.status, 1u);
  EXPECT_EQ(o.err, writeerror(nobyteswritten));
}

// A system that refuses random bytes: better no table than one that is not
// random. The words are the system's own, which differ between Windows and
// Wine.
TEST(RandomSource, RefusedEndsWithOneLineInTheSystemsWordsAndNoOutput) {
  const standinrun copy(refusesbcrypt, "refused");
  const auto o = copy.run();
  ASSERT_GT(copy.counts().randomcalls, 0)
      << "the stand-in counted no call: the system loaded its own bcrypt.dll";
  EXPECT_EQ(o.status, 1u);
  EXPECT_EQ(o.err, randomrefused(systemtext(refusalerror)));
  EXPECT_EQ(o.out, "");
}

// A write that fails with an error the system has no words for: the line
// names it by its number, whole.
TEST(WriteError, WithoutTheSystemsWordsIsNamedByItsNumber) {
  ASSERT_EQ(systemtext(static_cast<int>(wordlesserror)), "")
      << "the system has words for " << wordlesserror;
  const standinrun copy(wordlessbcrypt, "wordless");
  const auto o = copy.run();
  ASSERT_GT(copy.counts().writecalls, 0)
      << "the stand-in counted no write: the system loaded its own bcrypt.dll";
  EXPECT_EQ(o.status, 1u);
  EXPECT_EQ(o.err, writeerror(unnamederror(wordlesserror)));
  EXPECT_EQ(o.out, "");
}

// Every write taken in part, a few bytes at a time, as a pipe or a device
// may take it: what the system did not take is offered again until the
// listing is out whole.
TEST(PartialWrite, RestIsOfferedAgainUntilTheListingIsWhole) {
  const standinrun copy(fewbytesbcrypt, "fewbytes");
  const auto o = copy.run();
  const standincounts counts = copy.counts();
  ASSERT_GT(counts.randomcalls, 0)
      << "the stand-in counted no call: the system loaded its own bcrypt.dll";
  EXPECT_GT(counts.partialwrites, 0) << "no write was taken in part";
  EXPECT_GE(static_cast<std::size_t>(counts.writecalls) * fewbytes, o.out.size())
      << counts.writecalls << " writes of at most " << fewbytes << " bytes";
  checklisting(o.out);
  EXPECT_EQ(o.status, 0u);
  EXPECT_EQ(o.err, "");
}

}  // namespace
