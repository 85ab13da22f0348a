// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// The program as a POSIX caller meets it, where the setting up takes what
// only POSIX has: signals, limits, non-blocking descriptors, sockets and
// sandboxes. The cases every system shares are in program_test.cpp.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "calls.hpp"
#include "diagnostic.hpp"
#include "listingcheck.hpp"
#include "run.hpp"
#include "sandbox.hpp"

namespace {

using namespace std::chrono_literals;

// Whatever a caller passes or leaves around, the program reads none of it.
struct caller {
  const char* name;
  launch how;
};

void PrintTo(const caller& c, std::ostream* os) { *os << c.name; }

class Caller : public testing::TestWithParam<caller> {};

TEST_P(Caller, ChangesNothingAboutTheRun) {
  const auto o = run(GetParam().how);
  checklisting(o.out);
  EXPECT_TRUE(exitedwith(o, 0));
  EXPECT_EQ(o.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Caller,
    testing::Values(caller{"arguments", {.args = {"--help", "-n", "5", "extra"}}},
                    caller{"closedstdin", {.prepare = [] { close(STDIN_FILENO); }}},
                    caller{"emptyenvironment", {.environment = std::vector<std::string>{}}},
                    caller{"foreignlocale",
                           {.environment = std::vector<std::string>{"LC_ALL=de_DE.UTF-8",
                                                                    "POSIXLY_CORRECT=1"}}}),
    [](const auto& each) { return std::string(each.param.name); });

TEST(Program, LeavesStandardInputUnread) {
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(write(in[1], "12345", 5), 5);
  close(in[1]);
  const auto o = run({.prepare = [&] { dup2(in[0], STDIN_FILENO); }});
  checklisting(o.out);
  char left[8];
  EXPECT_EQ(read(in[0], left, sizeof left), 5);
  close(in[0]);
}

// The reader is gone before the first write, and the program inherited
// SIGPIPE ignored or blocked, so it only sees EPIPE: a pipeline still
// expects it to end by the signal, silently.
struct inheritance {
  const char* name;
  void (*setup)();
};

void PrintTo(const inheritance& c, std::ostream* os) { *os << c.name; }

class BrokenPipe : public testing::TestWithParam<inheritance> {};

TEST_P(BrokenPipe, EndsBySignalWithNothingOnStderr) {
  const auto o = run({.out = pipewithoutreader(), .prepare = GetParam().setup});
  EXPECT_TRUE(WIFSIGNALED(o.status) && WTERMSIG(o.status) == SIGPIPE) << "wait status " << o.status;
  EXPECT_EQ(o.err, "");
}

void blockpipe() {
  sigset_t pipeonly;
  sigemptyset(&pipeonly);
  sigaddset(&pipeonly, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipeonly, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Inherited, BrokenPipe,
                         testing::Values(inheritance{"ignored", [] { signal(SIGPIPE, SIG_IGN); }},
                                         inheritance{"blocked", blockpipe}),
                         [](const auto& each) { return std::string(each.param.name); });

// A reader that is slow to start: the program finds its non-blocking stdout
// full and must wait for room, by poll, not by spinning on EAGAIN.
class FullNonBlockingStdout : public testing::Test {
 protected:
  static constexpr auto late = 300ms;

  void SetUp() override {
    ASSERT_EQ(pipe(p), 0);
#if defined(F_SETPIPE_SZ)
    // A small pipe keeps the filler small; elsewhere it fills as it is.
    ASSERT_GT(fcntl(p[1], F_SETPIPE_SZ, 4096), 0);
#endif
    ASSERT_EQ(fcntl(p[1], F_SETFL, O_NONBLOCK), 0);
    const std::string filler(512, '#');
    for (ssize_t took; (took = write(p[1], filler.data(), filler.size())) > 0;) {
      filled += static_cast<std::size_t>(took);
    }
    ASSERT_EQ(errno, EAGAIN);
  }

  void TearDown() override { close(p[0]); }

  // The program run as how says, into the full pipe, whose reader begins
  // late after the start, or where begun is given, late after begun() first
  // holds: a program slow to start, as under a loaded emulator, still finds
  // the pipe full. The reader sets reading, then calls atreading, if given.
  outcome runlate(launch how, const std::function<void()>& atreading = {},
                  const std::function<bool()>& begun = {}) {
    std::thread reader([this, &atreading, &begun] {
      const auto giveup = std::chrono::steady_clock::now() + 30s;
      while (begun && !begun() && std::chrono::steady_clock::now() < giveup) {
        std::this_thread::sleep_for(5ms);
      }
      std::this_thread::sleep_for(late);
      reading = true;
      if (atreading) {
        atreading();
      }
      char chunk[64];
      for (ssize_t got; (got = read(p[0], chunk, sizeof chunk)) > 0;) {
        arrived.append(chunk, static_cast<std::size_t>(got));
        std::this_thread::sleep_for(1ms);
      }
    });
    const int writeend = p[1];
    how.prepare = [writeend, before = how.prepare] {
      dup2(writeend, STDOUT_FILENO);
      if (before) {
        before();
      }
    };
    auto o = run(how);
    close(p[1]);
    reader.join();
    return o;
  }

  // Whatever the wait, the filler and then the whole listing arrive, and the
  // run ends well.
  void checkarrived(const outcome& o) {
    EXPECT_TRUE(exitedwith(o, 0)) << howended(o);
    EXPECT_EQ(o.err, "");
    ASSERT_GE(arrived.size(), filled);
    EXPECT_EQ(arrived.substr(0, filled), std::string(filled, '#'));
    checklisting(arrived.substr(filled));
  }

  int p[2]{};
  std::size_t filled = 0;
  std::string arrived;
  std::atomic<bool> reading = false;
};

// Spinning through the reader's delay would cost about that much processor
// time beyond what any run costs: under an emulator its start alone can take
// a third of the delay, so the wait is held to an ordinary run's cost. A
// loaded machine hides a spin from this, as it gives the spinner little of
// a core; the count of calls below does not.
TEST_F(FullNonBlockingStdout, IsWaitedOnAtAnOrdinaryRunsCost) {
  const auto o = runlate({});
  checkarrived(o);
  const auto cpu = [](const rusage& usage) {
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  };
  const auto ordinary = run({});
  EXPECT_LT(cpu(o.usage), cpu(ordinary.usage) + late / 3);
}

// While the pipe stays full, a wait by poll is one write that fails and
// one poll that returns once the reader comes; a loop on EAGAIN, or on a
// poll that does not wait, makes thousands of calls in the reader's delay
// however loaded the machine. They are counted from outside the program:
// by ptrace, or where the program runs under qemu, in the emulator's log
// as it stands when the reader comes, the delay after the first of them.
TEST_F(FullNonBlockingStdout, IsWaitedOnInAFewCallsWhileItStaysFull) {
#if !defined(__linux__)
  GTEST_SKIP() << "counts the program's calls by ptrace or qemu, which only Linux has";
#else
  long count = -1;
  outcome o;
  if (emulated()) {
    char log[] = "/tmp/randblocks-calls-XXXXXX";
    const int file = mkstemp(log);
    ASSERT_GE(file, 0);
    close(file);
    o = runlate(
        {.environment = loggingcalls(log)}, [&] { count = countlogged(log); },
        [&] { return countlogged(log, false) > 0; });
    unlink(log);
  } else {
#if !defined(HAVE_PTRACE_CALLS)
    GTEST_SKIP() << "needs ptrace's PTRACE_GET_SYSCALL_INFO, which this C library lacks";
#else
    std::atomic<long> sofar = 0;
    o = runlate({.prepare = betraced,
                 .meanwhile =
                     [&](pid_t child) {
                       count = countcalls(child, [&](long calls) {
                         sofar = calls;
                         return !reading;
                       });
                     }},
                {}, [&] { return sofar > 0; });
#endif
  }
  checkarrived(o);
  EXPECT_GE(count, 2) << "no write that failed and no poll seen: the pipe was not full";
  EXPECT_LE(count, 8) << "writes and polls while the pipe stayed full: a spin";
#endif
}

// Makes s a stream socket pair whose sending end s[1], to be the program's
// standard output, has a send timeout and a buffer already full of '#', so
// that the program's first write blocks. Returns how many bytes fill it, or
// 0 where the socket cannot be made.
std::size_t fullsocket(int (&s)[2], timeval timeout) {
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, s) != 0 ||
      setsockopt(s[1], SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) {
    return 0;
  }
  const std::string filler(512, '#');
  std::size_t filled = 0;
  for (ssize_t took; (took = send(s[1], filler.data(), filler.size(), MSG_DONTWAIT)) > 0;) {
    filled += static_cast<std::size_t>(took);
  }
  return filled;
}

// EAGAIN from a blocking stdout (here a socket with a send timeout) is a
// failure like any other: reported, and the end of the output, so a reader
// that comes back later finds nothing more.
TEST(Program, TimedOutWriteOnABlockingStdoutEndsTheOutput) {
  int s[2];
  const std::size_t filled = fullsocket(s, {0, 50000});
  ASSERT_GT(filled, 0u);

  // The reader comes back once the program has ended or, should it still be
  // writing, well after its first write timed out.
  std::promise<void> ended;
  std::string arrived;
  std::thread reader([&, done = ended.get_future()] {
    done.wait_for(1s);
    arrived = drain(s[0]);
  });
  const int writeend = s[1];
  const auto o = run({.prepare = [writeend] { dup2(writeend, STDOUT_FILENO); }});
  ended.set_value();
  close(s[1]);
  reader.join();

  EXPECT_TRUE(exitedwith(o, 1)) << "wait status " << o.status;
  EXPECT_EQ(o.err, writeerror(std::strerror(EAGAIN)));
  EXPECT_EQ(arrived, std::string(filled, '#'));
}

#if defined(__linux__)
// Waits, a few seconds at most, until child has become the program and
// sleeps, which it does only when blocked on its standard output.
bool blockedinwrite(pid_t child) {
  const std::string proc = "/proc/" + std::to_string(child);
  for (int i = 0; i < 500; ++i) {
    std::ifstream cmdline(proc + "/cmdline");
    std::string arg;
    bool isprogram = false;
    while (std::getline(cmdline, arg, '\0')) {
      isprogram = isprogram || arg == program;
    }
    std::ifstream statfile(proc + "/stat");
    const std::string stat(std::istreambuf_iterator<char>(statfile), {});
    const auto name = stat.rfind(')');
    if (isprogram && name != std::string::npos && stat.compare(name, 4, ") S ") == 0) {
      return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}
#endif

// On a socket with a send timeout, a write that blocks and is then stopped
// and continued fails with EINTR, having taken nothing. It must be made
// again, not taken for an error: the program's first write blocks on the
// full socket, is interrupted there, and once the socket is drained the
// listing must arrive whole.
TEST(Program, InterruptedWriteIsMadeAgain) {
#if !defined(__linux__)
  GTEST_SKIP() << "needs /proc, which only Linux has, to see the program blocked in its write";
#else
  int s[2];
  const std::size_t filled = fullsocket(s, {5, 0});
  ASSERT_GT(filled, 0u);

  std::promise<void> interrupted;
  std::string arrived;
  std::thread reader([&, done = interrupted.get_future()] {
    done.wait();
    arrived = drain(s[0]);
  });
  const int writeend = s[1];
  bool blocked = false;
  int stopped = 0;
  const auto o = run({.prepare = [writeend] { dup2(writeend, STDOUT_FILENO); },
                      .meanwhile =
                          [&](pid_t child) {
                            // The child has its own copy; with this one gone, the
                            // reader sees the end of the stream when the child ends.
                            close(writeend);
                            blocked = blockedinwrite(child);
                            kill(child, SIGSTOP);
                            waitpid(child, &stopped, WUNTRACED);
                            kill(child, SIGCONT);
                            interrupted.set_value();
                          }});
  reader.join();

  ASSERT_TRUE(blocked) << "the program was never seen blocked in its first write";
  EXPECT_TRUE(WIFSTOPPED(stopped)) << "wait status " << stopped;
  EXPECT_TRUE(exitedwith(o, 0)) << "wait status " << o.status;
  EXPECT_EQ(o.err, "");
  ASSERT_GE(arrived.size(), filled);
  EXPECT_EQ(arrived.substr(0, filled), std::string(filled, '#'));
  checklisting(arrived.substr(filled));
#endif
}

// A write past the file-size limit is a failed write like any other, with
// SIGXFSZ at its default, as a shell starts a program (at which the signal
// would end the run): what fit stays, the rest is reported, and nothing is
// written past the limit. Linux takes the write that crosses the limit in
// part, up to the limit; macOS refuses the whole request. The limits, in
// bytes: none at all, the first byte alone, and one past the table line,
// which is at most 418 bytes, and short of the listing's end.
#if defined(__APPLE__)
constexpr bool partialtolimit = false;
#else
constexpr bool partialtolimit = true;
#endif

class FileSizeLimit : public testing::TestWithParam<rlim_t> {};

TEST_P(FileSizeLimit, KeepsWhatFitsAndEndsAsAFailedWrite) {
  char name[] = "/tmp/randblocks-limit-XXXXXX";
  const int file = mkstemp(name);
  ASSERT_GE(file, 0);
  unlink(name);
  const rlim_t limit = GetParam();
  const auto o = run({.prepare = [file, limit] {
    dup2(file, STDOUT_FILENO);
    signal(SIGXFSZ, SIG_DFL);
    // No core file should the signal end the run after all.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    const rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
  }});
  std::string kept(4096, '\0');
  const ssize_t size = pread(file, kept.data(), kept.size(), 0);
  close(file);

  EXPECT_TRUE(exitedwith(o, 1)) << howended(o);
  EXPECT_EQ(o.err, writeerror(std::strerror(EFBIG)));
  ASSERT_GE(size, 0);
  if (partialtolimit) {
    EXPECT_EQ(size, static_cast<ssize_t>(limit));
  } else {
    EXPECT_LE(size, static_cast<ssize_t>(limit));
  }
  kept.resize(static_cast<std::size_t>(size));
  checkbeginning(kept);
}

INSTANTIATE_TEST_SUITE_P(Bytes, FileSizeLimit, testing::Values(0, 1, 500),
                         [](const auto& each) { return std::to_string(each.param); });

// The other signal a lost diagnostic could bring: with standard error a
// file at the size limit, SIGXFSZ at its default would end the run at the
// line; the status must still be 1, after a failed write and after a
// failure that comes before the first, a refused random source.
struct lostline {
  const char* name;
  bool refusedrandom;  // else standard output is a full device
};

void PrintTo(const lostline& c, std::ostream* os) { *os << c.name; }

class DiagnosticPastTheFileSizeLimit : public testing::TestWithParam<lostline> {};

TEST_P(DiagnosticPastTheFileSizeLimit, StillEndsWithStatusOne) {
  std::optional<handle> out;
  std::function<void()> failure = [] {};
  if (GetParam().refusedrandom) {
#if !defined(HAVE_SECCOMP)
    GTEST_SKIP() << "needs seccomp filters, which only Linux has";
#else
    if (emulated()) {
      GTEST_SKIP() << "the emulator refuses to install a seccomp filter for the program it runs";
    }
    failure = [] { sandbox({getrandomcall, -1, ENOSYS}); };
#endif
  } else {
    out = fulldevice();
    if (!out) {
      GTEST_SKIP() << "needs /dev/full, which only Linux has";
    }
  }
  char name[] = "/tmp/randblocks-stderr-XXXXXX";
  const int file = mkstemp(name);
  ASSERT_GE(file, 0);
  unlink(name);
  const auto o = run({.out = out, .err = file, .prepare = [failure] {
                        signal(SIGXFSZ, SIG_DFL);
                        // No core file from the run that this guards against.
                        const rlimit none{0, 0};
                        setrlimit(RLIMIT_CORE, &none);
                        setrlimit(RLIMIT_FSIZE, &none);
                        failure();
                      }});
  EXPECT_TRUE(exitedwith(o, 1)) << howended(o);
}

INSTANTIATE_TEST_SUITE_P(Failures, DiagnosticPastTheFileSizeLimit,
                         testing::Values(lostline{"writeerror", false},
                                         lostline{"refusedrandom", true}),
                         [](const auto& each) { return std::string(each.param.name); });

// A system call the sandbox refuses, and the line the program then prints.
struct confinement {
  const char* name;
  refusal rule;
  std::string line;
};

void PrintTo(const confinement& c, std::ostream* os) { *os << c.name; }

class Sandboxed : public testing::TestWithParam<confinement> {};

// Better no table than one that is not random, and better a report than a
// loop on a write that takes nothing: status 1, one line, no listing.
TEST_P(Sandboxed, EndsWithOneLineAndNoOutput) {
#if !defined(HAVE_SECCOMP)
  GTEST_SKIP() << "needs seccomp filters, which only Linux has";
#else
  if (emulated()) {
    GTEST_SKIP() << "the emulator refuses to install a seccomp filter for the program it runs";
  }
  const auto& c = GetParam();
  const auto o = run({.prepare = [&c] { sandbox(c.rule); }});
  EXPECT_TRUE(exitedwith(o, 1)) << "wait status " << o.status;
  EXPECT_EQ(o.err, c.line);
  EXPECT_EQ(o.out, "");
#endif
}

INSTANTIATE_TEST_SUITE_P(Refusals, Sandboxed,
                         testing::Values(confinement{"getrandom",
                                                     {getrandomcall, -1, ENOSYS},
                                                     randomrefused(std::strerror(ENOSYS))},
                                         confinement{"writetakesnothing",
                                                     {writecall, STDOUT_FILENO, 0},
                                                     writeerror(nobyteswritten)}),
                         [](const auto& each) { return std::string(each.param.name); });

// NFS and FUSE file systems report a write that failed on the server only
// when the file is closed. The listing went out whole, but whether it was
// kept is not known: the run ends as after a failed write, and a reader
// gone by then ends it as a reader gone at a write does. A close
// interrupted by a signal is one such failure, not a success, and is not
// made again: Linux has let the descriptor go by then, and a second close
// could close one that another thread was given meanwhile.
struct failedclose {
  const char* name;
  int err;
};

void PrintTo(const failedclose& c, std::ostream* os) { *os << c.name; }

class FailedClose : public testing::TestWithParam<failedclose> {};

TEST_P(FailedClose, OfStandardOutputEndsAsAFailedWriteWould) {
#if !defined(HAVE_SECCOMP)
  GTEST_SKIP() << "needs seccomp filters, which only Linux has";
#else
  if (emulated()) {
    GTEST_SKIP() << "the emulator refuses to install a seccomp filter for the program it runs";
  }
  const int err = GetParam().err;
  const auto o = run({.prepare = [err] { sandbox({closecall, STDOUT_FILENO, err}); }});
  checklisting(o.out);
  if (err == EPIPE) {
    EXPECT_TRUE(endedasreadergone(o)) << howended(o);
    EXPECT_EQ(o.err, "");
  } else {
    EXPECT_TRUE(exitedwith(o, 1)) << howended(o);
    EXPECT_EQ(o.err, writeerror(std::strerror(err)));
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Errors, FailedClose,
                         testing::Values(failedclose{"io", EIO}, failedclose{"interrupted", EINTR},
                                         failedclose{"readergone", EPIPE}),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
