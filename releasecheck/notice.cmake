# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# cmake -DNOTICE=FILE -P notice.cmake: fails unless FILE, the notice of a
# library linked into the program (release/bom/notices.cmake writes them),
# carries the licence texts that the library's copyright file names, no
# more and no fewer, each the text of the licence of the exact name and
# version that brought it: a copyright file that names
# /usr/share/common-licenses/LGPL-2.1 brings LGPL-2.1's text, not LGPL-2's.
# A notice is its words, then "==> FILE" and FILE's text for the copyright
# file, then for each licence text it refers to. The build's test
# (sbom.cmake) and checkrelease include it for randblocks_notice_check.
cmake_minimum_required(VERSION 3.25)

# Each licence text of Debian's common licences that a copyright file may
# name, by the first two lines of its text that are not blank, as Debian
# ships it; and the names that Debian links to another.
set(randblocks_licence_texts
    "Apache-2.0|Apache License|Version 2.0, January 2004"
    "Artistic|The \"Artistic License\"|Preamble"
    "BSD|Copyright (c) The Regents of the University of California.|All rights reserved."
    "CC0-1.0|Creative Commons Legal Code|CC0 1.0 Universal"
    "GFDL-1.2|GNU Free Documentation License|Version 1.2, November 2002"
    "GFDL-1.3|GNU Free Documentation License|Version 1.3, 3 November 2008"
    "GPL-1|GNU GENERAL PUBLIC LICENSE|Version 1, February 1989"
    "GPL-2|GNU GENERAL PUBLIC LICENSE|Version 2, June 1991"
    "GPL-3|GNU GENERAL PUBLIC LICENSE|Version 3, 29 June 2007"
    "LGPL-2|GNU LIBRARY GENERAL PUBLIC LICENSE|Version 2, June 1991"
    "LGPL-2.1|GNU LESSER GENERAL PUBLIC LICENSE|Version 2.1, February 1999"
    "LGPL-3|GNU LESSER GENERAL PUBLIC LICENSE|Version 3, 29 June 2007"
    "MPL-1.1|MOZILLA PUBLIC LICENSE|Version 1.1"
    "MPL-2.0|Mozilla Public License Version 2.0|==================================")
set(randblocks_licence_links "GPL|GPL-3" "LGPL|LGPL-3" "GFDL|GFDL-1.3")

# randblocks_referred(OUT TEXT): the common licences TEXT names by their
# path, each by the name of the file that holds its text, sorted, once each.
function(randblocks_referred out text)
  string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]" paths "${text}")
  set(names "")
  foreach(path IN LISTS paths)
    string(REPLACE "/usr/share/common-licenses/" "" name "${path}")
    foreach(link IN LISTS randblocks_licence_links)
      string(REPLACE "|" ";" link "${link}")
      list(GET link 0 from)
      if(name STREQUAL from)
        list(GET link 1 name)
      endif()
    endforeach()
    list(APPEND names "${name}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# randblocks_text_is(OUT NAME TEXT): empty if TEXT is the licence NAME's, as
# its first two lines that are not blank say; else why not.
function(randblocks_text_is out name text)
  set(${out} "no text of ${name} is known here (releasecheck/notice.cmake)" PARENT_SCOPE)
  string(SUBSTRING "${text}" 0 1000 text)
  string(REGEX MATCHALL "[^\n]*[^ \t\n][^\n]*" lines "${text}")
  list(LENGTH lines count)
  if(count LESS 2)
    set(${out} "${name}: its text is not two lines long" PARENT_SCOPE)
    return()
  endif()
  list(GET lines 0 first)
  list(GET lines 1 second)
  string(STRIP "${first}" first)
  string(STRIP "${second}" second)
  foreach(row IN LISTS randblocks_licence_texts)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 rowname)
    if(rowname STREQUAL name)
      list(GET row 1 title)
      list(GET row 2 version)
      if(first STREQUAL title AND second STREQUAL version)
        set(${out} "" PARENT_SCOPE)
      else()
        set(${out} "the text under ${name} begins \"${first}\", \"${second}\", not \"${title}\", \"${version}\""
            PARENT_SCOPE)
      endif()
    endif()
  endforeach()
endfunction()

# randblocks_notice_check(FILE OUT): empty if the notice FILE carries the
# licence texts its copyright file names, each of its own name; else why not.
function(randblocks_notice_check file out)
  set(${out} "" PARENT_SCOPE)
  file(READ "${file}" notice)
  # Its sections, each "==> NAME" and the text up to the next.
  string(REGEX MATCHALL "\n==> [^\n]+\n" heads "${notice}")
  if(NOT heads)
    set(${out} "${file}: no copyright file in it (no line \"==> FILE\")" PARENT_SCOPE)
    return()
  endif()
  set(rest "${notice}")
  set(names "")
  set(at 0)
  foreach(head IN LISTS heads)
    string(FIND "${rest}" "${head}" start)
    string(LENGTH "${head}" length)
    math(EXPR start "${start} + ${length}")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    # Up to the next head, or the end.
    string(REGEX MATCH "\n==> [^\n]+\n" next "${rest}")
    if(next)
      string(FIND "${rest}" "${next}" end)
      string(SUBSTRING "${rest}" 0 ${end} text)
    else()
      set(text "${rest}")
    endif()
    string(REGEX REPLACE "^\n==> |\n$" "" name "${head}")
    if(at EQUAL 0)
      randblocks_referred(referred "${text}")
      set(copyrightfile "${name}")
    else()
      string(REPLACE "/usr/share/common-licenses/" "" short "${name}")
      randblocks_text_is(why "${short}" "${text}")
      if(why)
        set(${out} "${file}: ${why}" PARENT_SCOPE)
        return()
      endif()
      list(APPEND names "${short}")
    endif()
    math(EXPR at "${at} + 1")
  endforeach()
  list(SORT names)
  if(NOT names STREQUAL referred)
    set(${out} "${file}: it carries the licence texts (${names}), where ${copyrightfile} names (${referred})"
        PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED NOTICE)
  randblocks_notice_check("${NOTICE}" why)
  if(why)
    # Why, first and in one line, for checkrelease to say.
    message("${why}")
    message(FATAL_ERROR "not the notice of its copyright file")
  endif()
endif()
