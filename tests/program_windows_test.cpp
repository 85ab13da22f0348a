// The program as a Windows caller meets it: what reaches its standard output
// and error, and its exit status, however its output is set up.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "launcher.hpp"
#include "listingcheck.hpp"

namespace {

struct outcome {
  DWORD status;
  std::string out;  // what reached the pipe on standard output
  std::string err;  // what reached the pipe on standard error
};

// The build names the program relative to the tests' folder, which is this
// test program's own.
std::string program() {
  std::string self(MAX_PATH, '\0');
  self.resize(GetModuleFileNameA(nullptr, self.data(), static_cast<DWORD>(self.size())));
  return self.substr(0, self.find_last_of("\\/") + 1) + programfromtests;
}

SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

// A pipe whose writing end a child inherits and whose reading end it does not.
struct pipeends {
  HANDLE reading;
  HANDLE writing;
};

pipeends childpipe(DWORD size = 0) {
  pipeends p{};
  EXPECT_NE(CreatePipe(&p.reading, &p.writing, &inheritable, size), 0);
  SetHandleInformation(p.reading, HANDLE_FLAG_INHERIT, 0);
  return p;
}

// Everything that arrives on in until its writer closes it; then in is
// closed too.
std::string drain(HANDLE in) {
  std::string all;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(in, chunk, sizeof chunk, &got, nullptr) != 0 && got > 0) {
    all.append(chunk, got);
  }
  CloseHandle(in);
  return all;
}

struct launch {
  // Standard output as given; when none is, a pipe of pipesize bytes (0:
  // the system's own size), read into out by readout.
  std::optional<HANDLE> stdouthandle{};
  DWORD pipesize = 0;
  std::function<std::string(HANDLE)> readout = drain;
};

// Starts the program with standard output as how says, standard error a
// pipe and no standard input, and waits for its end.
outcome run(const launch& how = {}) {
  const auto& stdouthandle = how.stdouthandle;
  const pipeends out = stdouthandle ? pipeends{nullptr, *stdouthandle} : childpipe(how.pipesize);
  const pipeends err = childpipe();
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = out.writing;
  start.hStdError = err.writing;
  PROCESS_INFORMATION child{};
  std::string path = program();
  std::string commandline = "\"" + path + "\"";
  const bool started = CreateProcessA(path.c_str(), commandline.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &start, &child) != 0;
  EXPECT_TRUE(started) << "cannot start " << path << ": error " << GetLastError();
  // The child holds its own copies now; the reader sees the end when it
  // ends.
  if (!stdouthandle) {
    CloseHandle(out.writing);
  }
  CloseHandle(err.writing);
  outcome o{};
  std::thread outreader([&] {
    if (!stdouthandle) {
      o.out = how.readout(out.reading);
    }
  });
  o.err = drain(err.reading);
  outreader.join();
  if (started) {
    WaitForSingleObject(child.hProcess, INFINITE);
    GetExitCodeProcess(child.hProcess, &o.status);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
  }
  return o;
}

// The system's own words for an error, as the program is to print them.
std::string systemtext(DWORD code) {
  char text[200];
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
      nullptr, code, 0, text, sizeof text, nullptr);
  while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1])) != 0) {
    --length;
  }
  return {text, length};
}

TEST(Program, WritesTheTableThenTheSameValuesInBlocksWithLineFeedsOnly) {
  const auto o = run();
  checklisting(o.out);
  EXPECT_EQ(o.out.find('\r'), std::string::npos) << "a carriage return in the output";
  EXPECT_EQ(o.status, 0u);
  EXPECT_EQ(o.err, "");
}

TEST(Program, TwoRunsDrawDifferentTables) {
  EXPECT_NE(checklisting(run().out), checklisting(run().out));
}

// A Windows program is ended by no signal when its reader goes; it ends
// itself, silently, with the status a shell shows for a writer ended by
// SIGPIPE.
TEST(BrokenPipe, BeforeTheFirstWriteEndsWithStatus141AndNothingOnStderr) {
  const pipeends out = childpipe();
  CloseHandle(out.reading);
  const auto o = run({.stdouthandle = out.writing});
  CloseHandle(out.writing);
  EXPECT_EQ(o.status, 141u);
  EXPECT_EQ(o.err, "");
}

// The reader takes the first line and goes, while the program waits for
// room in a pipe too small for what follows.
TEST(BrokenPipe, AfterTheFirstLineEndsWithStatus141AndNothingMore) {
  const auto o =
      run({.pipesize = 1, .readout = [](HANDLE in) {
             std::string first;
             char byte = 0;
             DWORD got = 0;
             while (byte != '\n' && ReadFile(in, &byte, 1, &got, nullptr) != 0 && got == 1) {
               first += byte;
             }
             CloseHandle(in);
             return first;
           }});
  EXPECT_EQ(o.status, 141u);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out.front(), '[');
}

// Any other failure to write: one line on stderr, in the system's words, and
// status 1.
struct failure {
  const char* name;
  std::function<HANDLE()> stdouthandle;
  DWORD code;
};

void PrintTo(const failure& c, std::ostream* os) { *os << c.name; }

class WriteError : public testing::TestWithParam<failure> {};

TEST_P(WriteError, IsReportedOnceAndEndsWithStatusOne) {
  const auto& f = GetParam();
  const HANDLE out = f.stdouthandle();
  if (out == INVALID_HANDLE_VALUE) {
    GTEST_SKIP() << "cannot open this case's handle here: error " << GetLastError();
  }
  const auto o = run({.stdouthandle = out});
  if (out != nullptr) {
    CloseHandle(out);
  }
  EXPECT_EQ(o.status, 1u);
  EXPECT_EQ(o.err, "randblocks: write error: " + systemtext(f.code) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, WriteError,
                         testing::Values(
                             // Linux's full device, which Wine shows as Z:\dev\full; Windows
                             // itself has none, and the case skips there.
                             failure{"fulldevice",
                                     [] {
                                       return CreateFileA("Z:\\dev\\full", GENERIC_WRITE, 0,
                                                          &inheritable, OPEN_EXISTING, 0, nullptr);
                                     },
                                     ERROR_DISK_FULL},
                             failure{"readonlyhandle",
                                     [] {
                                       return CreateFileA(program().c_str(), GENERIC_READ,
                                                          FILE_SHARE_READ, &inheritable,
                                                          OPEN_EXISTING, 0, nullptr);
                                     },
                                     ERROR_ACCESS_DENIED},
                             failure{"nostdout", [] { return HANDLE{nullptr}; },
                                     ERROR_INVALID_HANDLE}),
                         [](const auto& each) { return std::string(each.param.name); });

// What the POSIX suite tries by means that Windows does not have, named
// here so that a run shows them as skipped rather than as never thought of.
struct posixonly {
  const char* name;
  const char* why;
};

void PrintTo(const posixonly& c, std::ostream* os) { *os << c.name; }

class PosixOnly : public testing::TestWithParam<posixonly> {};

TEST_P(PosixOnly, IsNotTriedOnWindows) { GTEST_SKIP() << GetParam().why; }

INSTANTIATE_TEST_SUITE_P(
    Behaviours, PosixOnly,
    testing::Values(
        posixonly{"brokenpipewithsignalignored", "Windows has no SIGPIPE to ignore or block"},
        posixonly{"nonblockingstdout", "a Windows pipe or file handle has no non-blocking mode"},
        posixonly{"interruptedwrite", "Windows has no signal to interrupt a write"},
        posixonly{"filesizelimit", "Windows has no RLIMIT_FSIZE"},
        posixonly{"refusedrandomsource",
                  "nothing outside the process can make BCryptGenRandom refuse, as a seccomp "
                  "filter makes getrandom"}),
    [](const auto& each) { return std::string(each.param.name); });

}  // namespace
