# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Install layout, the Debian package and the source tarball.
# Folders made on install get the modes Debian expects whatever the
# builder's umask; files already do (0644, and 0755 for the program).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The licence of LICENSE, as SPDX names it, for the packages and the bill
# of materials that say it; and the release number of the RPM and Arch
# packages, for a package of one version made anew (release/project.py reads
# it for the scripts). The Arch package's PKGBUILD, whose own sum every Arch
# package records, states the release as written; a check holds it to this.
set(RANDBLOCKS_LICENCE MIT)
set(RANDBLOCKS_PACKAGE_RELEASE 1)
# Debian's machine-readable copyright, which names each library linked in
# beside our own licence, is written after the link (notices.cmake).

# What a release ships: the install rules, in components, and the kinds of
# release that pack them (randblocks_kinds), stated once in installrules.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/installrules.cmake)
# The build's kinds file names the kinds, one a line with its components,
# for the release and its checks. The stage target installs every component
# into stage/COMPONENT, the tree that every kind is packed from, the
# program as it was linked, which a Release build strips then.
string(REPLACE ";" "\n" kinds "${randblocks_kinds}")
file(WRITE ${PROJECT_BINARY_DIR}/kinds "${kinds}\n")
add_custom_target(stage COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
                  -P ${CMAKE_CURRENT_LIST_DIR}/stage.cmake DEPENDS randblocks VERBATIM)

# Who makes the packages, as Name <address>, and where the project lives,
# stated here alone (no cache entry, which an earlier build would keep):
# every package's maintainer, packager, contact and home page are these, and
# the Arch package's PKGBUILD, which states its url as written, is held to it.
set(RANDBLOCKS_MAINTAINER "The randblocks authors <randblocks@example.org>")
set(RANDBLOCKS_HOMEPAGE "https://randblocks.example.org/")
include(${PROJECT_SOURCE_DIR}/cmake/news.cmake)

# CPack then hands every value below to cpack exactly as written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The randblocks authors")
set(CPACK_PACKAGE_CONTACT "${RANDBLOCKS_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${RANDBLOCKS_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The package's long description, in lines short enough for Debian's tools.
set(description ${CMAKE_CURRENT_LIST_DIR}/../packages/description.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${description})
file(READ ${description} CPACK_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_PACKAGE_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR TGZ)

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/../packages/cpackprepare.cmake)
set(CPACK_RANDBLOCKS_SOURCE ${PROJECT_SOURCE_DIR})
# The Debian and RPM packages are for Linux alone.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_RANDBLOCKS_BUILD ${PROJECT_BINARY_DIR})
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/../packages/cpackconfig.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/../packages/deb.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/../packages/rpm.cmake)
endif()

# The source tarball: what is tracked, without build trees, version control
# or editors' leftovers. The patterns are anchored at the source tree, so a
# tree that itself sits below a folder named build is still packed.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" top "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${top}/build" "^${top}/\\.git/" "^${top}/\\.git$"
    "^${top}/\\.(vscode|idea|cache)/" "~$" "\\.sw[a-z]$" "/#[^/]*#$" "\\.orig$" "\\.rej$"
    "/\\.DS_Store$")
include(CPack)
# The source target makes the tarball from CPack's, its members sorted.
add_custom_target(source COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
                  -DNAME=${CPACK_SOURCE_PACKAGE_FILE_NAME} -DCPACK=${CMAKE_CPACK_COMMAND}
                  -P ${CMAKE_CURRENT_LIST_DIR}/source.cmake VERBATIM)
