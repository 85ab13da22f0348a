// Test help: the built program run as a caller runs it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct outcome {
  int status;       // as waitpid gives it
  std::string out;  // what reached the pipe on standard output
  std::string err;  // what reached the pipe on standard error
  rusage usage;     // the child's CPU time and the like
};

struct launch {
  std::vector<std::string> args{};
  // Runs in the child just before exec: rearranges descriptors, signals or
  // limits. Replacing descriptor 1 leaves out empty.
  std::function<void()> prepare{};
  // When set, the child's whole environment; otherwise the test's own.
  std::optional<std::vector<std::string>> environment{};
  // Runs in the test once the child is started, before its output is read
  // and its end awaited: to stop it, signal it or watch it.
  std::function<void(pid_t)> meanwhile{};
};

// The program's path, and whether it runs under an emulator (started as its
// argument), as a program built for another processor does here.
extern const char* const program;
bool emulated();

outcome run(const launch& how = {});

// Everything that arrives on fd until its last writer closes it; then fd is
// closed too.
std::string drain(int fd);
