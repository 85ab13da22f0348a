# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The Debian package, randblocks_<version>_<arch>.deb, made by the deb target.
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Built for another processor, the package is for the target's Debian
# architecture, not for this machine's, which is what CPack would ask dpkg.
if(RANDBLOCKS_TARGET)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${randblocks_debian})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# A static binary needs nothing at run time (its lintian overrides are a
# component of the install rules); a dynamic one gets its library
# dependencies worked out by dpkg-shlibdeps.
if(NOT RANDBLOCKS_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# CPack gives the package's own members (debian-binary and the two
# tarballs) the builder's umask in their ar headers; made through this
# target, the package comes out the same under any umask. It is packed
# from the staging tree.
add_custom_target(deb COMMAND sh -c "umask 022 && exec \"$0\" -G DEB" ${CMAKE_CPACK_COMMAND}
                  WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
add_dependencies(deb stage)
