# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE): a
# Debian or RPM package is packed from the build's staging tree, the one
# that the stage target made and every other kind of release is packed
# from, taking the components its kind names in the build's kinds file;
# nothing is installed anew.
if(NOT CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
  return()
endif()
string(TOLOWER "${CPACK_GENERATOR}" kind)
include(${CMAKE_CURRENT_LIST_DIR}/../stage/components.cmake)
randblocks_components("${CPACK_RANDBLOCKS_BUILD}" ${kind} components)
# Both systems install under /usr, which is where CPack's own install would
# put the tree.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALLED_DIRECTORIES "")
foreach(component IN LISTS components)
  if(NOT IS_DIRECTORY "${CPACK_RANDBLOCKS_BUILD}/stage/${component}")
    message(FATAL_ERROR "No staging tree of ${component} in ${CPACK_RANDBLOCKS_BUILD}: build the stage target.")
  endif()
  list(APPEND CPACK_INSTALLED_DIRECTORIES "${CPACK_RANDBLOCKS_BUILD}/stage/${component}" usr)
endforeach()

# What the packages say of the libraries linked in (notices.cmake): the
# licence of the whole program; Debian's source packages of the code it
# holds (Built-Using, which CPack has no variable for, so it follows the
# section in the same control file), and its Installed-Size as dpkg counts
# it (cpackfinish.cmake); each library as rpm names a bundled
# one; and every licence file as rpm marks one.
include("${CPACK_RANDBLOCKS_BUILD}/bundled.cmake")
if(CPACK_GENERATOR STREQUAL "DEB")
  if(randblocks_built_using)
    string(APPEND CPACK_DEBIAN_PACKAGE_SECTION "\nBuilt-Using: ${randblocks_built_using}")
  endif()
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpackfinish.cmake)
elseif(CPACK_GENERATOR STREQUAL "RPM")
  set(CPACK_RPM_PACKAGE_LICENSE "${randblocks_licence_expression}")
  set(CPACK_RPM_PACKAGE_PROVIDES "${randblocks_bundled}")
  set(randblocks_stage "${CPACK_RANDBLOCKS_BUILD}/stage")
  file(GLOB randblocks_files RELATIVE "${randblocks_stage}" "${randblocks_stage}/licence/share/licenses/randblocks/*"
       "${randblocks_stage}/notices/share/licenses/randblocks/*")
  list(TRANSFORM randblocks_files REPLACE "^[^/]+/(.*)" "%license /usr/\\1")
  set(CPACK_RPM_USER_FILELIST "${randblocks_files}")
endif()
