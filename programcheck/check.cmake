# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# cmake -DPROGRAM=FILE "-DEXPECT=KEY=VALUE ..." [-DWEAKEN=PROPERTY] -P check.cmake
# cmake -DPROGRAM=FILE -DTARGET=NAME -P check.cmake
#
# Fails unless the headers of the program FILE are what EXPECT says:
#   format=ELF32|ELF64|Mach-O|PE32+  order=little|big  processor=NAME (for a
#   universal Mach-O program, several, joined by commas), or in its place
#   machine=NUMBER (the header's own field; several joined likewise)
#   pie=ON|OFF  static=ON|OFF  minos=VERSION (Mach-O)  imports=FILE (Mach-O:
#   the symbols it may take from libraries, a list such as libsystem-10.13.txt)
# and, whatever EXPECT says, hardened as every build asks: an ELF program
# with read-only relocations (GNU_RELRO), bound at start (BIND_NOW) and a
# stack that cannot be executed; a PE program with DYNAMIC_BASE,
# HIGH_ENTROPY_VA and NX_COMPAT, and, linked statically, no DLL but those
# every Windows has; a Mach-O program that names its oldest macOS and binds
# in the forms that system reads, and for arm64 signed.
#
# With TARGET in place of EXPECT, what that target's row in targets.txt
# says, linked as its release is. Without either, it prints what it finds
# and judges nothing.
#
# With WEAKEN, it proves itself instead: it takes PROPERTY out of a copy of
# FILE and succeeds only if the check of that copy fails on it.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/judge.cmake)

# A target of targets.txt, as its release builds it.
if(TARGET)
  include(${CMAKE_CURRENT_LIST_DIR}/../targets/targets.cmake)
  randblocks_target(${TARGET})
  string(COMPARE EQUAL "${randblocks_linked}" static static)
  randblocks_expect_target(${static} ON EXPECT)
endif()
separate_arguments(EXPECT)
foreach(pair IN LISTS EXPECT)
  string(REGEX MATCH "^([a-z]+)=(.*)$" pair "${pair}")
  set(want_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
# Yes or no, as TRUE or FALSE, whichever way EXPECT or a reader said it.
foreach(yesno IN ITEMS pie static)
  if(want_${yesno})
    set(want_${yesno} TRUE)
  else()
    set(want_${yesno} FALSE)
  endif()
endforeach()

# With no format to hold it to, it only says what the program is.
if(NOT want_format)
  file(READ "${PROGRAM}" magic LIMIT 5 HEX)
  foreach(kind IN ITEMS 7f454c4601:ELF32 7f454c4602:ELF64 cffaedfe:Mach-O cafebabe:Mach-O 4d5a:PE32+)
    string(REPLACE ":" ";" kind "${kind}")
    list(GET kind 0 start)
    if(magic MATCHES "^${start}")
      list(GET kind 1 want_format)
    endif()
  endforeach()
  randblocks_check("${PROGRAM}")
  message(STATUS "${PROGRAM}: ${summary}")
  return()
endif()

if(NOT WEAKEN)
  randblocks_check("${PROGRAM}")
  if(failures)
    list(JOIN failures "\n  " failures)
    message(FATAL_ERROR "${PROGRAM} is not what its build says it is:\n  ${failures}")
  endif()
  message(STATUS "${PROGRAM}: ${summary}")
  return()
endif()

# Each patch is an offset and the bytes to write there, in hex.
randblocks_check("${PROGRAM}")
if(failures)
  message(FATAL_ERROR "${PROGRAM} fails the check as it is:\n  ${failures}")
endif()
if(NOT ${WEAKEN}_patch)
  message(FATAL_ERROR "${PROGRAM}: nothing to take ${WEAKEN} out of")
endif()
set(copy "${PROGRAM}-without-${WEAKEN}")
file(COPY_FILE "${PROGRAM}" "${copy}")
foreach(patch IN LISTS ${WEAKEN}_patch)
  string(REGEX MATCH "^([0-9]+):([0-9a-f]+)$" patch "${patch}")
  set(offset ${CMAKE_MATCH_1})
  string(REGEX MATCHALL ".." bytes "${CMAKE_MATCH_2}")
  # As octal escapes, which every printf takes, for dd to write in place.
  set(octal "")
  foreach(byte IN LISTS bytes)
    math(EXPR value "0x${byte}")
    string(APPEND octal "\\")
    foreach(shift IN ITEMS 6 3 0)
      math(EXPR digit "(${value} >> ${shift}) & 7")
      string(APPEND octal "${digit}")
    endforeach()
  endforeach()
  execute_process(COMMAND sh -c "printf \"$1\" | dd of=\"$2\" bs=1 seek=$3 conv=notrunc 2>/dev/null"
                  sh "${octal}" "${copy}" ${offset} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
randblocks_check("${copy}")
file(REMOVE "${copy}")
list(FILTER failures INCLUDE REGEX "^${WEAKEN}: ")
if(NOT failures)
  message(FATAL_ERROR "${PROGRAM} without ${WEAKEN} still passes the check")
endif()
message(STATUS "without ${WEAKEN}, the check says: ${failures}")
