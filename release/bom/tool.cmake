# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# cmake -DNAME=NAME -DTOOL=FILE -DROLE=WORDS -DOUT=FILE -P tool.cmake:
# writes OUT, a part of a program's bill of materials as a linked.json is,
# that names no library and one tool: FILE, of a Debian package, as NAME, at
# the version it says of itself, with its origin and ROLE, what it did.
# For a tool that made the program after its build, as llvm-lipo joins the
# universal one. Fails where its origin cannot be told.
cmake_minimum_required(VERSION 3.25)
set(account tool)
set(compilerpath "")
set(ziglib "")
set(toolpaths "${NAME}=${TOOL}")
set(summed ON)
include(${CMAKE_CURRENT_LIST_DIR}/origins.cmake)
execute_process(COMMAND ${TOOL} --version OUTPUT_VARIABLE said COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "[0-9]+\\.[0-9]+(\\.[0-9]+)?" version "${said}")
randblocks_origin(entry "{\"name\": \"${NAME}\", \"version\": \"${version}\"}" compilers)
if(origin_error)
  message(FATAL_ERROR "${origin_error}")
endif()
string(JSON entry SET "${entry}" description "\"${ROLE}\"")
file(WRITE ${OUT} "{\"libraries\": [], \"compilers\": [${entry}]}\n")
