# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Reading targets.txt, the one record of every target: for the toolchain
# that builds it, the build that checks what it made, and the release. Its
# columns are named once, in its header line ("# name ..."), and read by
# those names, so that a column added anywhere breaks no reader; the last
# column takes the rest of the row, and its "-" means nothing.

# Sets randblocks_<column> for the target name, in the caller's scope.
function(randblocks_target name)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/targets.txt lines)
  set(columns "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^# name[ \t]" AND NOT columns)
      string(REGEX REPLACE "^#[ \t]+" "" line "${line}")
      string(REGEX REPLACE "[ \t]+" ";" columns "${line}")
      continue()
    elseif(line MATCHES "^#" OR line MATCHES "^[ \t]*$")
      continue()
    elseif(NOT columns)
      message(FATAL_ERROR "targets.txt has a row before its header line (# name ...).")
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(GET fields 0 first)
    if(first STREQUAL name)
      list(POP_BACK columns last)
      foreach(column IN LISTS columns)
        list(POP_FRONT fields value)
        set(randblocks_${column} "${value}" PARENT_SCOPE)
      endforeach()
      list(REMOVE_ITEM fields -)
      set(randblocks_${last} "${fields}" PARENT_SCOPE)
      return()
    endif()
    list(APPEND known ${first})
  endforeach()
  list(JOIN known ", " known)
  message(FATAL_ERROR "No target named \"${name}\" in targets.txt; it knows ${known}.")
endfunction()
