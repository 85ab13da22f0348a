/*
 * Runs the built program in a forked child, its standard output and error each on a pipe, and
 * returns what it wrote with its wait status and resource usage. The argument and environment
 * arrays are made before the fork; afterwards the parent closes its writing ends, calls meanwhile,
 * drains the pipes one after the other and then collects the child.
 */
#include "run.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "launcher.hpp"

namespace {

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> p(texts.size() + 1, nullptr);
  std::transform(texts.begin(), texts.end(), p.begin(), [](std::string& t) { return t.data(); });
  return p;
}

}  // namespace

// glibc declares it, macOS's C library does not.
extern char** environ;  // NOLINT(readability-redundant-declaration)

const char* const program = programpath;

bool emulated() { return emulator[0] != nullptr; }

std::string drain(int fd) {
  std::string all;
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) {
    all.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return all;
}

outcome run(const launch& how) {
  std::vector<std::string> argv;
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
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // Descriptors 1 and 2 now hold the writing ends, so the originals go before prepare and exec,
    // and the program inherits no spare ones.
    close(out[0]);
    close(out[1]);
    close(err[0]);
    close(err[1]);
    if (how.prepare) {
      how.prepare();
    }
    // Without a given environment the child gets the test's own; a given but empty one leaves it
    // no variables.
    execve(argp[0], argp.data(), how.environment ? envpp.data() : environ);
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (how.meanwhile) {
    how.meanwhile(child);
  }
  outcome o{};
  o.out = drain(out[0]);
  o.err = drain(err[0]);
  wait4(child, &o.status, 0, &o.usage);
  return o;
}
