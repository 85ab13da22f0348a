# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# cmake -DLINKED=FILES -P sbom.cmake: fails unless each linked.json of
# FILES (linkedread.cmake wrote them, one per program's build) names every
# library in its program and every version it gives; the LinkedLibrariesNamed
# test of each build runs it so.
#
# cmake -DLINKED=FILES -DNAME=NAME -DPROGRAM=FILE -DVERSION=VERSION
#       -DTARBALL=FILE -DOUT=FILE -P sbom.cmake:
# with that check, writes OUT, the CycloneDX 1.6 bill of materials of the
# program FILE, released as NAME: randblocks at VERSION, its licence and the
# source tarball's SHA-256; each library linked into it statically (the
# union of FILES, for a program that holds the programs of several builds)
# and the compilers that built it. It says nothing of this machine: its
# time is SOURCE_DATE_EPOCH's (string(TIMESTAMP) reads it), it has no
# serial number, and its lists are sorted, so that it comes out the same
# from any folder.
cmake_minimum_required(VERSION 3.25)

# The NAME=VERSION pairs of a fragment's list, each a library or compiler.
function(pairs json key out)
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
      list(APPEND found "${name}=${version}")
    endforeach()
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(libraries "")
set(compilers "")
foreach(file IN LISTS LINKED)
  file(READ ${file} json)
  string(JSON account GET "${json}" account)
  string(JSON unnamed GET "${json}" unnamed)
  string(JSON licence GET "${json}" licence)
  if(account STREQUAL "")
    message(FATAL_ERROR "${file}: this linker wrote no map, so nothing says what is linked in.")
  elseif(NOT unnamed STREQUAL "[]")
    message(FATAL_ERROR "${file}: no rule of cmake/linked.cmake names these archives linked in: ${unnamed}")
  elseif(licence STREQUAL "")
    message(FATAL_ERROR "${file}: no licence")
  endif()
  pairs("${json}" libraries found)
  list(APPEND libraries ${found})
  pairs("${json}" compilers found)
  if(NOT found)
    message(FATAL_ERROR "${file}: no compiler")
  endif()
  list(APPEND compilers ${found})
endforeach()
if(NOT OUT)
  return()
endif()
list(REMOVE_DUPLICATES libraries)
list(SORT libraries)
list(REMOVE_DUPLICATES compilers)
list(SORT compilers)

# components JSON KEY... PAIRS: the pairs as components of the given type
# at that place in JSON, each its own bom-ref, NAME@VERSION.
function(components json type description)
  set(list "[]")
  set(at 0)
  foreach(pair IN LISTS ARGN)
    string(REGEX MATCH "^([^=]*)=(.*)$" pair "${pair}")
    set(component "{}")
    string(JSON component SET "${component}" type "\"${type}\"")
    string(JSON component SET "${component}" bom-ref "\"${CMAKE_MATCH_1}@${CMAKE_MATCH_2}\"")
    string(JSON component SET "${component}" name "\"${CMAKE_MATCH_1}\"")
    string(JSON component SET "${component}" version "\"${CMAKE_MATCH_2}\"")
    string(JSON component SET "${component}" description "\"${description}\"")
    string(JSON list SET "${list}" ${at} "${component}")
    math(EXPR at "${at} + 1")
  endforeach()
  set(${json} "${list}" PARENT_SCOPE)
endfunction()

file(SHA256 ${TARBALL} tarballsum)
file(SHA256 ${PROGRAM} programsum)
cmake_path(GET TARBALL FILENAME tarballname)
cmake_path(GET PROGRAM FILENAME programname)
string(TIMESTAMP time "%Y-%m-%dT%H:%M:%SZ" UTC)

set(program "{}")
string(JSON program SET "${program}" type "\"application\"")
string(JSON program SET "${program}" bom-ref "\"randblocks@${VERSION}\"")
string(JSON program SET "${program}" name "\"randblocks\"")
string(JSON program SET "${program}" version "\"${VERSION}\"")
string(JSON program SET "${program}" description "\"${programname} of ${NAME}\"")
string(JSON program SET "${program}" licenses "[{\"license\": {\"id\": \"${licence}\"}}]")
string(JSON program SET "${program}" hashes "[{\"alg\": \"SHA-256\", \"content\": \"${programsum}\"}]")
string(JSON program SET "${program}" externalReferences
       "[{\"type\": \"source-distribution\", \"url\": \"${tarballname}\", \"hashes\": [{\"alg\": \"SHA-256\", \"content\": \"${tarballsum}\"}]}]")

components(linked library "linked into ${programname} statically" ${libraries})
components(built application "built ${programname}" ${compilers})
set(needs "[]")
string(JSON count LENGTH "${linked}")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(at RANGE ${last})
    string(JSON ref GET "${linked}" ${at} bom-ref)
    string(JSON needs SET "${needs}" ${at} "\"${ref}\"")
  endforeach()
endif()

set(bom "{}")
string(JSON bom SET "${bom}" bomFormat "\"CycloneDX\"")
string(JSON bom SET "${bom}" specVersion "\"1.6\"")
string(JSON bom SET "${bom}" version 1)
string(JSON bom SET "${bom}" metadata "{}")
string(JSON bom SET "${bom}" metadata timestamp "\"${time}\"")
string(JSON bom SET "${bom}" metadata component "${program}")
string(JSON bom SET "${bom}" components "${linked}")
string(JSON bom SET "${bom}" dependencies "[{\"ref\": \"randblocks@${VERSION}\", \"dependsOn\": ${needs}}]")
string(JSON bom SET "${bom}" formulation "[{\"bom-ref\": \"build\", \"components\": ${built}}]")
file(WRITE ${OUT} "${bom}\n")
