# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# cmake -DBUILD=FOLDER -DTARGET=NAME -DLICENCE=SPDX -DPROGRAM=FILE -DOURS=FILES -DSOURCE=FOLDER
#       -DVERSION=VERSION -P notices.cmake:
# after the link, what is linked into the program (linkedread.cmake), and
# where each library linked into it and each compiler came from, and under
# which licence, for
# the notices that travel with the program and for its bill of materials.
# Writes:
#
#   FOLDER/notices/LICENSE.NAME  each library's notice: what it is, where it
#                                came from, and its copyright and licence
#                                texts as that source ships them
#   FOLDER/copyright             Debian's machine-readable copyright: ours,
#                                the program's with its libraries', and
#                                a paragraph per licence
#   FOLDER/linked.json           what linkedread.cmake read, each library
#                                and compiler with its licence, purl,
#                                supplier, copyright, origin and its
#                                notice's sum
#   FOLDER/licences              the program's licences, one SPDX term a
#                                line, ours first
#   FOLDER/bundled.cmake         for the packages: the licences as one SPDX
#                                expression, Debian's Built-Using and rpm's
#                                bundled() Provides
#
# A library comes from a Debian package (the package that owns the archive
# it was linked from) or from zig (the archives zig builds from its own
# source). What cannot be told is written into linked.json as an error,
# which the release then fails on in one line; a build for use here needs
# none of it.
cmake_minimum_required(VERSION 3.25)
include(${BUILD}/linked-facts.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/origins.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/linkedread.cmake)
file(REMOVE_RECURSE ${BUILD}/notices)
file(MAKE_DIRECTORY ${BUILD}/notices)

# The paragraph of our own licence: LICENSE's notice and its text as the
# body, Debian's way.
file(READ ${SOURCE}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" notice "${licence}")
set(holder "${CMAKE_MATCH_1}")
randblocks_licence_paragraph(ours "${licence}")
# The licences of the whole program, ours first, each term once; and what
# the packages say of the libraries in it: Debian's source packages of
# those from Debian, and each library as rpm names a bundled one.
string(JSON licences GET "${linked}" licence)
set(names "")
set(builtusing "")
set(bundled "")
set(holders "${holder}")
set(holdersfrom "")
set(debiannames Expat)
set(comment "")
foreach(kind IN ITEMS libraries compilers)
  string(JSON count LENGTH "${linked}" ${kind})
  if(count EQUAL 0)
    continue()
  endif()
  math(EXPR last "${count} - 1")
  foreach(at RANGE ${last})
    string(JSON origin GET "${linked}" ${kind} ${at})
    randblocks_origin(origin "${origin}" ${kind})
    string(JSON linked SET "${linked}" ${kind} ${at} "${origin}")
    if(kind STREQUAL "compilers" OR origin_error)
      continue()
    endif()
    # The version as its origin settled it: a release's, not a build's word.
    set(name ${origin_name})
    set(version ${origin_version})
    set(from ${origin_shown})
    list(APPEND names "${name} ${version}")
    # Libraries of one copyright file (libgcc, libssp) name its holders once.
    if(origin_lines AND NOT origin_notice IN_LIST holdersfrom)
      string(APPEND holders "\n${origin_lines}")
    endif()
    list(APPEND holdersfrom "${origin_notice}")
    string(REPLACE " AND " ";" terms "${origin_spdx}")
    list(APPEND licences ${terms})
    list(APPEND bundled "bundled(${name}) = ${version}")
    list(APPEND builtusing ${origin_builtusing})
    list(GET origin_row 1 debianname)
    string(REPLACE " and " ";" terms "${debianname}")
    list(APPEND debiannames ${terms})
    # What the library's licence asks of us beside its notice.
    set(duty "")
    if(name STREQUAL "glibc")
      file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/glibc.txt duty REGEX "^[^#]")
      list(JOIN duty " " duty)
      string(CONFIGURE "${duty}\n\n" duty @ONLY)
    endif()
    # The text of each licence SPDX has no name for, which the SPDX term names.
    string(REGEX MATCHALL "LicenseRef-[A-Za-z0-9.-]+" refs "${origin_spdx}")
    foreach(ref IN LISTS refs)
      file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/${ref}.txt reftext REGEX "^[^#]")
      list(JOIN reftext "\n" reftext)
      string(APPEND duty "${ref}, which SPDX has no name for, is this:\n\n${reftext}\n\n")
    endforeach()
    file(READ "${origin_notice}" text)
    string(CONCAT body "${name} ${version} is linked into randblocks statically.\n\n"
           "It came from ${origin_said}\nIts licence: ${origin_spdx}\n\n${duty}"
           "Its copyright and licence follow, as ${from} says them")
    # The files of Debian's common licences that it refers to, once each, as their own files.
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]" files "${text}")
    set(referred "")
    foreach(file IN LISTS files)
      if(EXISTS ${file})
        file(REAL_PATH ${file} file)
        list(APPEND referred ${file})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES referred)
    list(SORT referred)
    if(referred)
      string(APPEND body ", then the licence texts that it refers to")
    endif()
    string(APPEND body ".\n\n==> ${from}\n${text}")
    foreach(file IN LISTS referred)
      file(READ ${file} referredtext)
      string(APPEND body "\n==> ${file}\n${referredtext}")
    endforeach()
    file(WRITE ${BUILD}/notices/LICENSE.${name} "${body}")
    # Its bill of materials holds the notice by its sum.
    file(SHA256 ${BUILD}/notices/LICENSE.${name} sum)
    string(JSON linked SET "${linked}" libraries ${at} noticeSha256 "\"${sum}\"")
    # Debian systems have the licence texts themselves; the paragraph says
    # where the library came from and carries its copyright file.
    string(APPEND comment "Linked in statically: ${name} ${version}, from ${origin_said}\n\n${duty}"
           "The copyright file ${from}, as it is shipped:\n\n${text}\n\n")
  endforeach()
endforeach()
file(WRITE ${BUILD}/linked.json "${linked}\n")
list(REMOVE_DUPLICATES licences)
list(JOIN licences "\n" lines)
file(WRITE ${BUILD}/licences "${lines}\n")
list(REMOVE_DUPLICATES builtusing)
list(SORT builtusing)
list(JOIN builtusing ", " builtusing)
list(JOIN bundled ", " bundled)
list(JOIN licences " AND " expression)
file(WRITE ${BUILD}/bundled.cmake "# Made by release/bom/notices.cmake: what the packages say of the libraries linked in.\n"
           "set(randblocks_licence_expression \"${expression}\")\n"
           "set(randblocks_built_using \"${builtusing}\")\nset(randblocks_bundled \"${bundled}\")\n")

# Debian's copyright: ours for every file, then the program's own
# paragraph, which holds its libraries too: their copyright statements, the
# conjunction of all the licences in it, and their copyright files in its
# comment; then each of those licences once, on its own.
string(CONCAT copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: randblocks\n\nFiles: *\nCopyright: ${holder}\nLicense: Expat\n")
list(REMOVE_DUPLICATES debiannames)
if(names)
  randblocks_paragraph(holders "${holders}")
  list(JOIN debiannames " and " conjunction)
  list(JOIN names ", " names)
  string(PREPEND comment "usr/bin/randblocks is linked statically with ${names}: it holds their code, "
                         "under their licences beside ours.\n\n")
  randblocks_paragraph(comment "${comment}")
  string(APPEND copyright "\nFiles: usr/bin/randblocks\nCopyright:${holders}License: ${conjunction}\n"
                          "Comment:${comment}")
endif()
string(APPEND copyright "\nLicense: Expat\n${ours}")
foreach(debianname IN LISTS debiannames)
  if(debianname STREQUAL "Expat")
    continue()
  endif()
  # Where Debian's common licences hold its text, and that the copyright files
  # of the paragraph of usr/bin/randblocks hold its terms in full.
  set(text "")
  if(DEFINED "randblocks_common_${debianname}")
    string(CONCAT text "On Debian systems, the complete text of that licence is in "
                "/usr/share/common-licenses/${randblocks_common_${debianname}}. ")
  endif()
  string(APPEND text "The copyright files quoted in the Comment of the paragraph of usr/bin/randblocks above "
                     "give the terms of each library under this licence as that library states them.")
  randblocks_paragraph(text "${text}")
  string(APPEND copyright "\nLicense: ${debianname}\n${text}")
endforeach()
file(WRITE ${BUILD}/copyright "${copyright}")
