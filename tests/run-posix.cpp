// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "launcher.hpp"
#include "run.hpp"

namespace {

// The extra last element stays null, the end mark execve looks for: two texts give three pointers.
// The pointers lead into the strings themselves, so texts must outlive the result and stay
// unchanged.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> p(texts.size() + 1, nullptr);
  std::transform(texts.begin(), texts.end(), p.begin(), [](std::string& t) { return t.data(); });
  return p;
}

// Makes fd the child's descriptor target, or closes target for nostream.
void give(int fd, int target) {
  if (fd == nostream) {
    close(target);
  } else if (fd != target) {
    // When fd already is target this step is skipped, since closing fd would then close the stream
    // itself.
    dup2(fd, target);
    close(fd);
  }
}

}  // namespace

// glibc declares it, macOS's C library does not.
extern char** environ;  // NOLINT(readability-redundant-declaration)

// A copy that stands in for the program, named by RANDBLOCKS_TESTS_PROGRAM,
// shows a test failing on a program without the property it holds.
const char* const program = [] {
  // Set but empty counts as not set.
  const char* const standin = std::getenv("RANDBLOCKS_TESTS_PROGRAM");
  return standin != nullptr && *standin != '\0' ? standin : programpath;
}();

bool emulated() { return emulator[0] != nullptr; }

std::string drain(int fd) {
  std::string all;
  char chunk[4096];
  ssize_t got;
  // Both the end of the stream (0) and an error (-1) end the loop.
  while ((got = read(fd, chunk, sizeof chunk)) > 0) {
    all.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return all;
}

outcome run(const launch& how) {
  std::vector<std::string> argv;
  // An emulator's words come first, so argv[0] is what execve starts and the program becomes its
  // argument; with no emulator argv[0] is the program.
  for (const char* const* word = emulator; *word != nullptr; ++word) {
    argv.emplace_back(*word);
  }
  argv.emplace_back(program);
  argv.insert(argv.end(), how.args.begin(), how.args.end());
  std::vector<std::string> envp = how.environment.value_or(std::vector<std::string>{});
  auto argp = pointers(argv);
  auto envpp = pointers(envp);

  int out[2];
  int err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    close(err[0]);
    give(how.out.value_or(out[1]), STDOUT_FILENO);
    give(how.err.value_or(err[1]), STDERR_FILENO);
    // With a given stream, give left the pipe's own writing end open.
    if (how.out) {
      close(out[1]);
    }
    if (how.err) {
      close(err[1]);
    }
    if (how.prepare) {
      how.prepare();
    }
    // execve returns only on failure; _exit then ends the child without running the test process's
    // exit handlers or flushing its copied buffers.
    execve(argp[0], argp.data(), how.environment ? envpp.data() : environ);
    _exit(127);
  }
  // While the test held a writing end open, drain would never see the end of the pipe.
  close(out[1]);
  close(err[1]);
  for (const auto& given : {how.out, how.err}) {
    if (given && *given != nostream) {
      close(*given);
    }
  }
  if (how.meanwhile) {
    how.meanwhile(child);
  }
  outcome o{};
  o.out = drain(out[0]);
  o.err = drain(err[0]);
  // Waited for only after draining, as a child blocked on a full pipe would never end.
  wait4(child, &o.status, 0, &o.usage);
  return o;
}

bool exitedwith(const outcome& o, int code) {
  // The exit status means something only if the child exited and was not ended by a signal.
  return WIFEXITED(o.status) && WEXITSTATUS(o.status) == code;
}

bool endedasreadergone(const outcome& o) {
  return WIFSIGNALED(o.status) && WTERMSIG(o.status) == SIGPIPE;
}

std::string howended(const outcome& o) { return "wait status " + std::to_string(o.status); }

handle pipewithoutreader() {
  int p[2];
  EXPECT_EQ(pipe(p), 0);
  close(p[0]);
  return p[1];
}

std::optional<handle> fulldevice() {
  const int full = open("/dev/full", O_WRONLY);
  return full == -1 ? std::nullopt : std::optional<handle>(full);
}

handle readonlyfile() {
  const int file = open(program, O_RDONLY);
  EXPECT_NE(file, -1) << "cannot open " << program;
  return file;
}

std::string systemtext(int err) { return std::strerror(err); }

const int devicefull = ENOSPC;
// POSIX gives one code for both a closed descriptor and one not open for writing.
const int notopen = EBADF;
const int notwritable = EBADF;
