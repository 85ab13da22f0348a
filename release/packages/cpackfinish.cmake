# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Run by CPack on each Debian package it has made: its Installed-Size becomes
# what dpkg-gencontrol would say of its files.
foreach(file IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND "${CPACK_RANDBLOCKS_SOURCE}/release/packages/installedsize" "${file}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
