# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Reading targets.txt, the one record of every target, and its one reader:
# the toolchain that builds a target, the build that checks what it made
# and the release read it here, and the shell through targets/record, which
# runs this file as a script. Its columns are named once, in its header
# line ("# name ..."), and read by those names, so that a column added
# anywhere but last breaks no reader; the last column takes the rest of the
# row. Every row is held to the header, so that a row short of a column
# stops its reader rather than being read shifted.
#
#   cmake -DCOLUMNS="COLUMN..." -P targets.cmake
#       every row, one a line, the named columns in the order asked,
#       separated by tabs, the last column's words joined by spaces: one
#       status message on standard output, behind CMake's "-- " (a script
#       writes there by message(STATUS) alone, unless it starts a process)
cmake_policy(VERSION 3.25)

# Reads the record at path and sets, in the caller's scope, record_file to
# that path, record_columns to the header's names, record_rows to the rows'
# line numbers, and for the row at line N, record_N to its fields (the last
# column's words as one, joined by spaces). A macro, so that its caller gets
# them all.
macro(randblocks_record_read path)
  set(record_file ${path})
  file(STRINGS ${record_file} record_lines)
  set(record_columns "")
  set(record_rows "")
  set(record_at 0)
  foreach(record_line IN LISTS record_lines)
    math(EXPR record_at "${record_at} + 1")
    string(STRIP "${record_line}" record_line)
    if(record_line MATCHES "^# name[ \t]" AND NOT record_columns)
      string(REGEX REPLACE "^#[ \t]+" "" record_line "${record_line}")
      string(REGEX REPLACE "[ \t]+" ";" record_columns "${record_line}")
      list(LENGTH record_columns record_width)
      math(EXPR record_last "${record_width} - 1")
      continue()
    elseif(record_line MATCHES "^#" OR record_line STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" record_fields "${record_line}")
    list(GET record_fields 0 record_name)
    if(NOT record_columns)
      message(FATAL_ERROR "${record_file}:${record_at}: the row ${record_name} comes before "
                          "the header line (# name ...) that names the columns.")
    endif()
    list(LENGTH record_fields record_count)
    if(record_count LESS record_width)
      list(GET record_columns ${record_count} record_lacks)
      message(FATAL_ERROR "${record_file}:${record_at}: the row ${record_name} lacks its column "
                          "${record_lacks}: it has ${record_count} fields, and the header line "
                          "names ${record_width} columns.")
    endif()
    list(SUBLIST record_fields ${record_last} -1 record_rest)
    list(SUBLIST record_fields 0 ${record_last} record_fields)
    list(JOIN record_rest " " record_rest)
    list(APPEND record_fields "${record_rest}")
    list(APPEND record_rows ${record_at})
    set(record_${record_at} "${record_fields}")
  endforeach()
  if(NOT record_columns)
    message(FATAL_ERROR "${record_file} has no header line (# name ...) to name its columns.")
  endif()
endmacro()

# Sets randblocks_<column> for the target name, in the caller's scope; the
# last column's words as a list, where "-" means nothing.
function(randblocks_target name)
  randblocks_record_read(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/targets.txt)
  set(known "")
  foreach(row IN LISTS record_rows)
    list(GET record_${row} 0 first)
    if(first STREQUAL name)
      foreach(column value IN ZIP_LISTS record_columns record_${row})
        set(randblocks_${column} "${value}" PARENT_SCOPE)
      endforeach()
      list(GET record_${row} -1 value)
      string(REPLACE " " ";" value "${value}")
      list(REMOVE_ITEM value -)
      list(GET record_columns -1 column)
      set(randblocks_${column} "${value}" PARENT_SCOPE)
      return()
    endif()
    list(APPEND known ${first})
  endforeach()
  list(JOIN known ", " known)
  message(FATAL_ERROR "No target named \"${name}\" in ${record_file}; it knows ${known}.")
endfunction()

# Writes every row's columns named in the list columns to standard output,
# as the script does (above).
function(randblocks_record_print columns)
  randblocks_record_read(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/targets.txt)
  if(NOT columns)
    message(FATAL_ERROR "Name the columns of ${record_file} to read.")
  endif()
  set(at "")
  foreach(column IN LISTS columns)
    list(FIND record_columns ${column} index)
    if(index LESS 0)
      list(JOIN record_columns " " names)
      message(FATAL_ERROR "${record_file} has no column ${column}: its header line names ${names}.")
    endif()
    list(APPEND at ${index})
  endforeach()
  set(text "")
  foreach(row IN LISTS record_rows)
    set(line "")
    foreach(index IN LISTS at)
      list(GET record_${row} ${index} value)
      list(APPEND line "${value}")
    endforeach()
    list(JOIN line "\t" line)
    list(APPEND text "${line}")
  endforeach()
  if(text)
    list(JOIN text "\n" text)
    message(STATUS "${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  string(REGEX REPLACE "[ \t]+" ";" columns "${COLUMNS}")
  randblocks_record_print("${columns}")
endif()
