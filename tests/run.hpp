// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Test help: the built program run as a caller runs it. Each system starts
// it its own way (run-posix.cpp by fork and exec, run-windows.cpp by
// CreateProcess), so that the cases both systems share are written once.
#pragma once

#if defined(_WIN32)
#if !defined(WIN32_LEAN_AND_MEAN)
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/types.h>
#endif

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a child's standard output or error is given as, and the value for
// none at all: a process started without it.
#if defined(_WIN32)
using handle = HANDLE;
inline const handle nostream = nullptr;
#else
using handle = int;
inline constexpr handle nostream = -1;
#endif

struct outcome {
#if defined(_WIN32)
  DWORD status;  // the exit code
#else
  int status;  // as waitpid gives it
#endif
  std::string out;  // what reached the pipe on standard output
  std::string err;  // what reached the pipe on standard error
#if !defined(_WIN32)
  rusage usage;  // the child's CPU time and the like
#endif
};

struct launch {
  // Standard output or error as given, where otherwise each is a pipe that
  // run reads into out or err. run closes its copy once the child has it.
  std::optional<handle> out{};
  std::optional<handle> err{};
#if !defined(_WIN32)
  std::vector<std::string> args{};
  // Runs in the child just before exec: rearranges descriptors, signals or
  // limits. Replacing descriptor 1 leaves out empty.
  std::function<void()> prepare{};
  // When set, the child's whole environment; otherwise the test's own.
  std::optional<std::vector<std::string>> environment{};
  // Runs in the test once the child is started, before its output is read
  // and its end awaited: to stop it, signal it or watch it.
  std::function<void(pid_t)> meanwhile{};
#else
  // When set, the program to start in place of the built one: a copy of it.
  std::string program{};
#endif
};

// Starts the program as how says, with no standard input on Windows, and
// waits for its end; on Windows for ten seconds at most, after which it
// ends the program and fails the test, saying so.
outcome run(const launch& how = {});

// How the run ended: with the given exit status; as a writer whose reader
// has gone (by SIGPIPE on POSIX, with status 141 on Windows); and either in
// words, for a failing test to show.
bool exitedwith(const outcome& o, int code);
bool endedasreadergone(const outcome& o);
std::string howended(const outcome& o);

// Streams for a child's standard output or error: the writing end of a pipe
// whose reading end is already closed; a device that is always full, where
// the system has one (Linux's /dev/full, and Wine's view of it); a file
// open for reading only.
handle pipewithoutreader();
std::optional<handle> fulldevice();
handle readonlyfile();

// The system's own words for an error, found without the program's help,
// and its codes for the failures that the streams above bring about.
std::string systemtext(int err);
extern const int devicefull;
extern const int notopen;
extern const int notwritable;

#if defined(_WIN32)
// A file that the build names from the tests' folder (launcher.hpp), as a
// path the system can open.
std::string fromtests(const char* path);

// A named pipe in the non-blocking mode of named pipes, PIPE_NOWAIT, filled
// until it takes no more and read by nobody: a write to its client end then
// succeeds and takes nothing. The client end is for a child's standard
// output; the server end is to be closed once the child has ended.
struct nowaitpipe {
  HANDLE server;
  HANDLE client;
};
nowaitpipe fullnowaitpipe();
#else
// The program's path, and whether it runs under an emulator (started as its
// argument), as a program built for another processor does here.
extern const char* const program;
bool emulated();

// Everything that arrives on fd until its last writer closes it; then fd is
// closed too.
std::string drain(int fd);
#endif
