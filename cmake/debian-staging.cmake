# Run by CPack on its staging tree before packing, for the Debian package
# alone: gzip each manual page and the changelog the way Debian's policy
# asks (maximum compression, no name or time stamp), and add the lintian
# overrides of a static build.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB_RECURSE pages "${root}/share/man/man[1-9]/*.[1-9]")
foreach(doc IN LISTS pages ITEMS "${root}/share/doc/randblocks/changelog")
  execute_process(COMMAND gzip -9nf "${doc}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(CPACK_RANDBLOCKS_OVERRIDES)
  # With the modes Debian expects, not the source file's or the umask's.
  set(overrides "${root}/share/lintian/overrides")
  file(MAKE_DIRECTORY "${overrides}")
  file(CHMOD "${root}/share/lintian" "${overrides}" PERMISSIONS OWNER_READ OWNER_WRITE
       OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(COPY_FILE "${CPACK_RANDBLOCKS_OVERRIDES}" "${overrides}/randblocks" ONLY_IF_DIFFERENT)
  file(CHMOD "${overrides}/randblocks" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
