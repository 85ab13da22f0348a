# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The toolchain file of every target in targets.txt: its preset names the
# target in RANDBLOCKS_TARGET, and the target's row says the rest. The
# compiler's own file (debian.cmake, zig.cmake, mingw.cmake) names the
# compilers for the row's triplet.
if(NOT RANDBLOCKS_TARGET)
  message(FATAL_ERROR "Set RANDBLOCKS_TARGET to a target of targets/targets.txt.")
endif()
# Checks the build makes are projects of their own, which need it too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RANDBLOCKS_TARGET)
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
randblocks_target(${RANDBLOCKS_TARGET})
set(CMAKE_SYSTEM_NAME ${randblocks_system})
set(CMAKE_SYSTEM_PROCESSOR ${randblocks_processor})
set(triplet ${randblocks_triplet})
# Sets var to program, found on the PATH, or fails naming the Debian package
# that has it: a compiler CMake cannot find it only calls "not a full path
# and not found in the PATH".
function(randblocks_need var program package)
  find_program(${var} ${program} NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "${program} is missing (Debian: apt install ${package})")
  endif()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/${randblocks_compiler}.cmake)

# A program for another processor or system runs here through run, which
# knows each target's emulator (qemu's user-mode one, or Wine): the tests
# under it, and the program under it from the tests. Nothing else runs what
# the build makes, so only a build with its tests asks for the emulator
# now, and fails where it is missing; the checks CMake builds for itself
# (IN_TRY_COMPILE) run nothing either.
if(NOT randblocks_runs MATCHES "^(natively|no)$")
  get_property(checking GLOBAL PROPERTY IN_TRY_COMPILE)
  if(NOT checking AND (NOT DEFINED BUILD_TESTING OR BUILD_TESTING))
    execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/run --emulator ${RANDBLOCKS_TARGET}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run ${RANDBLOCKS_TARGET})
endif()

# A macOS program is linked on one processor, so that its LC_UUID does not
# follow the number of processors of the machine that links it.
if(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/onecore)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/onecore)
endif()
