# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# zig's clang for zig's target triplet (x86_64-linux-musl, aarch64-macos.11.0,
# aarch64-windows-gnu, ...), which brings that system's C library, headers
# and libc++ along: everything it links is static but for macOS's own
# libraries. Included by target.cmake; targets/zig/fetch brings zig.
set(zig ${CMAKE_CURRENT_LIST_DIR}/zig)
set(CMAKE_C_COMPILER ${zig}/compile cc ${triplet})
set(CMAKE_CXX_COMPILER ${zig}/compile c++ ${triplet})
set(CMAKE_AR ${zig}/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${zig}/ranlib CACHE FILEPATH "")
set(flags "")
if(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  # Darwin 20 is macOS 11, the oldest system zig's SDK builds for.
  set(CMAKE_SYSTEM_VERSION 20.0)
  # CMake asks for Apple's install_name_tool, which only fixes up libraries
  # on install; nothing built here is installed, so a stand-in does.
  set(CMAKE_INSTALL_NAME_TOOL /bin/true CACHE FILEPATH "")
  # Every link is stripped as zig links it, before zig signs it: a strip
  # afterwards would break the signature that arm64 macOS insists on, and
  # would leave the build folder's paths in the debugger's map of objects.
  # configure's links too, to link the same libraries (below).
  set(flags "-s ")
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CMAKE_STRIP ${zig}/strip CACHE FILEPATH "")
  # Position-independent, as the program is.
  set(flags "-fPIE ")
endif()
# zig builds a target's C and C++ libraries anew, a minute or more of work,
# for each way of linking: optimised or not, stripped or not,
# position-independent or not, link-time optimised or not, a program or a
# DLL. A link takes its way from the flags on its own line, and CMake links
# its compiler check and configure's probes with these flags alone: so
# every link here, those and the tests' too, says what the Release
# program's says, and the libraries are built once (twice for Windows,
# whose tests link DLLs). -fno-lto: a probe built from source and linked in
# one step would turn link-time optimisation on. Debug still compiles
# unoptimised.
string(APPEND flags "-O2 -fno-lto")
set(CMAKE_C_FLAGS_INIT "${flags}")
set(CMAKE_CXX_FLAGS_INIT "${flags}")
set(CMAKE_C_FLAGS_DEBUG_INIT -O0)
set(CMAKE_CXX_FLAGS_DEBUG_INIT -O0)
