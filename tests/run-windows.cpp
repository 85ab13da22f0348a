// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "run.hpp"
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <cctype>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>

#include "launcher.hpp"

namespace {

std::string program() { return fromtests(programfromtests); }

// How long a test waits for the program to end, in milliseconds, before it
// ends the program itself and fails: a run takes well under a second even
// under Wine on a busy machine, and CTest's timeout does not end a program
// that Wine runs, so one that spins would hold the suite for ever.
constexpr DWORD longestrun = 10000;

// The status of a program that was ended so, as timeout(1) gives it.
constexpr UINT endedbytest = 124;

SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

// A pipe whose writing end a child inherits and whose reading end it does not.
struct pipeends {
  HANDLE reading;
  HANDLE writing;
};

pipeends childpipe() {
  pipeends p{};
  EXPECT_NE(CreatePipe(&p.reading, &p.writing, &inheritable, 0), 0);
  SetHandleInformation(p.reading, HANDLE_FLAG_INHERIT, 0);
  return p;
}

// Everything that arrives on in until its writer closes it; then in is
// closed too.
std::string drain(HANDLE in) {
  std::string all;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(in, chunk, sizeof chunk, &got, nullptr) != 0 && got > 0) {
    all.append(chunk, got);
  }
  CloseHandle(in);
  return all;
}

// The given stream, or a fresh pipe for the child to write and run to read.
pipeends streamfor(const std::optional<handle>& given) {
  return given ? pipeends{nullptr, *given} : childpipe();
}

}  // namespace

// The tests' folder is this test program's own, which means the same under
// Wine as on the build's system.
std::string fromtests(const char* path) {
  std::string self(MAX_PATH, '\0');
  self.resize(GetModuleFileNameA(nullptr, self.data(), static_cast<DWORD>(self.size())));
  return self.substr(0, self.find_last_of("\\/") + 1) + path;
}

outcome run(const launch& how) {
  const pipeends out = streamfor(how.out);
  const pipeends err = streamfor(how.err);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = out.writing;
  start.hStdError = err.writing;
  PROCESS_INFORMATION child{};
  std::string path = how.program.empty() ? program() : how.program;
  std::string commandline = "\"" + path + "\"";
  const bool started = CreateProcessA(path.c_str(), commandline.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &start, &child) != 0;
  EXPECT_TRUE(started) << "cannot start " << path << ": error " << GetLastError();
  // The child holds its own copies now; a reader sees the end when it ends.
  for (const HANDLE writing : {out.writing, err.writing}) {
    if (writing != nostream) {
      CloseHandle(writing);
    }
  }
  outcome o{};
  auto reader = [](HANDLE in, std::string& into) {
    return std::thread([in, &into] {
      if (in != nullptr) {
        into = drain(in);
      }
    });
  };
  std::thread outreader = reader(out.reading, o.out);
  std::thread errreader = reader(err.reading, o.err);
  if (started) {
    if (WaitForSingleObject(child.hProcess, longestrun) == WAIT_TIMEOUT) {
      TerminateProcess(child.hProcess, endedbytest);
      WaitForSingleObject(child.hProcess, INFINITE);
      ADD_FAILURE() << path << " had not ended after " << longestrun / 1000
                    << " s, and was ended by the test";
    }
    GetExitCodeProcess(child.hProcess, &o.status);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
  }
  // Once the program has ended, its ends of the pipes are closed.
  outreader.join();
  errreader.join();
  return o;
}

bool exitedwith(const outcome& o, int code) { return o.status == static_cast<DWORD>(code); }

// A Windows program is ended by no signal when its reader goes; it ends
// itself with the status a shell shows for a writer ended by SIGPIPE.
bool endedasreadergone(const outcome& o) { return o.status == 141; }

std::string howended(const outcome& o) { return "exit code " + std::to_string(o.status); }

handle pipewithoutreader() {
  const pipeends p = childpipe();
  CloseHandle(p.reading);
  return p.writing;
}

nowaitpipe fullnowaitpipe() {
  const std::string name = R"(\\.\pipe\randblocks-nowait-)" + std::to_string(GetCurrentProcessId());
  nowaitpipe p{CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1,
                                64, 64, 0, nullptr),
               nullptr};
  EXPECT_NE(p.server, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  p.client = CreateFileA(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(p.client, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  DWORD mode = PIPE_NOWAIT;
  EXPECT_NE(SetNamedPipeHandleState(p.client, &mode, nullptr, nullptr), 0);
  // Filled until it takes no more; nobody reads it.
  const std::string filler(16, '#');
  DWORD took = 0;
  int writes = 0;
  while (WriteFile(p.client, filler.data(), static_cast<DWORD>(filler.size()), &took, nullptr) !=
             0 &&
         took > 0) {
    if (++writes == 1 << 16) {
      ADD_FAILURE() << "the pipe never filled";
      break;
    }
  }
  return p;
}

// Linux's full device, which Wine shows as Z:\dev\full; Windows itself has
// none.
std::optional<handle> fulldevice() {
  const HANDLE full =
      CreateFileA("Z:\\dev\\full", GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING, 0, nullptr);
  return full == INVALID_HANDLE_VALUE ? std::nullopt : std::optional<handle>(full);
}

handle readonlyfile() {
  const HANDLE file = CreateFileA(program().c_str(), GENERIC_READ, FILE_SHARE_READ, &inheritable,
                                  OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << "cannot open the program: error " << GetLastError();
  return file;
}

std::string systemtext(int err) {
  char text[200];
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
      nullptr, static_cast<DWORD>(err), 0, text, sizeof text, nullptr);
  while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1])) != 0) {
    --length;
  }
  return {text, length};
}

const int devicefull = ERROR_DISK_FULL;
const int notopen = ERROR_INVALID_HANDLE;
const int notwritable = ERROR_ACCESS_DENIED;
