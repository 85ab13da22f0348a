# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Which libraries the program holds, from the linker's map or, for zig, from
# its symbols (linked.cmake says which, in FOLDER/linked-facts.cmake): the
# JSON linked, with the compilers and those libraries, each with its
# version, for notices.cmake, which includes this. An archive in the program
# that no rule names is written under "unnamed". OURS are the program's own
# objects and library, which are no library of anyone else's.

file(REAL_PATH ${BUILD} build)
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" build "${build}")

# defined(OUT FILE...): the symbols the files define, as a list.
function(defined out)
  execute_process(COMMAND ${nm} --defined-only -j ${ARGN} OUTPUT_VARIABLE symbols
                  ERROR_VARIABLE said RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${nm} could not read ${ARGN}:\n${said}")
  endif()
  string(REGEX MATCHALL "[^\n]+" symbols "${symbols}")
  set(${out} "${symbols}" PARENT_SCOPE)
endfunction()

# claim PAIR ARCHIVE: ARCHIVE is of the library NAME=VERSION; and where the
# map names them, the members of it the program holds, as ARCHIVE(MEMBER)
# by the archive's own name.
macro(claim pair archive)
  list(APPEND named "${pair}")
  string(MAKE_C_IDENTIFIER "${pair}" key)
  list(APPEND archives_${key} "${archive}")
  string(MAKE_C_IDENTIFIER "${archive}" held)
  list(APPEND members_${key} ${held_${held}})
endmacro()

set(named "")
set(unnamed "")
if(account STREQUAL "map")
  # Each member the linker took is named as ARCHIVE(MEMBER).
  file(STRINGS ${BUILD}/randblocks.map members REGEX "\\.a\\(")
  string(REGEX MATCHALL "[^][; \t()]+\\.a\\([^()]+\\)" members "${members}")
  list(REMOVE_DUPLICATES members)
  set(archives "")
  foreach(member IN LISTS members)
    string(REGEX MATCH "^(.*)\\(([^()]+)\\)$" member "${member}")
    file(REAL_PATH ${CMAKE_MATCH_1} archive BASE_DIRECTORY ${BUILD})
    get_filename_component(base "${archive}" NAME)
    string(MAKE_C_IDENTIFIER "${archive}" held)
    list(APPEND held_${held} "${base}(${CMAKE_MATCH_2})")
    list(APPEND archives ${archive})
  endforeach()
  list(REMOVE_DUPLICATES archives)
  # Ours are the build's own: its library, and the archive of the program's
  # objects that CMake links a Windows program from.
  list(FILTER archives EXCLUDE REGEX "^${build}/")
  # Each archive is named by the first rule whose pattern it matches.
  foreach(archive IN LISTS archives)
    set(pair "")
    foreach(library IN LISTS libraries)
      string(REGEX MATCH "^([^=]*=[^=]*)=(.*)$" library "${library}")
      set(pair "${CMAKE_MATCH_1}")
      if(archive MATCHES "${CMAKE_MATCH_2}")
        break()
      endif()
      set(pair "")
    endforeach()
    if(pair)
      claim("${pair}" "${archive}")
    else()
      list(APPEND unnamed "${archive}")
    endif()
  endforeach()
elseif(account STREQUAL "symbols")
  if(NOT nm)
    message(FATAL_ERROR "llvm-nm, which reads what zig linked, is missing (Debian: apt install llvm).")
  endif()
  defined(left ${PROGRAM})
  defined(ours ${OURS})
  list(REMOVE_ITEM left ${ours})
  # In the order of the link line, each archive claims what it defines.
  foreach(library IN LISTS libraries)
    string(REGEX MATCH "^([^=]*=[^=]*)=(.*)$" library "${library}")
    set(pair "${CMAKE_MATCH_1}")
    set(archive "${CMAKE_MATCH_2}")
    defined(theirs ${archive})
    set(unclaimed "${left}")
    list(REMOVE_ITEM unclaimed ${theirs})
    if(NOT unclaimed STREQUAL left)
      claim("${pair}" "${archive}")
    endif()
    set(left "${unclaimed}")
  endforeach()
endif()
list(REMOVE_DUPLICATES named)
list(SORT named)

# entries(OUT PAIR...): the NAME=VERSION items as JSON objects, each with
# the archives it was linked from, where there are any (notices.cmake finds
# where each came from by them), and the members of them the map names.
function(entries out)
  set(json "")
  foreach(pair IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "${pair}" key)
    string(REGEX MATCH "^([^=]*)=(.*)$" pair "${pair}")
    set(archives "")
    if(DEFINED archives_${key})
      list(JOIN archives_${key} "\", \"" archives)
      set(archives ", \"archives\": [\"${archives}\"]")
    endif()
    if(members_${key})
      list(SORT members_${key})
      list(JOIN members_${key} "\", \"" members)
      string(APPEND archives ", \"members\": [\"${members}\"]")
    endif()
    list(APPEND json "{\"name\": \"${CMAKE_MATCH_1}\", \"version\": \"${CMAKE_MATCH_2}\"${archives}}")
  endforeach()
  list(JOIN json ", " json)
  set(${out} "[${json}]" PARENT_SCOPE)
endfunction()
entries(compilers ${compilers})
entries(named ${named})
list(JOIN unnamed "\", \"" unnamed)
if(unnamed)
  set(unnamed "\"${unnamed}\"")
endif()
string(JSON linked GET "{\"linked\": {\"target\": \"${TARGET}\", \"licence\": \"${LICENCE}\",
       \"account\": \"${account}\", \"compilers\": ${compilers}, \"libraries\": ${named}, \"unnamed\": [${unnamed}]}}"
       linked)
