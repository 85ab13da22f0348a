# Install layout and the Debian package.
include(GNUInstallDirs)
install(TARGETS randblocks RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/randblocks.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME randblocks)
set(CPACK_PACKAGE_CONTACT "The randblocks project <randblocks@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The Debian package is for Linux alone.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # A static binary needs nothing at run time; a dynamic one gets its library
  # dependencies worked out by dpkg-shlibdeps.
  if(NOT RANDBLOCKS_STATIC)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
  # Debian ships manual pages compressed; the plain install keeps them plain.
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress-manpages.cmake)
endif()
include(CPack)
