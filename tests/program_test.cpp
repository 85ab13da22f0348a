// The program as a caller meets it: what reaches its standard output and
// error, and how it ends, however that output is set up.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(HAVE_SECCOMP)
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "listingcheck.hpp"
#include "run.hpp"

namespace {

using namespace std::chrono_literals;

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

// The reader is gone before the first write: a pipeline expects the writer to
// end by SIGPIPE, silently, even if it inherited the signal ignored or
// blocked and so only saw EPIPE.
struct inheritance {
  const char* name;
  void (*setup)();
};

void PrintTo(const inheritance& c, std::ostream* os) { *os << c.name; }

class BrokenPipe : public testing::TestWithParam<inheritance> {};

TEST_P(BrokenPipe, EndsBySignalWithNothingOnStderr) {
  const auto setup = GetParam().setup;
  const auto o = run({.prepare = [setup] {
    int p[2];
    if (pipe(p) != 0) {
      _exit(126);
    }
    close(p[0]);
    dup2(p[1], STDOUT_FILENO);
    close(p[1]);
    setup();
  }});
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
                         testing::Values(inheritance{"default", [] { signal(SIGPIPE, SIG_DFL); }},
                                         inheritance{"ignored", [] { signal(SIGPIPE, SIG_IGN); }},
                                         inheritance{"blocked", blockpipe}),
                         [](const auto& each) { return std::string(each.param.name); });

// Any other failure to write is the caller's to know: one line on stderr and
// status 1, never a truncated listing reported as success. The reason is
// the C library's own text, which differs between C libraries.
struct failure {
  const char* name;
  std::function<void()> stdoutsetup;
  std::string message;
  bool linuxdevice = false;
};

void PrintTo(const failure& c, std::ostream* os) { *os << c.name; }

class WriteError : public testing::TestWithParam<failure> {};

TEST_P(WriteError, IsReportedOnceAndEndsWithStatusOne) {
  const auto& f = GetParam();
#if !defined(__linux__)
  if (f.linuxdevice) {
    GTEST_SKIP() << "needs /dev/full, a device that only Linux has";
  }
#endif
  const auto o = run({.prepare = f.stdoutsetup});
  EXPECT_TRUE(exitedwith(o, 1)) << "wait status " << o.status;
  EXPECT_EQ(o.err, "randblocks: write error: " + f.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, WriteError,
                         testing::Values(failure{"fulldevice",
                                                 [] {
                                                   const int full = open("/dev/full", O_WRONLY);
                                                   dup2(full, STDOUT_FILENO);
                                                   close(full);
                                                 },
                                                 std::strerror(ENOSPC), true},
                                         failure{"closedstdout", [] { close(STDOUT_FILENO); },
                                                 std::strerror(EBADF)}),
                         [](const auto& each) { return std::string(each.param.name); });

// A reader that is slow to start: the program finds its non-blocking stdout
// full and must wait for room, by poll, not by spinning on EAGAIN.
TEST(Program, WaitsForRoomOnAFullNonBlockingStdout) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
#if defined(F_SETPIPE_SZ)
  // A small pipe keeps the filler small; elsewhere it fills as it is.
  ASSERT_GT(fcntl(p[1], F_SETPIPE_SZ, 4096), 0);
#endif
  ASSERT_EQ(fcntl(p[1], F_SETFL, O_NONBLOCK), 0);
  const std::string filler(512, '#');
  std::size_t filled = 0;
  for (ssize_t took; (took = write(p[1], filler.data(), filler.size())) > 0;) {
    filled += static_cast<std::size_t>(took);
  }
  ASSERT_EQ(errno, EAGAIN);

  constexpr auto late = 300ms;
  std::string arrived;
  std::thread reader([&] {
    std::this_thread::sleep_for(late);
    char chunk[64];
    for (ssize_t got; (got = read(p[0], chunk, sizeof chunk)) > 0;) {
      arrived.append(chunk, static_cast<std::size_t>(got));
      std::this_thread::sleep_for(1ms);
    }
  });
  const int writeend = p[1];
  const auto o = run({.prepare = [writeend] { dup2(writeend, STDOUT_FILENO); }});
  close(p[1]);
  reader.join();
  close(p[0]);

  EXPECT_TRUE(exitedwith(o, 0));
  EXPECT_EQ(o.err, "");
  ASSERT_GE(arrived.size(), filled);
  EXPECT_EQ(arrived.substr(0, filled), std::string(filled, '#'));
  checklisting(arrived.substr(filled));
  // Spinning through the reader's delay would cost about that much CPU.
  const auto cpu = std::chrono::seconds(o.usage.ru_utime.tv_sec + o.usage.ru_stime.tv_sec) +
                   std::chrono::microseconds(o.usage.ru_utime.tv_usec + o.usage.ru_stime.tv_usec);
  EXPECT_LT(cpu, late / 3);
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
  EXPECT_EQ(o.err, std::string("randblocks: write error: ") + std::strerror(EAGAIN) + "\n");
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

// Under a file size limit Linux takes the first line in part, up to the
// limit; macOS refuses the whole request. Either way what was taken stays,
// the rest is reported, and nothing is written past the limit.
#if defined(__APPLE__)
constexpr bool partialtolimit = false;
#else
constexpr bool partialtolimit = true;
#endif

TEST(Program, FileSizeLimitKeepsWhatWasWrittenAndReportsTheRest) {
  char name[] = "/tmp/randblocks-limit-XXXXXX";
  const int file = mkstemp(name);
  ASSERT_GE(file, 0);
  unlink(name);
  constexpr rlim_t limit = 64;
  const auto o = run({.prepare = [file] {
    dup2(file, STDOUT_FILENO);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
  }});
  std::string kept(256, '\0');
  const ssize_t size = pread(file, kept.data(), kept.size(), 0);
  close(file);

  EXPECT_TRUE(exitedwith(o, 1)) << "wait status " << o.status;
  EXPECT_EQ(o.err, "randblocks: write error: File too large\n");
  if (!partialtolimit) {
    EXPECT_EQ(size, 0);
    return;
  }
  ASSERT_EQ(size, static_cast<ssize_t>(limit));
  kept.resize(limit);
  EXPECT_EQ(kept.find_first_not_of("0123456789 ", 1), std::string::npos) << kept;
  EXPECT_EQ(kept[0], '[');
}

// A sandbox whose one rule makes a system call (on one descriptor, where fd
// is not negative) fail with err, or return 0 as if it did nothing where err
// is 0: what old kernels, strict seccomp profiles and odd devices do.
struct refusal {
  const char* name;
  long nr;
  int fd;
  int err;
  std::string message;
};

void PrintTo(const refusal& c, std::ostream* os) { *os << c.name; }

#if defined(HAVE_SECCOMP)
constexpr long getrandomcall = SYS_getrandom;
constexpr long writecall = SYS_write;

// The filter loads 32-bit words; a descriptor fits in the low half of the
// 64-bit argument, which comes first only on a little-endian system.
constexpr __u32 firstargumentlow =
    offsetof(seccomp_data, args) + (std::endian::native == std::endian::big ? 4 : 0);

std::vector<sock_filter> rulesfor(const refusal& r) {
  // Past the descriptor test, if any, to the last rule.
  const __u8 toallow = r.fd >= 0 ? 3 : 1;
  std::vector<sock_filter> rules{
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(r.nr), 0, toallow)};
  if (r.fd >= 0) {
    rules.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, firstargumentlow));
    rules.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(r.fd), 0, 1));
  }
  rules.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<__u32>(r.err)));
  rules.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  return rules;
}

void sandbox(const refusal& r) {
  std::vector<sock_filter> rules = rulesfor(r);
  const sock_fprog filter{static_cast<unsigned short>(rules.size()), rules.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
    _exit(126);
  }
}

// What the kernel does with the sandbox's rules, for the three kinds of
// instruction they use: so that their reading of the arguments can be
// checked where no filter can be installed, under an emulator of a
// big-endian processor among others.
__u32 verdict(const std::vector<sock_filter>& rules, const seccomp_data& call) {
  __u32 accumulator = 0;
  for (std::size_t at = 0; at < rules.size(); ++at) {
    const sock_filter& rule = rules[at];
    if (rule.code == (BPF_LD | BPF_W | BPF_ABS) && rule.k + 4 <= sizeof call) {
      std::memcpy(&accumulator, reinterpret_cast<const char*>(&call) + rule.k, 4);
    } else if (rule.code == (BPF_JMP | BPF_JEQ | BPF_K)) {
      at += accumulator == rule.k ? rule.jt : rule.jf;
    } else if (rule.code == (BPF_RET | BPF_K)) {
      return rule.k;
    } else {
      ADD_FAILURE() << "instruction " << rule.code << " at " << at << " is not understood";
      return 0;
    }
  }
  ADD_FAILURE() << "the rules end without a verdict";
  return 0;
}

TEST(SandboxRules, RefuseAWriteOnTheirDescriptorAloneOnThisByteOrder) {
  const auto rules = rulesfor({"writetakesnothing", writecall, STDOUT_FILENO, 0, ""});
  const auto on = [](long nr, __u64 fd) {
    seccomp_data call{};
    call.nr = static_cast<int>(nr);
    call.args[0] = fd;
    return call;
  };
  const __u32 refused = SECCOMP_RET_ERRNO;
  EXPECT_EQ(verdict(rules, on(writecall, STDOUT_FILENO)), refused);
  EXPECT_EQ(verdict(rules, on(writecall, STDERR_FILENO)), SECCOMP_RET_ALLOW);
  // Reading the high half would take this for descriptor 1.
  EXPECT_EQ(verdict(rules, on(writecall, __u64{STDOUT_FILENO} << 32)), SECCOMP_RET_ALLOW);
  EXPECT_EQ(verdict(rules, on(getrandomcall, STDOUT_FILENO)), SECCOMP_RET_ALLOW);
}
#else
constexpr long getrandomcall = -1;
constexpr long writecall = -1;
#endif

class Sandboxed : public testing::TestWithParam<refusal> {};

// Better no table than one that is not random, and better a report than a
// loop on a write that takes nothing: status 1, one line, no listing.
TEST_P(Sandboxed, EndsWithOneLineAndNoOutput) {
#if !defined(HAVE_SECCOMP)
  GTEST_SKIP() << "needs seccomp filters, which only Linux has";
#else
  if (emulated()) {
    GTEST_SKIP() << "the emulator refuses to install a seccomp filter for the program it runs";
  }
  const auto& r = GetParam();
  const auto o = run({.prepare = [&r] { sandbox(r); }});
  EXPECT_TRUE(exitedwith(o, 1)) << "wait status " << o.status;
  EXPECT_EQ(o.err, "randblocks: " + r.message + "\n");
  EXPECT_EQ(o.out, "");
#endif
}

INSTANTIATE_TEST_SUITE_P(Refusals, Sandboxed,
                         testing::Values(refusal{"getrandom", getrandomcall, -1, ENOSYS,
                                                 std::string("cannot get random bytes: ") +
                                                     std::strerror(ENOSYS)},
                                         refusal{"writetakesnothing", writecall, STDOUT_FILENO, 0,
                                                 "write error: no bytes written"}),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
