# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Install layout, the Debian package and the source tarball.
include(GNUInstallDirs)
# Folders made on install get the modes Debian expects whatever the
# builder's umask; files already do (0644, and 0755 for the program).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The licence of LICENSE, as SPDX names it, for the packages and the bill
# of materials that say it; and the release number of the RPM and Arch
# packages, for a package of one version made anew (packaging/project reads
# it for the shell). The Arch package's PKGBUILD, whose own sum every Arch
# package records, states them as written; a check holds it to these.
set(RANDBLOCKS_LICENCE MIT)
set(RANDBLOCKS_PACKAGE_RELEASE 1)
# The licence, in Debian's machine-readable copyright format: the notice of
# LICENSE, with its text as the License paragraph's body.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" notice "${licence}")
set(holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n\n(Permission is hereby granted)" "\\1" terms "${licence}")
string(REGEX REPLACE "\n+$" "" terms "${terms}")
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${PROJECT_NAME}\n\n"
     "Files: *\nCopyright: ${holder}\nLicense: Expat\n ${terms}\n")

# What a release ships, stated once, as install rules in components. Every
# kind of release takes the common one; the others only where the kinds
# differ. A plain install takes all but those that only a release needs.
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME})
install(TARGETS randblocks RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT common)
install(FILES NEWS.md DESTINATION ${docdir} COMPONENT common)
install(FILES man/randblocks.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog DESTINATION ${docdir}
        COMPONENT distribution)
install(FILES README.md LICENSE DESTINATION ${docdir} COMPONENT readme EXCLUDE_FROM_ALL)
# Where rpm-based systems and Arch Linux keep a licence that names its holder.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/${PROJECT_NAME}
        COMPONENT licence EXCLUDE_FROM_ALL)
# A static PIE has no program interpreter and no DT_NEEDED entries, which
# lintian takes for a shared library without its dependencies.
if(RANDBLOCKS_STATIC)
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME ${PROJECT_NAME} COMPONENT lintian EXCLUDE_FROM_ALL)
endif()
# Each kind of release and the components it packs. The archives hold their
# files in one folder; the packages lay them out as installed under /usr.
set(randblocks_kinds "tar.gz common manual readme" "zip common readme"
    "deb common manual distribution lintian" "rpm common manual distribution licence"
    "pacman common manual licence" "universal common manual readme")
# The build's kinds file names them, one kind a line with its components,
# for the release and its checks. The stage target installs every component
# into stage/COMPONENT, the tree that every kind is packed from, the
# program as it was linked, which a Release build strips then.
string(REPLACE ";" "\n" kinds "${randblocks_kinds}")
file(WRITE ${PROJECT_BINARY_DIR}/kinds "${kinds}\n")
add_custom_target(stage COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
                  -P ${CMAKE_CURRENT_LIST_DIR}/stage.cmake DEPENDS randblocks VERBATIM)

set(RANDBLOCKS_MAINTAINER "The randblocks authors <randblocks@example.org>"
    CACHE STRING "Maintainer of the Debian package, as Name <address>")
include(${CMAKE_CURRENT_LIST_DIR}/news.cmake)

# CPack then hands every value below to cpack exactly as written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The randblocks authors")
set(CPACK_PACKAGE_CONTACT "${RANDBLOCKS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The package's long description, in lines short enough for Debian's tools.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "randblocks draws 104 integers, each uniformly distributed from 0 to 103\n"
       "and drawn afresh at every run from the kernel's random generator, and\n"
       "writes them twice: first whole, as one bracketed list on one line, then\n"
       "cut into 23 labelled blocks and a last line with the values left.\n"
       "\n"
       "It takes no arguments and reads no input. Each text goes out in one\n"
       "unbuffered write; a failed write is reported with exit status 1, and a\n"
       "broken pipe ends the run by SIGPIPE.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR TGZ)

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/staging.cmake)
set(CPACK_RANDBLOCKS_SOURCE ${PROJECT_SOURCE_DIR})
# The Debian and RPM packages are for Linux alone.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_RANDBLOCKS_BUILD ${PROJECT_BINARY_DIR})
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/fromstage.cmake)
  include(cmake/deb.cmake)
  include(cmake/rpm.cmake)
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
