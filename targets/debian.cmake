# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Debian's cross compiler for triplet (aarch64-linux-gnu, s390x-linux-gnu,
# ...; package g++-<triplet>), whose headers and libraries live in
# /usr/<triplet>. Included by target.cmake. 32-bit x86 programs find the
# tests' libraries where Debian's libc6-i386 and lib32stdc++6 put them.
# GoogleTest's build asks for a C compiler as well.
randblocks_need(RANDBLOCKS_CROSS_CXX ${triplet}-g++ g++-${triplet})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
