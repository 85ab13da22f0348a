# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The toolchain file of every target in targets.txt: its preset names the
# target in RANDBLOCKS_TARGET, and the target's row says the rest. The
# compiler's own file (debian.cmake, zig.cmake, mingw.cmake) names the
# compilers for the row's triplet.
if(NOT RANDBLOCKS_TARGET)
  message(FATAL_ERROR "Set RANDBLOCKS_TARGET to a target of cmake/targets.txt.")
endif()
# Checks the build makes are projects of their own, which need it too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RANDBLOCKS_TARGET)
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
randblocks_target(${RANDBLOCKS_TARGET})
set(CMAKE_SYSTEM_NAME ${randblocks_system})
set(CMAKE_SYSTEM_PROCESSOR ${randblocks_processor})
set(triplet ${randblocks_triplet})
include(${CMAKE_CURRENT_LIST_DIR}/${randblocks_compiler}.cmake)

# Programs for another processor run under qemu's user-mode emulator: the
# tests under it, and the program under it from the tests, the dynamically
# linked ones finding their libraries beside the compiler's.
if(randblocks_runs MATCHES "^qemu-(.+)$")
  set(emulated ${CMAKE_MATCH_1})
  find_program(RANDBLOCKS_QEMU qemu-${emulated}-static REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RANDBLOCKS_QEMU})
  # On 64-bit Arm every call signs and checks its return address; qemu does
  # that with the architecture's own cipher in software, which makes the
  # tests several times slower, or with a cipher of its own, as fast as a
  # hash, that signs and checks all the same.
  if(emulated STREQUAL "aarch64")
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu max,pauth-impdef=on)
  endif()
  if(CMAKE_FIND_ROOT_PATH)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -L ${CMAKE_FIND_ROOT_PATH})
  endif()
endif()

# A macOS program is linked on one processor, so that its LC_UUID does not
# follow the number of processors of the machine that links it.
if(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/onecore)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/onecore)
endif()
