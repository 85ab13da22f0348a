// Times two commands side by side: interleaved batches of runs of each, with
// standard output to /dev/null, so that both see the same machine load.
// Prints the median time per run of each and the median of the per-batch
// ratios first/second.
//
//   timeruns BATCHES RUNS FIRST SECOND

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
  if (argc != 5) {
    std::fprintf(stderr, "usage: timeruns BATCHES RUNS FIRST SECOND\n");
    return 2;
  }
  const int batches = std::atoi(argv[1]);
  const int runs = std::atoi(argv[2]);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<double> first;
  std::vector<double> second;
  std::vector<double> ratios;
  for (int b = 0; b < batches; ++b) {
    first.push_back(batch(argv[3], runs, &quiet));
    second.push_back(batch(argv[4], runs, &quiet));
    ratios.push_back(first.back() / second.back());
  }
  std::printf("%.1f %.1f %.3f\n", median(first) * 1e6, median(second) * 1e6, median(ratios));
}
