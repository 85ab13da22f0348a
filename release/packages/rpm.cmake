# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The RPM package, for Fedora, openSUSE, RHEL and their kin:
# randblocks-<version>-<release>.<arch>.rpm, made by the rpm target.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE ${RANDBLOCKS_PACKAGE_RELEASE})
# Its changelog is made from NEWS.md, as the Debian one is (news.cmake).
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/rpm-changelog)
# The group of rpm's own list that a program writing text falls in.
set(CPACK_RPM_PACKAGE_GROUP Applications/Text)
# Its License, bundled() Provides and licence files follow from what is
# linked in, and are set as it is packed (cpackconfig.cmake).
# rpm's summaries begin with a capital.
string(SUBSTRING "${PROJECT_DESCRIPTION}" 0 1 first)
string(SUBSTRING "${PROJECT_DESCRIPTION}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(CPACK_RPM_PACKAGE_SUMMARY "${first}${rest}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# rpm's names for the processors released, x86_64, aarch64 and i686, are
# CMake's.
if(RANDBLOCKS_TARGET)
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${randblocks_processor})
endif()
# A static program needs nothing at run time, though rpm's dependency finder
# takes a static PIE for a program that needs a loader.
if(RANDBLOCKS_STATIC)
  set(CPACK_RPM_PACKAGE_AUTOREQ OFF)
endif()
# The staging script has compressed the manual page; the folders that the
# system owns stay its own.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1 /usr/share/licenses)
# The package's header names the packager, and neither the build's host nor
# its time: the file is the same byte for byte from any machine, given the
# same SOURCE_DATE_EPOCH. Nothing is done to the staged files after install:
# the program was stripped as it was linked, by zig with flags of its own, so
# the header claims none of the host's optflags.
string(CONCAT CPACK_RPM_SPEC_MORE_DEFINE
       "%define packager ${RANDBLOCKS_MAINTAINER}\n"
       "%define _buildhost reproducible\n"
       "%define optflags %{nil}\n"
       "%define use_source_date_epoch_as_buildtime 1\n"
       "%define clamp_mtime_to_source_date_epoch 1\n"
       "%define __os_install_post %{nil}")
add_custom_target(rpm COMMAND sh -c "umask 022 && exec \"$0\" -G RPM" ${CMAKE_CPACK_COMMAND}
                  WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
add_dependencies(rpm stage)
