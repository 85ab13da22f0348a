# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Run by CPack on its copy of what it packs, before packing. Every package
# carries the times of SOURCE_DATE_EPOCH: the builder's, or by default the
# tree's own (release/epoch says which), so that the documented commands
# make the same package at every build. The source tarball records it in
# its file SOURCE_DATE_EPOCH, for a rebuild from the tarball alone.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND "${CPACK_RANDBLOCKS_SOURCE}/release/epoch" OUTPUT_VARIABLE epoch
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
# The source tarball (the source target sorts its members and sets their
# modes). For the Debian and RPM packages, each manual page is gzipped, as
# both systems keep them (maximum compression, no name or time stamp); for
# the Debian package the changelog too, as Debian's policy asks.
if(CPACK_GENERATOR STREQUAL "TGZ")
  if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
    file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/SOURCE_DATE_EPOCH" "$ENV{SOURCE_DATE_EPOCH}\n")
  endif()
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
