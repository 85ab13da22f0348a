// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "calls.hpp"

#if defined(__linux__)
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string_view>

// glibc declares it, other C libraries may not.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace {

struct namedcall {
  std::string_view name;  // as qemu logs it
  long nr;                // as this processor numbers it
};

// Each C library and processor writes and waits with its own of these:
// glibc on 32-bit x86 waits with the 64-bit-time ppoll, musl with poll
// where the processor has one.
const std::vector<namedcall>& writesandwaits() {
  static const std::vector<namedcall> calls {
    {"write", SYS_write}, {"writev", SYS_writev}, {"pwrite64", SYS_pwrite64},
        {"pwritev", SYS_pwritev}, {"ppoll", SYS_ppoll}, {"pselect6", SYS_pselect6},
        {"epoll_pwait", SYS_epoll_pwait},
#if defined(SYS_poll)
        {"poll", SYS_poll},
#endif
#if defined(SYS_select)
        {"select", SYS_select},
#endif
#if defined(SYS__newselect)
        {"_newselect", SYS__newselect},
#endif
#if defined(SYS_ppoll_time64)
        {"ppoll_time64", SYS_ppoll_time64}, {"pselect6_time64", SYS_pselect6_time64},
#endif
#if defined(SYS_epoll_wait)
        {"epoll_wait", SYS_epoll_wait},
#endif
  };
  return calls;
}

#if defined(HAVE_PTRACE_CALLS)
// ptrace takes its last argument as a pointer, whatever it stands for: an
// int passed in its place would leave the register's upper half undefined.
void* data(long value) {
  return reinterpret_cast<void*>(value);  // NOLINT(performance-no-int-to-ptr)
}
#endif

}  // namespace

#if defined(HAVE_PTRACE_CALLS)
void betraced() {
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
    _exit(125);
  }
}

long countcalls(pid_t child, const std::function<bool(long)>& watching) {
  // The first stop is the exec's. A child that ended instead is left for
  // run to wait for, which tells how it ended.
  siginfo_t first{};
  if (waitid(P_PID, static_cast<id_t>(child), &first, WEXITED | WSTOPPED | WNOWAIT) != 0 ||
      first.si_code != CLD_TRAPPED) {
    ADD_FAILURE() << "the child was never traced (status 125: ptrace refused)";
    return -1;
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Calls' stops told from signals', the exec's as an event rather than a
  // SIGTRAP to pass on, and a stop at the end to let it go at.
  constexpr long options =
      PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL;
  if (ptrace(PTRACE_SETOPTIONS, child, nullptr, data(options)) != 0) {
    ADD_FAILURE() << "ptrace cannot set its options: " << std::strerror(errno);
    kill(child, SIGKILL);
    return -1;
  }
  const auto& calls = writesandwaits();
  long count = 0;
  int passon = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, data(passon)) != 0 ||
        waitpid(child, &status, 0) != child) {
      ADD_FAILURE() << "the traced child was lost: " << std::strerror(errno);
      return -1;
    }
    if (!WIFSTOPPED(status)) {
      ADD_FAILURE() << "the traced child ended unseen: wait status " << status;
      return -1;
    }
    const int stop = WSTOPSIG(status);
    const int event = status >> 16;
    const bool callstop = stop == (SIGTRAP | 0x80);
    // A signal that stopped it is its own, to be passed on.
    passon = callstop || event != 0 ? 0 : stop;
    if (event == PTRACE_EVENT_EXIT || !watching(count)) {
      break;
    }
    if (callstop) {
      __ptrace_syscall_info call{};
      if (ptrace(PTRACE_GET_SYSCALL_INFO, child, data(sizeof call), &call) <= 0) {
        ADD_FAILURE() << "ptrace cannot say which call stopped: " << std::strerror(errno);
        kill(child, SIGKILL);
        return -1;
      }
      const auto nr = static_cast<long>(call.entry.nr);
      if (call.op == PTRACE_SYSCALL_INFO_ENTRY &&
          std::any_of(calls.begin(), calls.end(), [nr](const auto& c) { return c.nr == nr; })) {
        ++count;
      }
    }
  }
  ptrace(PTRACE_DETACH, child, nullptr, data(passon));
  return count;
}
#endif

std::vector<std::string> loggingcalls(const std::string& log) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    environment.emplace_back(*entry);
  }
  environment.emplace_back("QEMU_STRACE=1");
  environment.push_back("QEMU_LOG_FILENAME=" + log);
  return environment;
}

// Each call is logged as it is made, on a line of its own: the process,
// a space, the call's name and its arguments in brackets, then its result
// once it returns; a call still waiting has no result yet.
long countlogged(const std::string& log, bool loud) {
  std::ifstream in(log);
  const auto& calls = writesandwaits();
  long logged = 0;
  long count = 0;
  for (std::string line; std::getline(in, line);) {
    const auto name = line.find(' ') + 1;
    const auto end = line.find('(', name);
    if (name == 0 || end == std::string::npos) {
      continue;
    }
    ++logged;
    const std::string_view called = std::string_view(line).substr(name, end - name);
    count += std::count_if(calls.begin(), calls.end(),
                           [called](const auto& c) { return c.name == called; });
  }
  if (logged == 0 && loud) {
    ADD_FAILURE() << "the emulator logged no call to " << log
                  << ": it is not qemu's user-mode emulator, or it did not log";
    return -1;
  }
  return count;
}
#endif
