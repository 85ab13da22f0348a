# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# cmake -DSOURCE=TREE -DWORK=FOLDER -P record_test.cmake: the record's reader,
# copied from TREE into FOLDER with a record of its own, read each way there
# is: by targets/record, as the shell runs it (also where PATH is unset,
# as a test's empty environment has it); by targets.cmake run as a
# script, as targets/record runs it; and by randblocks_target, as the build
# does. Each record below must read as it says, or fail so that its error
# names the row, its line and the column, and never be read shifted.
cmake_minimum_required(VERSION 3.25)

# Each case: what the record has, the record itself, the columns asked of
# the script (- for none), the target asked of randblocks_target (- for
# none), and the words its error must hold, its whitespace taken as one
# space, as CMake rewraps an error (and no ;, which would end a field); or
# for a record that reads, what the script prints and then what
# randblocks_target sets, whole (^...$).
set(header "# name        system  released\n")
set(good "good-linux   Linux   tar.gz deb\n")
set(cases
    "rows as the header names them|${header}${good}|released name|good-linux|^tar.gz deb\tgood-linux$|^system=Linux released=tar.gz,deb$"
    "a row that lacks its last column|${header}${good}short-linux  Linux\n|name system|good-linux|targets.txt:3: the row short-linux lacks its column released:"
    "a column the header lacks|${header}${good}|name arch|-|targets.txt has no column arch:"
    "a row before the header|${good}${header}|name|good-linux|targets.txt:1: the row good-linux comes before the header line"
    "no header|# a comment, and no row\n|name|good-linux|targets.txt has no header line"
    "a target it does not know|${header}${good}|-|nosuch|No target named \"nosuch\" in [^ ]*targets.txt. it knows good-linux\\. ")

set(tree ${WORK}/tree)
file(REMOVE_RECURSE ${tree})
file(COPY ${SOURCE}/targets/record ${SOURCE}/targets/targets.cmake DESTINATION ${tree}/targets)
file(COPY ${SOURCE}/release/failed DESTINATION ${tree}/release)
file(WRITE ${WORK}/target.cmake "include(${tree}/targets/targets.cmake)
randblocks_target(\${NAME})
list(JOIN randblocks_released , released)
message(STATUS \"system=\${randblocks_system} released=\${released}\")\n")

set(failed "")
# check(CASE HOW FAILS WANT COMMAND...): one reading's result held to the case; FAILS is the status it fails
# with (the shell's readers tell its failure by 2).
function(check case how fails want)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  string(STRIP "${said}" said)
  string(REGEX REPLACE "^-- " "" said "${said}")
  set(wantstatus ${fails})
  if(want MATCHES "^\\^")
    set(wantstatus 0)
  endif()
  if(status STREQUAL wantstatus AND said MATCHES "${want}")
    message(STATUS "${case}, by ${how}: as it must, status ${status}: ${said}")
  else()
    message(STATUS "${case}, by ${how}: status ${status}, not ${wantstatus} with \"${want}\": ${said}")
    set(failed "${failed}${case} (${how}); " PARENT_SCOPE)
  endif()
endfunction()

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(POP_FRONT case name record columns target listed)
  list(POP_FRONT case given)
  if(NOT given)
    set(given "${listed}")
  endif()
  file(WRITE ${tree}/targets/targets.txt "${record}")
  if(NOT columns STREQUAL "-")
    string(REPLACE " " ";" asked "${columns}")
    check("${name}" targets/record 2 "${listed}" ${tree}/targets/record ${asked})
    # As a program run with an empty environment calls it, through targets/run.
    check("${name}" "targets/record where PATH is unset" 2 "${listed}"
          ${CMAKE_COMMAND} -E env --unset=PATH ${tree}/targets/record ${asked})
    check("${name}" "targets.cmake as a script" 1 "${listed}"
          ${CMAKE_COMMAND} -DCOLUMNS=${columns} -P ${tree}/targets/targets.cmake)
  endif()
  if(NOT target STREQUAL "-")
    check("${name}" randblocks_target 1 "${given}" ${CMAKE_COMMAND} -DNAME=${target} -P ${WORK}/target.cmake)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "The record's reader read wrongly: ${failed}")
endif()
