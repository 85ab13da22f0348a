# The Debian package, randblocks_<version>_<arch>.deb, made by the deb target.
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Built for another processor, the package is for the target's Debian
# architecture, not for this machine's, which is what CPack would ask dpkg.
if(RANDBLOCKS_TARGET)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${randblocks_debian})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# A static binary needs nothing at run time, though lintian takes it for a
# shared library; a dynamic one gets its library dependencies worked out
# by dpkg-shlibdeps.
if(RANDBLOCKS_STATIC)
  set(CPACK_RANDBLOCKS_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# CPack gives the package's own members (debian-binary and the two
# tarballs) the builder's umask in their ar headers; made through this
# target, the package comes out the same under any umask.
add_custom_target(deb COMMAND sh -c "umask 022 && exec \"$0\" -G DEB" ${CMAKE_CPACK_COMMAND}
                  WORKING_DIRECTORY ${PROJECT_BINARY_DIR} DEPENDS randblocks VERBATIM)
