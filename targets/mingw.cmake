# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Debian's mingw-w64 for the row's triplet (g++-mingw-w64-x86-64-posix for
# x86_64-w64-mingw32: the posix threads flavour, whose C++ library has
# std::thread for the tests). Included by toolchain.cmake, which has set the
# system and processor from the row, and runs the programs under Wine
# (run). How the program is linked is the project's to decide, not this
# file's.
# GoogleTest's build asks for a C compiler as well.
string(REPLACE _ - arch ${CMAKE_SYSTEM_PROCESSOR})
randblocks_need(RANDBLOCKS_CROSS_CXX ${triplet}-g++-posix g++-mingw-w64-${arch}-posix)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The link's time stamp is the tree's (epochlink), not the clock's.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/epochlink)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/epochlink)
