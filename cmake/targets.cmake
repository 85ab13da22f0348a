# Reading targets.txt, the one record of every target: for the toolchain
# that builds it, the build that checks what it made, and the release.

# Sets randblocks_<column> for the target name, in the caller's scope.
function(randblocks_target name)
  set(columns name system processor compiler triplet format order linked runs debian)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/targets.txt rows REGEX "^[^# ]")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
    list(GET fields 0 first)
    if(first STREQUAL name)
      foreach(column IN LISTS columns)
        list(POP_FRONT fields value)
        set(randblocks_${column} "${value}" PARENT_SCOPE)
      endforeach()
      list(REMOVE_ITEM fields -)
      set(randblocks_released "${fields}" PARENT_SCOPE)
      return()
    endif()
    list(APPEND known ${first})
  endforeach()
  list(JOIN known ", " known)
  message(FATAL_ERROR "No target named \"${name}\" in targets.txt; it knows ${known}.")
endfunction()
