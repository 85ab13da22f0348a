# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Every build checks the program it made. One test reads the program's
# headers and fails unless it is what the target's record (targets.txt) and
# the build's options say; built for this machine, with no record, it must be
# what this toolchain links for this machine (nativeprogram.cmake). For each
# property the check looks at, another test takes it out of a copy of the
# program and passes only if the check then fails, so that the check is
# known to see it.
include(${PROJECT_SOURCE_DIR}/programcheck/expect.cmake)
# The machine fields it must have, and Mach-O's for arm64, which only runs
# signed code.
set(arm64 ${randblocks_macho_arm64})
if(RANDBLOCKS_TARGET)
  set(format ${randblocks_format})
  randblocks_machine(${format} ${randblocks_processor} machines)
  randblocks_expect_target(${RANDBLOCKS_STATIC} ${CMAKE_POSITION_INDEPENDENT_CODE} expect)
else()
  include(${PROJECT_SOURCE_DIR}/cmake/nativeprogram.cmake)
  randblocks_native_program(RANDBLOCKS_NATIVE_PROGRAM)
  set(expect "${RANDBLOCKS_NATIVE_PROGRAM}")
  string(REGEX MATCH "format=([^ ]+)" format "${expect}")
  set(format ${CMAKE_MATCH_1})
  string(REGEX MATCH "machine=([^ ]+)" machines "${expect}")
  string(REPLACE "," ";" machines "${CMAKE_MATCH_1}")
  string(APPEND expect " static=${RANDBLOCKS_STATIC} pie=${CMAKE_POSITION_INDEPENDENT_CODE}")
  # The deployment target, which Apple's compiler raises to 11, the first
  # macOS for arm64, on arm64.
  if(APPLE)
    set(minos ${CMAKE_OSX_DEPLOYMENT_TARGET})
    if(arm64 IN_LIST machines AND minos VERSION_LESS 11)
      set(minos 11.0)
    endif()
    string(APPEND expect " minos=${minos}")
  endif()
endif()

if(format MATCHES "^ELF")
  set(properties machine pie linkage relro now noexecstack)
elseif(format STREQUAL "Mach-O")
  set(properties machine minos versionform binding)
  if(expect MATCHES " imports=")
    list(APPEND properties imports)
  endif()
  if(arm64 IN_LIST machines)
    list(APPEND properties signature)
  endif()
else()
  set(properties machine dynamicbase highentropyva nxcompat)
  if(RANDBLOCKS_STATIC)
    list(APPEND properties dlls)
  endif()
endif()

# Adds the test of target's headers, and with PROVEN the tests of the
# check's failure on a copy of it without each property.
function(randblocks_check_headers target name)
  set(check ${PROJECT_SOURCE_DIR}/programcheck/check.cmake)
  set(file -DPROGRAM=$<TARGET_FILE:${target}>)
  # What the test programs import is not held to the program's list: on
  # macOS they may link a C++ library built for a newer system, and they
  # are never run there.
  if(NOT "PROVEN" IN_LIST ARGN)
    string(REGEX REPLACE " imports=[^ ]*" "" expect "${expect}")
  endif()
  add_test(NAME ${name}.MatchTheBuild
           COMMAND ${CMAKE_COMMAND} ${file} "-DEXPECT=${expect}" -P ${check})
  if(NOT "PROVEN" IN_LIST ARGN)
    return()
  endif()
  foreach(property IN LISTS properties)
    add_test(NAME ${name}.CheckFailsWithout.${property}
             COMMAND ${CMAKE_COMMAND} ${file} "-DEXPECT=${expect}" -DWEAKEN=${property} -P ${check})
  endforeach()
endfunction()
randblocks_check_headers(randblocks ProgramHeaders PROVEN)

# On macOS before 10.15, using what 10.15 brought must fail the build, not
# a user's start of the program: a C function that is only a warning
# without -Werror=unguarded-availability, and, with the C++ library's
# headers as the targets here configure them, its integer to_chars, which
# Apple's libc++ marks unavailable there (how a given Xcode's marks it is
# Apple's to change). Each test builds a use of one and passes only if the
# compiler refuses it for that reason.
set(newer "timespec_get:is only available on macOS 10.15")
if(RANDBLOCKS_TARGET)
  list(APPEND newer "to_chars:is unavailable")
endif()
if(format STREQUAL "Mach-O" AND expect MATCHES "minos=([0-9.]+)" AND CMAKE_MATCH_1 VERSION_LESS 10.15)
  foreach(use IN LISTS newer)
    string(REGEX MATCH "^([^:]+):(.*)$" use "${use}")
    set(name ${CMAKE_MATCH_1})
    string(TOUPPER "NEWER_${name}" define)
    add_library(newer_${name} OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/newer.cpp)
    target_compile_definitions(newer_${name} PRIVATE ${define})
    add_test(NAME Availability.NewerThanTheOldestMacOSFailsToCompile.${name}
             COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target newer_${name})
    set_tests_properties(Availability.NewerThanTheOldestMacOSFailsToCompile.${name} PROPERTIES
                         PASS_REGULAR_EXPRESSION "error: '[^']*${name}[^']*' ${CMAKE_MATCH_2}"
                         RESOURCE_LOCK buildtree)
  endforeach()
endif()

# The machine numbers of processors that no target here is built for, and
# the error for one that nothing here knows.
add_test(NAME ElfMachines.AreKnownForEveryDebianProcessor
         COMMAND ${CMAKE_COMMAND} -P ${PROJECT_SOURCE_DIR}/programcheck/machines.cmake)
