// The program as a caller meets it: what reaches its standard output and
// error, and how it ends, however that output is set up.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "run.hpp"

namespace {

bool exitedwith(const outcome& o, int code) {
  return WIFEXITED(o.status) && WEXITSTATUS(o.status) == code;
}

TEST(Program, WritesTheTableThenTheSameValuesInBlocks) {
  const auto o = run();
  checklisting(o.out);
  EXPECT_TRUE(exitedwith(o, 0));
  EXPECT_EQ(o.err, "");
}

TEST(Program, TwoRunsDrawDifferentTables) {
  EXPECT_NE(checklisting(run().out), checklisting(run().out));
}

// Whatever a caller passes or leaves around, the program reads none of it.
struct caller {
  const char* name;
  launch how;
};

class Caller : public testing::TestWithParam<caller> {};

TEST_P(Caller, ChangesNothingAboutTheRun) {
  const auto o = run(GetParam().how);
  checklisting(o.out);
  EXPECT_TRUE(exitedwith(o, 0));
  EXPECT_EQ(o.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Caller,
    testing::Values(
        caller{"arguments", {{"--help", "-n", "5", "extra"}, {}, {}, false}},
        caller{"closedstdin", {{}, [] { close(STDIN_FILENO); }, {}, false}},
        caller{"emptyenvironment", {{}, {}, {}, true}},
        caller{"foreignlocale",
               {{}, {}, {"LC_ALL=de_DE.UTF-8", "POSIXLY_CORRECT=1"}, true}}),
    [](const auto& each) { return std::string(each.param.name); });

TEST(Program, LeavesStandardInputUnread) {
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(write(in[1], "12345", 5), 5);
  close(in[1]);
  const auto o = run({{}, [&] { dup2(in[0], STDIN_FILENO); }, {}, false});
  checklisting(o.out);
  char left[8];
  EXPECT_EQ(read(in[0], left, sizeof left), 5);
  close(in[0]);
}

// The reader is gone before the first write: a pipeline expects the writer to
// end by SIGPIPE, silently, even if it inherited the signal ignored or
// blocked and so only saw EPIPE.
struct inheritance {
  const char* name;
  void (*setup)();
};

class BrokenPipe : public testing::TestWithParam<inheritance> {};

TEST_P(BrokenPipe, EndsBySignalWithNothingOnStderr) {
  const auto setup = GetParam().setup;
  const auto o = run({{},
                      [setup] {
                        int p[2];
                        if (pipe(p) != 0) {
                          _exit(126);
                        }
                        close(p[0]);
                        dup2(p[1], STDOUT_FILENO);
                        close(p[1]);
                        setup();
                      },
                      {},
                      false});
  EXPECT_TRUE(WIFSIGNALED(o.status) && WTERMSIG(o.status) == SIGPIPE)
      << "wait status " << o.status;
  EXPECT_EQ(o.err, "");
}

void blockpipe() {
  sigset_t pipeonly;
  sigemptyset(&pipeonly);
  sigaddset(&pipeonly, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipeonly, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Inherited, BrokenPipe,
    testing::Values(inheritance{"default", [] { signal(SIGPIPE, SIG_DFL); }},
                    inheritance{"ignored", [] { signal(SIGPIPE, SIG_IGN); }},
                    inheritance{"blocked", blockpipe}),
    [](const auto& each) { return std::string(each.param.name); });

// Any other failure to write is the caller's to know: one line on stderr and
// status 1, never a truncated listing reported as success.
struct failure {
  const char* name;
  std::function<void()> stdoutsetup;
  std::string message;
};

class WriteError : public testing::TestWithParam<failure> {};

TEST_P(WriteError, IsReportedOnceAndEndsWithStatusOne) {
  const auto& f = GetParam();
  const auto o = run({{}, f.stdoutsetup, {}, false});
  EXPECT_TRUE(exitedwith(o, 1)) << "wait status " << o.status;
  EXPECT_EQ(o.err, "randblocks: write error: " + f.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WriteError,
    testing::Values(
        failure{"fulldevice",
                [] {
                  const int full = open("/dev/full", O_WRONLY);
                  dup2(full, STDOUT_FILENO);
                  close(full);
                },
                "No space left on device"},
        failure{"closedstdout", [] { close(STDOUT_FILENO); },
                "Bad file descriptor"}),
    [](const auto& each) { return std::string(each.param.name); });

}  // namespace
