#include "run.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "launcher.hpp"

namespace {

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> p(texts.size() + 1, nullptr);
  std::transform(texts.begin(), texts.end(), p.begin(), [](std::string& t) { return t.data(); });
  return p;
}

std::vector<long> numbers(const std::string& list) {
  std::vector<long> values;
  std::istringstream in(list);
  for (long v; in >> v;) {
    values.push_back(v);
  }
  return values;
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
    close(out[0]);
    close(out[1]);
    close(err[0]);
    close(err[1]);
    if (how.prepare) {
      how.prepare();
    }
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

std::vector<long> checklisting(const std::string& out) {
  static const std::regex whole(R"(\[(\d+(?: \d+)*)\])");
  static const std::regex numbered(R"(Lr@(\d+)@\[(\d+(?: \d+)*)\])");
  static const std::regex last(R"(Lr@X@\[((?:\d+(?: \d+)*)?)\])");
  EXPECT_TRUE(!out.empty() && out.back() == '\n') << "no line end at the end";
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    lines.push_back(l);
  }
  if (lines.size() != 25) {
    ADD_FAILURE() << lines.size() << " lines instead of 25:\n" << out;
    return {};
  }
  std::smatch m;
  EXPECT_TRUE(std::regex_match(lines[0], m, whole)) << lines[0];
  std::vector<long> table = numbers(m[1]);
  EXPECT_EQ(table.size(), 104u);
  std::vector<long> blocks;
  for (std::size_t b = 1; b <= 23; ++b) {
    if (!std::regex_match(lines[b], m, numbered)) {
      ADD_FAILURE() << "not a block line: " << lines[b];
      return table;
    }
    EXPECT_EQ(m[1], std::to_string(b)) << lines[b];
    const auto values = numbers(m[2]);
    EXPECT_EQ(values.size(), b <= 9 ? 5u : 4u) << lines[b];
    blocks.insert(blocks.end(), values.begin(), values.end());
  }
  EXPECT_TRUE(std::regex_match(lines[24], m, last)) << lines[24];
  const auto rest = numbers(m[1]);
  EXPECT_EQ(rest.size(), 3u) << lines[24];
  blocks.insert(blocks.end(), rest.begin(), rest.end());
  EXPECT_EQ(blocks, table) << "the blocks do not repeat the table";
  for (const long v : table) {
    EXPECT_TRUE(v >= 0 && v <= 103) << v << " is out of range";
  }
  return table;
}
