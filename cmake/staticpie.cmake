# Whether this toolchain really links a static PIE. A driver can take
# -static-pie without a word and still link something else: clang for
# FreeBSD or macOS links an ordinary program. So the probe links one and
# looks at what came out: an ELF file of type ET_DYN with no PT_INTERP
# program header, that is, position-independent and needing no loader.

# Reads the size-byte number at offset of the file's bytes in hex, in the
# file's byte order.
function(randblocks_elf_number hex offset size bigendian out)
  math(EXPR at "${offset} * 2")
  set(value "")
  foreach(i RANGE 1 ${size})
    string(SUBSTRING "${hex}" ${at} 2 byte)
    if(bigendian)
      string(APPEND value "${byte}")
    else()
      string(PREPEND value "${byte}")
    endif()
    math(EXPR at "${at} + 2")
  endforeach()
  math(EXPR value "0x${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

function(randblocks_is_static_pie path out)
  set(${out} FALSE PARENT_SCOPE)
  file(READ "${path}" hex HEX)
  string(SUBSTRING "${hex}" 0 12 ident)
  if(NOT ident MATCHES "^7f454c46(0[12])(0[12])$")
    return()
  endif()
  string(COMPARE EQUAL "${CMAKE_MATCH_1}" 02 wide)
  string(COMPARE EQUAL "${CMAKE_MATCH_2}" 02 big)
  randblocks_elf_number("${hex}" 16 2 ${big} type)
  if(wide)
    randblocks_elf_number("${hex}" 32 8 ${big} phoff)
    randblocks_elf_number("${hex}" 54 2 ${big} phentsize)
    randblocks_elf_number("${hex}" 56 2 ${big} phnum)
  else()
    randblocks_elf_number("${hex}" 28 4 ${big} phoff)
    randblocks_elf_number("${hex}" 42 2 ${big} phentsize)
    randblocks_elf_number("${hex}" 44 2 ${big} phnum)
  endif()
  if(NOT type EQUAL 3 OR phnum EQUAL 0)
    return()
  endif()
  math(EXPR last "${phnum} - 1")
  foreach(i RANGE ${last})
    math(EXPR at "${phoff} + ${i} * ${phentsize}")
    randblocks_elf_number("${hex}" ${at} 4 ${big} ptype)
    if(ptype EQUAL 3)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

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
    randblocks_is_static_pie(${probe}/program result)
  endif()
  if(result)
    message(CHECK_PASS "yes")
  else()
    message(CHECK_FAIL "no")
  endif()
  set(${var} ${result} CACHE INTERNAL "Whether the toolchain links a static PIE")
endfunction()
