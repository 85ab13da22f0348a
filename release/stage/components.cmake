# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# randblocks_components(BUILD KIND OUT): the components that a kind of
# release packs, as BUILD's kinds file names them (one kind a line, its
# components after it, written from installrules.cmake); KIND * gives every
# component that any kind packs. A kind the file does not name is an error,
# as its release would pack nothing. The build's reader of that file; the
# release's scripts read it by components() in release/kinds.
cmake_policy(VERSION 3.25)

function(randblocks_components build kind out)
  file(STRINGS ${build}/kinds lines)
  set(components "")
  foreach(line IN LISTS lines)
    string(REPLACE " " ";" line "${line}")
    list(POP_FRONT line name)
    if(kind STREQUAL "*" OR name STREQUAL kind)
      list(APPEND components ${line})
    endif()
  endforeach()
  if(NOT components)
    message(FATAL_ERROR "${build} packs nothing of kind ${kind}.")
  endif()
  list(REMOVE_DUPLICATES components)
  set(${out} "${components}" PARENT_SCOPE)
endfunction()
