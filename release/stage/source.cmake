# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Makes the source tarball NAME.tar.gz in BUILD, as the source target runs
# it: CPack picks the files (CPackSourceConfig.cmake, with its staging
# script, which adds the tarball's SOURCE_DATE_EPOCH), then its members are
# packed again in the order of their names. CPack packs them in the order
# the file system lists a folder, which is another on another file system;
# sorted, the tarball is the same from any tree on any machine.
execute_process(COMMAND ${CPACK} --config CPackSourceConfig.cmake -G TGZ WORKING_DIRECTORY ${BUILD}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(unpacked ${BUILD}/_CPack_Packages/sorted)
file(REMOVE_RECURSE ${unpacked})
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND tar -xzf ${BUILD}/${NAME}.tar.gz -C ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND chmod -R u=rwX,go=rX ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
file(READ ${unpacked}/${NAME}/SOURCE_DATE_EPOCH epoch)
string(STRIP "${epoch}" epoch)
execute_process(COMMAND find ${NAME} -mindepth 1
                COMMAND env LC_ALL=C sort
                COMMAND tar --no-recursion -T - --owner=0 --group=0 --numeric-owner
                        --mtime=@${epoch} --format=ustar -cf -
                COMMAND gzip -9n
                WORKING_DIRECTORY ${unpacked} OUTPUT_FILE ${BUILD}/${NAME}.tar.gz
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${unpacked})
