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

# randblocks_copyright_lines(OUT TEXT PARTS): who holds the copyright of the
# code a copyright file TEXT covers, each statement once, one a line. Where
# TEXT is in Debian's machine-readable format, the values of the Copyright
# fields of its Files paragraphs, a line each as python3-debian reads them;
# else each statement whole, from "Copyright" and its mark or year to the end
# of its holder, however the lines break it. PARTS, where a copyright file
# tells apart parts that the program does not all hold (parts.txt), keeps
# only those it holds: "files PATTERN", the Files paragraphs whose first
# pattern is PATTERN; "from LINE" and "to LINE", the text between the two.
function(randblocks_copyright_lines out text parts)
  # Each paragraph an item of a list: a semicolon would split one, and a
  # bracket would keep CMake from splitting at its end; both stand in for
  # themselves while the paragraphs are read.
  string(ASCII 1 semicolon)
  string(ASCII 2 open)
  string(ASCII 3 close)
  string(ASCII 4 cut)
  string(ASCII 11 12 blanks)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  set(patterns "")
  foreach(part IN LISTS parts)
    string(REGEX MATCH "^(files|from|to) (.*)$" part "${part}")
    if(CMAKE_MATCH_1 STREQUAL "files")
      list(APPEND patterns "${CMAKE_MATCH_2}")
    else()
      string(FIND "${text}" "${CMAKE_MATCH_2}" at)
      if(at EQUAL -1)
        set(${out} "" PARENT_SCOPE)
        return()
      elseif(CMAKE_MATCH_1 STREQUAL "from")
        string(SUBSTRING "${text}" ${at} -1 text)
      else()
        string(SUBSTRING "${text}" 0 ${at} text)
      endif()
    endif()
  endforeach()
  string(REGEX REPLACE "\n([ \t\r${blanks}]*\n)+" ";" paragraphs "${text}")
  set(found "")
  if(text MATCHES "^Format: ")
    foreach(paragraph IN LISTS paragraphs)
      if(NOT paragraph MATCHES "(^|\n)Files:[ \t]*([^ \t\n]+)")
        continue()
      endif()
      if(patterns AND NOT CMAKE_MATCH_2 IN_LIST patterns)
        continue()
      endif()
      if(NOT paragraph MATCHES "(^|\n)Copyright:([^\n]*(\n[ \t][^\n]*)*)")
        continue()
      endif()
      string(REPLACE "\n" ";" lines "${CMAKE_MATCH_2}")
      # A paragraph with no License field has lost its name, and what continues
      # its Copyright is the licence's text: its first line alone is a holder.
      if(NOT paragraph MATCHES "(^|\n)License:")
        list(GET lines 0 lines)
      endif()
      foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(NOT line MATCHES "^(|\\.|public-domain|none)$")
          list(APPEND found "${line}")
        endif()
      endforeach()
    endforeach()
  else()
    set(before "")
    foreach(paragraph IN LISTS paragraphs)
      # A licence document's own notice stands above these words, and is no
      # holder of the code.
      if(paragraph MATCHES "^[ \t]*Everyone is permitted to copy and distribute verbatim copies")
        set(found "${before}")
      endif()
      set(before "${found}")
      # A statement runs on over a line break while it has yet to name its
      # holder (its line ends in a year, a comma or its mark), and ends at
      # any other; a comment's stars go.
      string(REGEX REPLACE "([0-9,©]|\\([Cc]\\)|Copyright)[ \t\r${blanks}]*\n[ \t]*(\\*[ \t]*)?" "\\1 "
             paragraph "${paragraph}")
      string(REGEX REPLACE "[ \t\r${blanks}]*\n[ \t]*(\\*[ \t]*)?" "${cut}" paragraph "${paragraph}")
      string(REGEX REPLACE "[ \t\r${blanks}]+" " " paragraph "${paragraph}")
      # It ends too where another begins, where a clause on the code joins it
      # ("and is licensed", "or Copyright"), or where its sentence ends; not
      # at an initial ("Stephen L. Moshier"), nor before "All rights
      # reserved", which is part of it.
      string(REGEX REPLACE "Copyright ?(\\([Cc]\\)|©|[0-9])" "${cut}\\0" paragraph "${paragraph}")
      string(REGEX REPLACE " (and|or) ?([a-z]|${cut})" "${cut}\\2" paragraph "${paragraph}")
      string(REGEX REPLACE "([^ .${cut}][^ .${cut}]\\.) ([A-Z])" "\\1${cut}\\2" paragraph "${paragraph}")
      string(REPLACE "${cut}All rights reserved" " All rights reserved" paragraph "${paragraph}")
      string(REGEX MATCHALL "${cut}Copyright[^${cut}]*" statements "${paragraph}")
      foreach(statement IN LISTS statements)
        string(REPLACE "${cut}" "" statement "${statement}")
        string(STRIP "${statement}" statement)
        list(APPEND found "${statement}")
      endforeach()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES found)
  list(JOIN found "\n" found)
  string(REPLACE "${semicolon}" ";" found "${found}")
  string(REPLACE "${open}" "[" found "${found}")
  string(REPLACE "${close}" "]" found "${found}")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
