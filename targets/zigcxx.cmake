# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Sets out to zig's C++ library for zig's target (its libc++, libc++abi and
# compiler runtime archives), which zig builds once into its cache. For a
# toolchain that has headers but no C++ library of its own for the target:
# zig is asked to link a program, and its link line names the archives.
function(randblocks_zig_cxx target out)
  set(probe ${CMAKE_BINARY_DIR}/zigcxx)
  file(WRITE ${probe}/probe.cpp "int main() {}\n")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/targets/zig/zig build-exe probe.cpp -lc++
                          -target ${target} --verbose-link -femit-bin=${probe}/probe
                  WORKING_DIRECTORY ${probe} ERROR_VARIABLE link COMMAND_ERROR_IS_FATAL ANY)
  # When zig first builds the archives it also prints how it made them;
  # the link itself comes last.
  string(FIND "${link}" "zig ld" at REVERSE)
  if(at EQUAL -1)
    message(FATAL_ERROR "zig printed no link line for ${target}:\n${link}")
  endif()
  string(SUBSTRING "${link}" ${at} -1 last)
  string(REGEX MATCHALL "[^ \n]+/lib(c\\+\\+|c\\+\\+abi|compiler_rt)\\.a([ \n]|$)" archives
         "${last}")
  string(REGEX REPLACE "[ \n]" "" archives "${archives}")
  list(LENGTH archives found)
  if(NOT found EQUAL 3)
    message(FATAL_ERROR "zig's link for ${target} named ${found} of libc++, libc++abi and "
                        "compiler_rt:\n${last}")
  endif()
  set(${out} ${archives} PARENT_SCOPE)
endfunction()
