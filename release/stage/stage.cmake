# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# cmake -DBUILD=FOLDER -P stage.cmake: installs each component
# that a kind of release packs (FOLDER/kinds) into FOLDER/stage/COMPONENT,
# under no prefix, afresh; every archive and package is packed from there.
include(${CMAKE_CURRENT_LIST_DIR}/components.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../bom/origins.cmake)
# What is released carries the notice of every library linked in, and says
# where each came from: a library or compiler whose origin or licence the
# build could not tell stops it here, named.
file(READ ${BUILD}/linked.json linked)
randblocks_origin_errors("${linked}" errors)
if(errors)
  list(GET errors 0 error)
  message(FATAL_ERROR "stage: ${error}")
endif()
randblocks_components(${BUILD} * components)
file(REMOVE_RECURSE ${BUILD}/stage)
foreach(component IN LISTS components)
  # A component with no rule in this build (the lintian overrides of a
  # dynamic one) is an empty folder.
  file(MAKE_DIRECTORY ${BUILD}/stage/${component})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component ${component} --prefix
                          ${BUILD}/stage/${component} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# The folders made here, and so every folder of the tree, get the modes the
# installed ones have, whatever the umask: they reach the packages.
file(CHMOD_RECURSE ${BUILD}/stage DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
