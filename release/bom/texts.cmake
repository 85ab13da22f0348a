# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# How the notices, Debian's copyright and the bills of materials write what
# they say: a field of Debian's control format, our licence's terms, the
# body of a licence's own paragraph, the licence texts and copyright
# statements a copyright file names, a package URL's part and a JSON
# string. Included by origins.cmake.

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

# randblocks_licence_text(OUT NAME): the body of the stand-alone License
# paragraph of a licence that Debian's short name NAME names, but for Expat,
# whose text is our LICENSE's: where Debian's common licences hold its text,
# and that the copyright files of the paragraph of usr/bin/randblocks hold
# its terms in full.
set("randblocks_common_LGPL-2.1+" LGPL-2.1)
set("randblocks_common_GPL-3+ with GCC-exception-3.1 exception" GPL-3)
set("randblocks_common_GPL-3+" GPL-3)
set("randblocks_common_Apache-2.0 with LLVM-exception" Apache-2.0)
function(randblocks_licence_text out name)
  set(text "")
  if(DEFINED "randblocks_common_${name}")
    string(CONCAT text "On Debian systems, the complete text of that licence is in "
                "/usr/share/common-licenses/${randblocks_common_${name}}. ")
  endif()
  string(APPEND text "The copyright files quoted in the Comment of the paragraph of usr/bin/randblocks above "
                     "give the terms of each library under this licence as that library states them.")
  randblocks_paragraph(text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# randblocks_referred_licences(OUT TEXT): the files of Debian's common
# licences that TEXT refers to, once each, as their own files.
function(randblocks_referred_licences out text)
  string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]" files "${text}")
  set(found "")
  foreach(file IN LISTS files)
    if(EXISTS ${file})
      file(REAL_PATH ${file} file)
      list(APPEND found ${file})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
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

# randblocks_json_string(OUT TEXT): TEXT as a JSON string, quoted.
function(randblocks_json_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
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
