# Run by CPack on its copy of what it packs, before packing. CPack packs a
# tarball's members in the order its folders list them, which is the order
# they were made in on most file systems: they are made anew here in the
# order of their names. They get the modes of a checkout under umask 022,
# whatever the tree's own and the umask. So the source tarball comes out
# the same from any tree. For the Debian and RPM packages, each manual page is gzipped, as
# both systems keep them (maximum compression, no name or time stamp); for
# the Debian package the changelog too, as Debian's policy asks.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(tree "${CPACK_TEMPORARY_DIRECTORY}")
  file(GLOB_RECURSE members LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  list(SORT members)
  file(RENAME "${tree}" "${tree}.made")
  file(MAKE_DIRECTORY "${tree}")
  foreach(member IN LISTS members)
    if(IS_DIRECTORY "${tree}.made/${member}")
      file(MAKE_DIRECTORY "${tree}/${member}")
    else()
      file(RENAME "${tree}.made/${member}" "${tree}/${member}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${tree}.made")
  execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
  return()
elseif(NOT CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
  return()
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB_RECURSE pages "${root}/share/man/man[1-9]/*.[1-9]")
if(CPACK_GENERATOR STREQUAL "DEB")
  list(APPEND pages "${root}/share/doc/randblocks/changelog")
endif()
foreach(doc IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${doc}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# rpm only brings later times back to SOURCE_DATE_EPOCH; a source file
# older than that would keep its own.
if(CPACK_GENERATOR STREQUAL "RPM" AND DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch -h -d
                          "@$ENV{SOURCE_DATE_EPOCH}" {} + COMMAND_ERROR_IS_FATAL ANY)
endif()
