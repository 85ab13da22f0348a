# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# cmake -DTARGET=NAME -DOUT=FILE -P rules.cmake: what each kind of release
# of the target NAME of targets.txt holds, written to FILE one file a line:
#
#   KIND COMPONENT PATH FROM
#
# PATH as installed below the prefix; FROM the file of the source tree it is
# a copy of, "program" for the program, "built" for a file the build
# makes (the Debian copyright and changelog), or "notices" for the notice
# of each library linked in, DEST/LICENSE.NAME for each that the program's
# bill of materials names. It runs the install rules and kinds of
# release/stage/installrules.cmake, as the target's build has them, with an
# install() of its own that notes what it would install; so a release can
# be held to its rules with no build tree, and a rule this cannot read
# stops it rather than going unchecked.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../targets/targets.cmake)
randblocks_target(${TARGET})
# What the rules ask of the build: its name, where its made files are, and
# how its program is linked and named, as the target's row says.
set(PROJECT_NAME randblocks)
set(PROJECT_BINARY_DIR <built>)
string(COMPARE EQUAL "${randblocks_linked}" static RANDBLOCKS_STATIC)
set(program randblocks)
if(randblocks_system STREQUAL Windows)
  set(program randblocks.exe)
endif()
# GNUInstallDirs asks for these to pick a library folder, which the rules
# do not use.
set(CMAKE_SYSTEM_NAME ${randblocks_system})
set(CMAKE_SIZEOF_VOID_P 8)

function(install how)
  list(JOIN ARGV " " rule)
  cmake_parse_arguments(PARSE_ARGV 1 rule "RUNTIME;EXCLUDE_FROM_ALL" "DESTINATION;COMPONENT;RENAME" "")
  if(NOT rule_DESTINATION OR NOT rule_COMPONENT OR rule_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "rules.cmake: install(${rule}) names no destination or component")
  endif()
  set(files "")
  if(how STREQUAL TARGETS AND rule_RUNTIME AND rule_UNPARSED_ARGUMENTS STREQUAL randblocks)
    list(APPEND files "${rule_DESTINATION}/${program} program")
  elseif(how STREQUAL DIRECTORY AND rule_UNPARSED_ARGUMENTS STREQUAL "<built>/notices/")
    # Which notices there are follows from what is linked in, which the
    # program's bill of materials says: "notices" stands for them.
    list(APPEND files "${rule_DESTINATION}/LICENSE.* notices")
  elseif(how STREQUAL FILES)
    foreach(file IN LISTS rule_UNPARSED_ARGUMENTS)
      get_filename_component(name "${file}" NAME)
      if(rule_RENAME)
        set(name ${rule_RENAME})
      endif()
      if(file MATCHES "^<built>/")
        list(APPEND files "${rule_DESTINATION}/${name} built")
      elseif(NOT IS_ABSOLUTE "${file}")
        list(APPEND files "${rule_DESTINATION}/${name} ${file}")
      else()
        message(FATAL_ERROR "rules.cmake: install(${rule}): ${file} is neither the source's nor the build's")
      endif()
    endforeach()
  else()
    message(FATAL_ERROR "rules.cmake cannot read install(${rule})")
  endif()
  set_property(GLOBAL APPEND PROPERTY randblocks_${rule_COMPONENT} ${files})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../release/stage/installrules.cmake)
set(lines "")
foreach(kind IN LISTS randblocks_kinds)
  string(REPLACE " " ";" components "${kind}")
  list(POP_FRONT components kind)
  foreach(component IN LISTS components)
    get_property(files GLOBAL PROPERTY randblocks_${component})
    foreach(file IN LISTS files)
      string(APPEND lines "${kind} ${component} ${file}\n")
    endforeach()
  endforeach()
endforeach()
file(WRITE ${OUT} "${lines}")
