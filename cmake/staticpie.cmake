# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Whether this toolchain really links a static PIE. A driver can take
# -static-pie without a word and still link something else: clang for
# FreeBSD or macOS links an ordinary program. So the probe links one and
# looks at what came out: an ELF file of type ET_DYN with no PT_INTERP
# program header, that is, position-independent and needing no loader.

include(${CMAKE_CURRENT_LIST_DIR}/../programcheck/elf.cmake)

# How a static PIE is linked. zig's clang needs -fPIE on the link line too,
# or it links a fixed-address program; gcc and clang take it there as well.
set(RANDBLOCKS_STATIC_PIE -fPIE -static-pie)

function(randblocks_check_static_pie var)
  if(DEFINED ${var})
    return()
  endif()
  message(CHECK_START "Linking a static PIE")
  set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/staticpie)
  file(WRITE ${probe}/main.cpp "int main() { return 0; }\n")
  try_compile(linked ${probe}/build SOURCES ${probe}/main.cpp
              COMPILE_DEFINITIONS -fPIE
              LINK_OPTIONS -Werror ${randblocks_fatal_linker} ${RANDBLOCKS_STATIC_PIE}
              COPY_FILE ${probe}/program)
  set(result FALSE)
  if(linked)
    randblocks_read_elf(${probe}/program)
    if(elf_pie AND NOT elf_interp)
      set(result TRUE)
    endif()
  endif()
  if(result)
    message(CHECK_PASS "yes")
  else()
    message(CHECK_FAIL "no")
  endif()
  set(${var} ${result} CACHE INTERNAL "Whether the toolchain links a static PIE")
endfunction()
