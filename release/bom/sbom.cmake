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

# entries JSON KEY OUT: the entries of a fragment's list, each a library or
# compiler, as NAME@VERSION.
function(entries json key out)
  string(JSON count LENGTH "${json}" ${key})
  set(found "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(at RANGE ${last})
      string(JSON name GET "${json}" ${key} ${at} name)
      string(JSON version GET "${json}" ${key} ${at} version)
      if(name STREQUAL "" OR version STREQUAL "")
        message(FATAL_ERROR "${file}: a ${key} entry has no name or no version: "
                            "\"${name}\" \"${version}\"; its figure could not be read from the build.")
      endif()
      list(APPEND found "${name}@${version}")
    endforeach()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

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
  entries("${json}" libraries found_libraries)
  entries("${json}" compilers found)
  if(NOT found)
    message(FATAL_ERROR "${file}: no compiler")
  endif()
  # A bill of materials says where each thing came from and its licence,
  # and the notices beside it are those of exactly the libraries linked in.
  if(ORIGINS)
    randblocks_origin_errors("${json}" errors)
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
    file(GLOB notices RELATIVE ${build}/notices ${build}/notices/*)
    set(expected "")
    foreach(entry IN LISTS found_libraries)
      string(REGEX MATCH "^([^@]*)@(.*)$" entry "${entry}")
      set(name "${CMAKE_MATCH_1}")
      set(version "${CMAKE_MATCH_2}")
      list(APPEND expected LICENSE.${name})
      if(NOT EXISTS ${build}/notices/LICENSE.${name})
        message(FATAL_ERROR "${build}/notices lacks the notice of ${name}, which is linked in")
      endif()
      file(STRINGS ${build}/notices/LICENSE.${name} first LIMIT_COUNT 1)
      if(NOT first STREQUAL "${name} ${version} is linked into randblocks statically.")
        message(FATAL_ERROR "${build}/notices/LICENSE.${name} is not the notice of "
                            "${name} ${version}: it begins \"${first}\"")
      endif()
      randblocks_notice_check(${build}/notices/LICENSE.${name} why)
      if(why)
        message(FATAL_ERROR "${why}")
      endif()
    endforeach()
    # The copyright carries our own licence whole, beside theirs.
    if(NOT LICENSE)
      message(FATAL_ERROR "sbom.cmake: -DLICENSE names no licence to hold the copyright to")
    endif()
    file(READ ${LICENSE} licencetext)
    randblocks_licence_paragraph(ours "${licencetext}")
    file(READ ${build}/copyright copyright)
    string(FIND "${copyright}" "License: Expat\n${ours}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${build}/copyright does not carry the terms of ${LICENSE}")
    endif()
    list(SORT notices)
    list(SORT expected)
    if(NOT notices STREQUAL expected)
      message(FATAL_ERROR "${build}/notices holds ${notices}, not the notices of what is linked in: ${expected}")
    endif()
  endif()
endforeach()
