# Linux on another processor, built with Debian's cross compiler for the
# triplet that the preset names in RANDBLOCKS_TRIPLET (aarch64-linux-gnu,
# s390x-linux-gnu, ...), whose headers and libraries live in /usr/<triplet>.
# 32-bit x86 programs find the tests' libraries where Debian's libc6-i386
# and lib32stdc++6 put them.
set(qemulibraries /usr/${RANDBLOCKS_TRIPLET})
include(${CMAKE_CURRENT_LIST_DIR}/linux-target.cmake)

# GoogleTest's build asks for a C compiler as well.
set(CMAKE_C_COMPILER ${RANDBLOCKS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${RANDBLOCKS_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${RANDBLOCKS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
