# Install layout, the Debian package and the source tarball.
include(GNUInstallDirs)
# Folders made on install get the modes Debian expects whatever the
# builder's umask; files already do (0644, and 0755 for the program).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS randblocks RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/randblocks.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The licence, in Debian's machine-readable copyright format, which every
# install carries: the notice of LICENSE, with its text as the License
# paragraph's body.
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
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME})
install(FILES ${PROJECT_BINARY_DIR}/copyright packaging/changelog DESTINATION ${docdir})

set(RANDBLOCKS_MAINTAINER "The randblocks authors <randblocks@example.org>"
    CACHE STRING "Maintainer of the Debian package, as Name <address>")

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

# The Debian and RPM packages are for Linux alone.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/staging.cmake)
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
