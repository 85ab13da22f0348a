// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Times commands side by side: interleaved batches of runs of each, with
// standard output to /dev/null, so that all see the same machine load.
// Prints, for each command in turn, its median time per run in microseconds
// and the median of its per-batch ratios to the last command's time.
//
//   timeruns BATCHES RUNS COMMAND... REFERENCE

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

// glibc declares it, macOS's C library does not.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Seconds per run of path, over runs runs.
double batch(const char* path, int runs, const posix_spawn_file_actions_t* quiet) {
  char* const argv[] = {const_cast<char*>(path), nullptr};
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) {
    pid_t child;
    if (posix_spawn(&child, path, quiet, nullptr, argv, environ) != 0) {
      std::perror(path);
      std::exit(2);
    }
    int status;
    waitpid(child, &status, 0);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count() / runs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: timeruns BATCHES RUNS COMMAND... REFERENCE\n");
    return 2;
  }
  const int batches = std::atoi(argv[1]);
  const int runs = std::atoi(argv[2]);
  const std::vector<const char*> commands(argv + 3, argv + argc);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<std::vector<double>> times(commands.size());
  std::vector<std::vector<double>> ratios(commands.size());
  for (int b = 0; b < batches; ++b) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      times[c].push_back(batch(commands[c], runs, &quiet));
    }
    for (std::size_t c = 0; c < commands.size(); ++c) {
      ratios[c].push_back(times[c].back() / times.back().back());
    }
  }
  for (std::size_t c = 0; c < commands.size(); ++c) {
    std::printf("%.1f %.3f\n", median(times[c]) * 1e6, median(ratios[c]));
  }
}
