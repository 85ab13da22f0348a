// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// The README as its reader takes it: every line it quotes from standard
// error is one the program prints (and so is every line the manual page
// shows). Where this system can bring the failure
// about, the program is run into it and its line compared with the quote
// byte for byte. Every quote is also held to the line the other tests hold
// the program to (diagnostic.hpp), which is all that can be done here for
// the failures no caller can bring about, such as memory running out, so
// that a diagnostic changed in the program and its tests fails here until
// the README says it too.

#include "run.hpp"
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "sandbox.hpp"
#endif

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "diagnostic.hpp"

namespace {

// The README with each line end, and the indentation after it, made the one
// space it renders as, so that a quote wrapped over two lines reads whole.
std::string flowedreadme() {
  std::ifstream file(RANDBLOCKS_README, std::ios::binary);
  EXPECT_TRUE(file) << "cannot open " << RANDBLOCKS_README;
  std::string flowed;
  bool linestart = false;
  for (auto c = std::istreambuf_iterator<char>(file); c != std::istreambuf_iterator<char>(); ++c) {
    if (*c == '\n' || *c == '\r') {
      linestart = true;
    } else if (!linestart || (*c != ' ' && *c != '\t')) {
      if (linestart) {
        flowed += ' ';
      }
      linestart = false;
      flowed += *c;
    }
  }
  return flowed;
}

// The text of every code span: a run of backticks up to the next run of as
// many, as Markdown reads it, so that a fenced block is one span and a lone
// backtick none.
std::vector<std::string> codespans(std::string_view text) {
  struct ticks {
    std::size_t at;
    std::size_t length;
  };
  std::vector<ticks> runs;
  for (std::size_t at = text.find('`'); at != std::string_view::npos;) {
    const std::size_t end = std::min(text.find_first_not_of('`', at), text.size());
    runs.push_back({at, end - at});
    at = text.find('`', end);
  }
  std::vector<std::string> spans;
  for (auto open = runs.begin(); open != runs.end(); ++open) {
    const auto close = std::find_if(open + 1, runs.end(),
                                    [&](const ticks& t) { return t.length == open->length; });
    if (close != runs.end()) {
      const std::size_t start = open->at + open->length;
      spans.emplace_back(text.substr(start, close->at - start));
      open = close;
    }
  }
  return spans;
}

// The README's quotes of the program's standard error.
std::vector<std::string> quoteddiagnostics() {
  std::vector<std::string> quotes;
  for (auto& span : codespans(flowedreadme())) {
    if (span.starts_with("randblocks: ")) {
      quotes.push_back(std::move(span));
    }
  }
  return quotes;
}

// How this system brings a failure about: the program's launch and what to
// let go of once the run has ended; or why nothing here can.
struct failing {
  launch how;
  std::function<void()> after = [] {};
};
using making = std::variant<failing, std::string>;

// A line the README quotes, as the tests hold the program to it: with the C
// library's words where the README gives those, and "..." where it leaves
// the reason out.
struct quoted {
  const char* name;
  std::string line;
  std::function<making()> make;
};

void PrintTo(const quoted& q, std::ostream* os) { *os << q.name; }

making fulldevicerun() {
#if defined(_WIN32)
  return "Windows gives its own words for a full disk, not the C library's the README quotes";
#else
  const auto full = fulldevice();
  if (!full) {
    return "needs /dev/full, which only Linux has";
  }
  return failing{{.out = full}};
#endif
}

making filesizelimitrun() {
#if defined(_WIN32)
  return "Windows has no file-size limit";
#else
  char name[] = "/tmp/randblocks-readme-XXXXXX";
  const int file = mkstemp(name);
  if (file < 0) {
    ADD_FAILURE() << "cannot make a file: " << std::strerror(errno);
    return "no file";
  }
  unlink(name);
  return failing{{.out = file, .prepare = [] {
                    // SIGXFSZ at its default, as a shell starts a program.
                    signal(SIGXFSZ, SIG_DFL);
                    const rlimit none{0, 0};
                    setrlimit(RLIMIT_CORE, &none);
                    setrlimit(RLIMIT_FSIZE, &none);
                  }}};
#endif
}

making writetakesnothingrun() {
#if defined(_WIN32)
  const nowaitpipe full = fullnowaitpipe();
  return failing{{.out = full.client}, [full] { CloseHandle(full.server); }};
#elif !defined(HAVE_SECCOMP)
  return "needs seccomp filters, which only Linux has, to make a write take nothing";
#else
  if (emulated()) {
    return "the emulator refuses to install a seccomp filter for the program it runs";
  }
  return failing{{.prepare = [] { sandbox({writecall, STDOUT_FILENO, 0}); }}};
#endif
}

making memoryexhaustedrun() {
  return "no caller can make the program's allocations fail; memory_test.cpp holds them to the "
         "same line";
}

const std::vector<quoted> quotedlines{
    {"fulldevice", writeerror(std::strerror(ENOSPC)), fulldevicerun},
    {"filesizelimit", writeerror(std::strerror(EFBIG)), filesizelimitrun},
    {"writetakesnothing", writeerror(nobyteswritten), writetakesnothingrun},
    {"memoryexhausted", memoryexhausted("..."), memoryexhaustedrun},
};

// A quote is the line without its line end.
std::string asquoted(const std::string& line) { return line.substr(0, line.size() - 1); }

TEST(Readme, QuotesNoLineTheProgramDoesNotPrint) {
  const auto quotes = quoteddiagnostics();
  for (const auto& quote : quotes) {
    const bool known = std::any_of(quotedlines.begin(), quotedlines.end(),
                                   [&](const quoted& q) { return asquoted(q.line) == quote; });
    EXPECT_TRUE(known) << "the README quotes `" << quote << "`, which the program does not print";
  }
}

// The manual page's examples of standard error: the lines of its .EX
// blocks that start as the program's lines do, with roff's \- a hyphen.
std::vector<std::string> manualpagediagnostics() {
  std::ifstream file(RANDBLOCKS_MANUAL, std::ios::binary);
  EXPECT_TRUE(file) << "cannot open " << RANDBLOCKS_MANUAL;
  std::vector<std::string> quotes;
  bool example = false;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with(".EX")) {
      example = true;
    } else if (line.starts_with(".EE")) {
      example = false;
    } else if (example && line.starts_with("randblocks: ")) {
      for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) {
        line.replace(at, 2, "-");
      }
      quotes.push_back(line);
    }
  }
  return quotes;
}

// The manual page shows a failed write's line; it must be one the program
// prints, as the README's are.
TEST(ManualPage, ShowsOnlyLinesTheProgramPrints) {
  const auto quotes = manualpagediagnostics();
  EXPECT_FALSE(quotes.empty()) << RANDBLOCKS_MANUAL << " shows no line of standard error";
  for (const auto& quote : quotes) {
    const bool known = std::any_of(quotedlines.begin(), quotedlines.end(),
                                   [&](const quoted& q) { return asquoted(q.line) == quote; });
    EXPECT_TRUE(known) << "the manual page shows `" << quote
                       << "`, which the program does not print";
  }
}

class ReadmeQuote : public testing::TestWithParam<quoted> {};

TEST_P(ReadmeQuote, IsTheLineTheProgramPrints) {
  const auto& q = GetParam();
  const auto quotes = quoteddiagnostics();
  const auto quote = std::find(quotes.begin(), quotes.end(), asquoted(q.line));
  ASSERT_TRUE(quote != quotes.end()) << "the README does not quote `" << asquoted(q.line) << "`";
  const making made = q.make();
  if (const auto* whynot = std::get_if<std::string>(&made)) {
    GTEST_SKIP() << "the quote is held to the tests' line alone: " << *whynot;
  }
  const auto& failure = std::get<failing>(made);
  const auto o = run(failure.how);
  failure.after();
  EXPECT_TRUE(exitedwith(o, 1)) << howended(o);
  EXPECT_EQ(o.err, *quote + "\n");
}

INSTANTIATE_TEST_SUITE_P(Diagnostics, ReadmeQuote, testing::ValuesIn(quotedlines),
                         [](const auto& each) { return std::string(each.param.name); });

// Where Windows has no words for an error, the README names the form the
// line takes instead; the Windows tests hold the program to that form.
TEST(Readme, NamesAnErrorWithoutWordsAsTheProgramDoes) {
  const std::string text = flowedreadme();
  const std::size_t end = text.find("` and its number");
  ASSERT_TRUE(end != std::string::npos)
      << "the README does not say how an error without words is named (`...` and its number)";
  const std::size_t start = text.rfind('`', end - 1) + 1;
  constexpr unsigned long code = 317;
  EXPECT_EQ(text.substr(start, end - start) + " " + std::to_string(code), unnamederror(code));
}

}  // namespace
