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
# name, as licencetexts.txt says it begins; and the names that Debian links
# to another.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/licencetexts.txt rows REGEX "^[^#]")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^([^|]*)\\|(.*)$" row "${row}")
  set(randblocks_licence_text_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
set(randblocks_licence_link_GPL GPL-3)
set(randblocks_licence_link_LGPL LGPL-3)
set(randblocks_licence_link_GFDL GFDL-1.3)

# randblocks_referred(OUT TEXT): the common licences TEXT names by their
# path, each by the name of the file that holds its text, sorted, once each.
function(randblocks_referred out text)
  string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]" paths "${text}")
  set(names "")
  foreach(path IN LISTS paths)
    string(REPLACE "/usr/share/common-licenses/" "" name "${path}")
    if(DEFINED randblocks_licence_link_${name})
      set(name ${randblocks_licence_link_${name}})
    endif()
    list(APPEND names "${name}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# randblocks_text_is(OUT NAME TEXT): empty if TEXT is the licence NAME's, as
# its first two lines that are not blank say; else why not.
function(randblocks_text_is out name text)
  string(SUBSTRING "${text}" 0 1000 text)
  string(REGEX MATCHALL "[^\n]*[^ \t\n][^\n]*" lines "${text}")
  list(LENGTH lines count)
  set(why "")
  if(count LESS 2)
    set(why "${name}: its text is not two lines long")
  elseif(NOT DEFINED randblocks_licence_text_${name})
    set(why "no text of ${name} is known here (releasecheck/licencetexts.txt)")
  else()
    list(GET lines 0 first)
    list(GET lines 1 second)
    string(STRIP "${first}" first)
    string(STRIP "${second}" second)
    if(NOT "${first}|${second}" STREQUAL "${randblocks_licence_text_${name}}")
      string(REPLACE "|" "\", \"" expected "${randblocks_licence_text_${name}}")
      set(why "the text under ${name} begins \"${first}\", \"${second}\", not \"${expected}\"")
    endif()
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

# randblocks_notice_check(FILE OUT): empty if the notice FILE carries the
# licence texts its copyright file names, each of its own name; else why not.
function(randblocks_notice_check file out)
  set(${out} "" PARENT_SCOPE)
  file(READ "${file}" rest)
  # Its sections, each "==> NAME" and the text up to the next.
  string(REGEX MATCHALL "\n==> [^\n]+\n" heads "${rest}")
  if(NOT heads)
    set(${out} "${file}: no copyright file in it (no line \"==> FILE\")" PARENT_SCOPE)
    return()
  endif()
  set(names "")
  set(copyrightfile "")
  foreach(head IN LISTS heads)
    string(FIND "${rest}" "${head}" start)
    string(LENGTH "${head}" length)
    math(EXPR start "${start} + ${length}")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    # Up to the next head, or the end.
    set(end -1)
    string(REGEX MATCH "\n==> [^\n]+\n" next "${rest}")
    if(next)
      string(FIND "${rest}" "${next}" end)
    endif()
    string(SUBSTRING "${rest}" 0 ${end} text)
    string(REGEX REPLACE "^\n==> |\n$" "" name "${head}")
    if(NOT copyrightfile)
      randblocks_referred(referred "${text}")
      set(copyrightfile "${name}")
      continue()
    endif()
    string(REPLACE "/usr/share/common-licenses/" "" short "${name}")
    randblocks_text_is(why "${short}" "${text}")
    if(why)
      set(${out} "${file}: ${why}" PARENT_SCOPE)
      return()
    endif()
    list(APPEND names "${short}")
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
