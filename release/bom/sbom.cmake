# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# cmake -DLINKED=FILES [-DORIGINS=ON -DLICENSE=FILE [-DRELEASE=ON]] -P sbom.cmake:
# fails unless each linked.json of FILES (linkedread.cmake wrote them, one
# per program's build) names every library in its program and every
# version it gives; with ORIGINS, unless each also says where each library
# and compiler came from and its licence, its build's notices are those of
# exactly the libraries linked in, each with the licence texts its
# copyright file names (notice.cmake), and its copyright carries LICENSE's
# terms (where dpkg is missing, it says it skipped that, but for a
# RELEASE). The LinkedLibrariesNamed and LinkedLibrariesHaveNotices tests
# run it so; release/make runs it with RELEASE before release/bom/write
# writes a program's bill of materials from the same FILES.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/origins.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../releasecheck/notice.cmake)

foreach(file IN LISTS LINKED)
  file(READ ${file} json)
  string(JSON account GET "${json}" account)
  string(JSON unnamed GET "${json}" unnamed)
  string(JSON licence GET "${json}" licence)
  if(account STREQUAL "")
    message(FATAL_ERROR "${file}: this linker wrote no map, so nothing says what is linked in.")
  elseif(NOT unnamed STREQUAL "[]")
    message(FATAL_ERROR "${file}: no rule of release/bom/linked.cmake names these archives linked in: ${unnamed}")
  elseif(licence STREQUAL "")
    message(FATAL_ERROR "${file}: no licence")
  endif()
  # Each library and compiler as NAME@VERSION, its figures read from the build.
  foreach(kind IN ITEMS libraries compilers)
    set(${kind} "")
    string(JSON count LENGTH "${json}" ${kind})
    foreach(at RANGE ${count})
      if(at EQUAL count)
        break()
      endif()
      string(JSON name GET "${json}" ${kind} ${at} name)
      string(JSON version GET "${json}" ${kind} ${at} version)
      if(name STREQUAL "" OR version STREQUAL "")
        message(FATAL_ERROR "${file}: a ${kind} entry has no name or no version: "
                            "\"${name}\" \"${version}\"; its figure could not be read from the build.")
      endif()
      list(APPEND ${kind} "${name}@${version}")
    endforeach()
  endforeach()
  if(NOT compilers)
    message(FATAL_ERROR "${file}: no compiler")
  endif()
  # A bill of materials says where each thing came from and its licence,
  # and the notices beside it are those of exactly the libraries linked in.
  if(NOT ORIGINS)
    continue()
  endif()
  if(RELEASE)
    randblocks_origin_errors("${json}" errors unsummed)
  else()
    randblocks_origin_errors("${json}" errors)
  endif()
  find_program(dpkgquery dpkg-query)
  if(errors AND NOT RELEASE AND NOT dpkgquery)
    message("skipped: without dpkg, nothing here says where a library came from: ${errors}")
    return()
  elseif(errors)
    list(GET errors 0 error)
    message(FATAL_ERROR "${file}: ${error}")
  endif()
  file(REAL_PATH ${file} build)
  cmake_path(GET build PARENT_PATH build)
  set(expected "")
  foreach(entry IN LISTS libraries)
    string(REGEX MATCH "^([^@]*)@(.*)$" entry "${entry}")
    set(notice ${build}/notices/LICENSE.${CMAKE_MATCH_1})
    set(first "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} is linked into randblocks statically.")
    list(APPEND expected LICENSE.${CMAKE_MATCH_1})
    if(NOT EXISTS ${notice})
      message(FATAL_ERROR "${build}/notices lacks the notice of ${CMAKE_MATCH_1}, which is linked in")
    endif()
    file(STRINGS ${notice} said LIMIT_COUNT 1)
    if(NOT said STREQUAL first)
      string(REGEX REPLACE " is linked.*" "" first "${first}")
      message(FATAL_ERROR "${notice} is not the notice of ${first}: it begins \"${said}\"")
    endif()
    randblocks_notice_check(${notice} why)
    if(why)
      message(FATAL_ERROR "${why}")
    endif()
  endforeach()
  # The copyright carries our own licence whole, beside theirs.
  file(READ ${LICENSE} licencetext)
  randblocks_licence_paragraph(ours "${licencetext}")
  file(READ ${build}/copyright copyright)
  string(FIND "${copyright}" "License: Expat\n${ours}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${build}/copyright does not carry the terms of ${LICENSE}")
  endif()
  file(GLOB notices RELATIVE ${build}/notices ${build}/notices/*)
  list(SORT notices)
  list(SORT expected)
  if(NOT notices STREQUAL expected)
    message(FATAL_ERROR "${build}/notices holds ${notices}, not the notices of what is linked in: ${expected}")
  endif()
endforeach()
