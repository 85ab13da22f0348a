# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# cmake -P machines.cmake: the ELF machine that randblocks_machine gives a
# few processors, as CMake and uname name them, ports among them; and its
# error for a processor that it does not know.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)
# Run again with UNKNOWN, to be seen failing on it.
if(DEFINED UNKNOWN)
  randblocks_machine(ELF64 "${UNKNOWN}" number)
  return()
endif()

set(failures "")
foreach(case IN ITEMS "x86_64:62" "i686:3" "arm64:183" "armv7l:40" "ppc64le:21" "ppc64:21"
                      "powerpc:20" "loongarch64:258" "sparc64:43" "alpha:36902" "parisc64:15"
                      "ia64:50" "m68k:4" "sh4:42")
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 processor)
  list(GET case 1 want)
  randblocks_machine(ELF32 ${processor} number)
  if(NOT number EQUAL want)
    list(APPEND failures "${processor}: machine ${number}, not ${want}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DUNKNOWN=vax -P ${CMAKE_CURRENT_LIST_FILE}
                RESULT_VARIABLE status ERROR_VARIABLE said)
if(status EQUAL 0 OR NOT said MATCHES "No machine is known for vax in ELF64")
  list(APPEND failures "vax: no error, but status ${status} and: ${said}")
endif()
if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
