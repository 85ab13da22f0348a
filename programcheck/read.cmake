# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Reading a program's headers byte by byte, in CMake's own language, so that
# every build can look at what it made with nothing but cmake: no readelf,
# objdump or otool, which a cross toolchain may not bring or may not know.
#
# A reader (elf.cmake, macho.cmake, pe.cmake) sets, in its caller's scope,
# one variable per property it finds, and for each property that a build
# may lose, <property>_patch: "offset:hex" pairs that, written over the
# file, take it out again. The check uses them to prove itself on a copy.

# Sets out to the size-byte number at offset, in order (little or big).
function(randblocks_number file offset size order out)
  file(READ "${file}" hex OFFSET ${offset} LIMIT ${size} HEX)
  string(LENGTH "${hex}" length)
  math(EXPR want "${size} * 2")
  if(NOT length EQUAL want)
    message(FATAL_ERROR "${file}: ends before byte ${offset} + ${size}")
  endif()
  if(order STREQUAL "little")
    set(reversed "")
    math(EXPR last "${length} - 2")
    foreach(at RANGE 0 ${last} 2)
      string(SUBSTRING "${hex}" ${at} 2 byte)
      string(PREPEND reversed "${byte}")
    endforeach()
    set(hex "${reversed}")
  endif()
  math(EXPR value "0x${hex}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# Sets out to the hex of the size-byte number value, in order.
function(randblocks_hex value size order out)
  set(hex "")
  foreach(i RANGE 1 ${size})
    math(EXPR byte "${value} & 0xff" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${byte}" 2 -1 byte)
    string(LENGTH "${byte}" digits)
    if(digits EQUAL 1)
      set(byte "0${byte}")
    endif()
    if(order STREQUAL "little")
      string(APPEND hex "${byte}")
    else()
      string(PREPEND hex "${byte}")
    endif()
    math(EXPR value "${value} >> 8")
  endforeach()
  set(${out} ${hex} PARENT_SCOPE)
endfunction()

# Sets out to the text at offset, up to its terminating NUL (at most 256
# bytes).
function(randblocks_text file offset out)
  file(READ "${file}" hex OFFSET ${offset} LIMIT 256 HEX)
  set(text "")
  string(LENGTH "${hex}" length)
  if(length EQUAL 0)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  math(EXPR last "${length} - 2")
  foreach(at RANGE 0 ${last} 2)
    string(SUBSTRING "${hex}" ${at} 2 byte)
    if(byte STREQUAL "00")
      break()
    endif()
    math(EXPR code "0x${byte}")
    string(ASCII ${code} char)
    string(APPEND text "${char}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Reads several numbers of a structure at base: each field as
# name:offset:size, offset counted from base, set in the caller's scope.
function(randblocks_fields file order base)
  foreach(field IN LISTS ARGN)
    string(REPLACE ":" ";" field "${field}")
    list(GET field 0 name)
    list(GET field 1 offset)
    list(GET field 2 size)
    math(EXPR at "${base} + ${offset}")
    randblocks_number("${file}" ${at} ${size} ${order} value)
    set(${name} ${value} PARENT_SCOPE)
  endforeach()
endfunction()
