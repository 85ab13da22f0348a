# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# How the notices, Debian's copyright and the bills of materials write what
# they say: a field of Debian's control format, our licence's terms, the
# copyright statements a copyright file names and a package URL's part.
# Included by origins.cmake.

# randblocks_paragraph(OUT TEXT): TEXT as the body of a field of Debian's
# control format: each line after a space, an empty one as " .". (One
# argument, never a list, so that a semicolon of TEXT stays.)
function(randblocks_paragraph out text)
  # A line of blanks alone would end the paragraph: blanks that end a line
  # go, so that such a line is an empty one.
  string(ASCII 11 12 blanks)
  string(REGEX REPLACE "[ \t\r${blanks}]+\n" "\n" text "${text}\n")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${out} " ${text}\n" PARENT_SCOPE)
endfunction()

# randblocks_licence_paragraph(OUT LICENCE): the terms of our LICENSE, the
# text after its notice, as the body of the copyright's License field.
function(randblocks_licence_paragraph out licence)
  string(REGEX REPLACE "^.*\n\n(Permission is hereby granted)" "\\1" terms "${licence}")
  randblocks_paragraph(terms "${terms}")
  set(${out} "${terms}" PARENT_SCOPE)
endfunction()

# randblocks_purl_part(OUT TEXT KEPT): TEXT percent-encoded as a package
# URL's name is in the canonical form, but for the characters KEPT (a
# version keeps ":" and "+").
function(randblocks_purl_part out text keeps)
  string(REGEX MATCHALL "." chars "${text}")
  set(encoded "")
  foreach(char IN LISTS chars)
    string(FIND "${keeps}" "${char}" kept)
    if(NOT char MATCHES "^[A-Za-z0-9._~-]$" AND kept EQUAL -1)
      string(HEX "${char}" char)
      string(TOUPPER "%${char}" char)
    endif()
    string(APPEND encoded "${char}")
  endforeach()
  set(${out} "${encoded}" PARENT_SCOPE)
endfunction()

# randblocks_copyright_lines(OUT TEXT): who holds the copyright of the code
# a copyright file TEXT covers, each statement once, one a line: the values
# of its Copyright fields where it is in Debian's machine-readable format,
# else each line that begins with a copyright statement ("Copyright (C)
# 1991-2022 Free Software Foundation, Inc."), not one that speaks of one.
function(randblocks_copyright_lines out text)
  # Each line an item of a list: a semicolon would split one, and a bracket
  # would keep CMake from splitting at the end of a line; both stand in for
  # themselves while the lines are read.
  string(ASCII 1 semicolon)
  string(ASCII 2 open)
  string(ASCII 3 close)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  if(text MATCHES "^Format: ")
    # Each Copyright field, with the lines that continue it.
    string(REGEX MATCHALL "(^|\n)Copyright:[^\n]*(\n[ \t]+[^\n]*[^ \t\r\n][^\n]*)*" lines "${text}")
    string(REPLACE "\n" ";" lines "${lines}")
  else()
    string(ASCII 11 12 blanks)
    string(REGEX MATCHALL "(^|\n)[ \t\r${blanks}]*Copyright[ \t]*(\\([Cc]\\)|©|[0-9])[^\n]*" lines "${text}")
  endif()
  set(found "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^Copyright:(.*)" "\\1" line "${line}")
    string(STRIP "${line}" line)
    if(NOT line STREQUAL "" AND NOT line STREQUAL ".")
      list(APPEND found "${line}")
    endif()
  endforeach()
  # "Copyright: public-domain" says there is none.
  list(FILTER found EXCLUDE REGEX "^(public-domain|none)$")
  list(REMOVE_DUPLICATES found)
  list(JOIN found "\n" found)
  string(REPLACE "${semicolon}" ";" found "${found}")
  string(REPLACE "${open}" "[" found "${found}")
  string(REPLACE "${close}" "]" found "${found}")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
