# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# What a release ships, stated once, as install rules in components. Every
# kind of release takes the common one; the others only where the kinds
# differ. A plain install takes all but those that only a release needs.
#
# The build reads this file (packaging.cmake), and so does
# releasecheck/rules.cmake, which runs these rules without a build to say
# what each archive and package of a target holds: so only install(TARGETS
# ... RUNTIME), install(FILES) and the notices' one install(DIRECTORY) are
# used here, and a condition only on what the target's row says.
include(GNUInstallDirs)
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
# The notice of each library linked into the program, beside the licence:
# notices.cmake writes one for each after the link, so a program that links
# nothing more ships nothing more. Debian's copyright holds them instead.
install(DIRECTORY ${PROJECT_BINARY_DIR}/notices/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/${PROJECT_NAME}
        COMPONENT notices EXCLUDE_FROM_ALL)
# A static PIE has no program interpreter and no DT_NEEDED entries, which
# lintian takes for a shared library without its dependencies.
if(RANDBLOCKS_STATIC)
  install(FILES release/packages/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME ${PROJECT_NAME} COMPONENT lintian EXCLUDE_FROM_ALL)
endif()
# Each kind of release and the components it packs. The archives hold their
# files in one folder; the packages lay them out as installed under /usr.
set(randblocks_kinds "tar.gz common manual readme notices" "zip common readme notices"
    "deb common manual distribution lintian" "rpm common manual distribution licence notices"
    "pacman common manual licence notices" "universal common manual readme notices")
