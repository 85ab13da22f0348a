# Run by CPack on its staging tree before packing. For the Debian and RPM
# packages, each manual page is gzipped, as both systems keep them (maximum
# compression, no name or time stamp); for the Debian package the changelog
# too, as Debian's policy asks, and the lintian overrides of a static build
# are added; for the RPM package the licence goes where rpm-based systems
# keep licences.
if(NOT CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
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
# Files and folders added here get the modes the systems expect, not the
# source file's or the umask's.
set(folder OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(plain OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
if(CPACK_GENERATOR STREQUAL "RPM")
  set(licences "${root}/share/licenses/randblocks")
  file(MAKE_DIRECTORY "${licences}")
  file(CHMOD "${root}/share/licenses" "${licences}" PERMISSIONS ${folder})
  file(COPY_FILE "${CPACK_RESOURCE_FILE_LICENSE}" "${licences}/LICENSE" ONLY_IF_DIFFERENT)
  file(CHMOD "${licences}/LICENSE" PERMISSIONS ${plain})
  # rpm only brings later times back to SOURCE_DATE_EPOCH; a source file
  # older than that would keep its own.
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch -h -d
                            "@$ENV{SOURCE_DATE_EPOCH}" {} + COMMAND_ERROR_IS_FATAL ANY)
  endif()
elseif(CPACK_RANDBLOCKS_OVERRIDES)
  set(overrides "${root}/share/lintian/overrides")
  file(MAKE_DIRECTORY "${overrides}")
  file(CHMOD "${root}/share/lintian" "${overrides}" PERMISSIONS ${folder})
  file(COPY_FILE "${CPACK_RANDBLOCKS_OVERRIDES}" "${overrides}/randblocks" ONLY_IF_DIFFERENT)
  file(CHMOD "${overrides}/randblocks" PERMISSIONS ${plain})
endif()
