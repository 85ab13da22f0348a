# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Debian's clang and ld64.lld (packages clang-14 and lld-16) for macOS, such
# as x86_64-apple-macos10.13, older than zig builds for, or
# arm64-apple-macos11: zig's own linker keeps every symbol it links. Included
# by target.cmake. lld 16: lld 14 accepts -x, but drops no local symbol.
#
# zig brings the SDK: macOS 11's headers and the stub of its libSystem,
# which name what 10.13 has too and mark the rest as newer, so that any use
# of it fails to compile (-Werror=unguarded-availability, in the top-level
# list). The C++ library's headers are libc++ 14's, with a configuration of
# our own (macos/c++/__config_site) that keeps Apple's marks of what each
# macOS version's libc++ holds. ld64.lld writes what a linker for 10.13
# writes: LC_VERSION_MIN_MACOSX, and binding through LC_DYLD_INFO_ONLY.
randblocks_need(RANDBLOCKS_CLANG clang-14 clang-14)
randblocks_need(RANDBLOCKS_CLANGXX clang++-14 clang-14)
randblocks_need(RANDBLOCKS_LD64 ld64.lld-16 lld-16)
set(zig ${CMAKE_CURRENT_LIST_DIR}/zig/zig)
execute_process(COMMAND ${zig} env OUTPUT_VARIABLE zigenv COMMAND_ERROR_IS_FATAL ANY)
string(JSON ziglib GET "${zigenv}" lib_dir)
set(libcxx /usr/lib/llvm-14/include/c++/v1)
if(NOT EXISTS ${libcxx}/__config)
  message(FATAL_ERROR "libc++ 14's headers are missing from ${libcxx} (package libc++-14-dev).")
endif()

set(CMAKE_C_COMPILER ${RANDBLOCKS_CLANG})
set(CMAKE_CXX_COMPILER ${RANDBLOCKS_CLANGXX})
set(CMAKE_C_COMPILER_TARGET ${triplet})
set(CMAKE_CXX_COMPILER_TARGET ${triplet})
# Darwin 17 is macOS 10.13, Darwin 20 macOS 11.
string(REGEX MATCH "macos([0-9]+)\\.?([0-9]*)" macos ${triplet})
if(CMAKE_MATCH_1 EQUAL 10)
  math(EXPR darwin "4 + ${CMAKE_MATCH_2}")
else()
  math(EXPR darwin "9 + ${CMAKE_MATCH_1}")
endif()
set(CMAKE_SYSTEM_VERSION ${darwin}.0)
# zig's name for the processor.
string(REPLACE arm64 aarch64 zigcpu ${CMAKE_SYSTEM_PROCESSOR})
# The SDK folder holds only SDKSettings.json, which tells clang the SDK's
# version; the headers come from zig's folders, the most specific first,
# and never from this machine's own.
set(sdk ${CMAKE_CURRENT_LIST_DIR}/macos/sdk)
set(headers "-isysroot ${sdk} -nostdlibinc")
foreach(folder IN ITEMS ${zigcpu}-macos.11-none any-macos.11-any any-macos-any)
  string(APPEND headers " -isystem ${ziglib}/libc/include/${folder}")
endforeach()
set(cxxheaders "-nostdinc++ -isystem ${CMAKE_CURRENT_LIST_DIR}/macos/c++ -isystem ${libcxx}")
# On the compile line alone: on the link line clang would warn that they go
# unused, and the checks of each hardening flag take any warning as a no.
set(CMAKE_C_COMPILE_OBJECT
    "<CMAKE_C_COMPILER> <DEFINES> <INCLUDES> <FLAGS> ${headers} -o <OBJECT> -c <SOURCE>")
set(CMAKE_CXX_COMPILE_OBJECT "<CMAKE_CXX_COMPILER> <DEFINES> <INCLUDES> <FLAGS> ${cxxheaders} \
${headers} -o <OBJECT> -c <SOURCE>")
# Nothing but libSystem: the program needs none of the C++ library's code,
# and Debian has no compiler runtime for macOS. The linker version tells
# clang to name the oldest macOS as -platform_version does.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-isysroot ${sdk} -fuse-ld=lld --ld-path=${RANDBLOCKS_LD64} -mlinker-version=711 -nostdlib")
set(CMAKE_C_STANDARD_LIBRARIES "-L${ziglib}/libc/darwin -lSystem.11" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "-L${ziglib}/libc/darwin -lSystem.11" CACHE STRING "")
# A Release program is stripped as it is linked: no debug map, which would
# name the build folder's objects, no local symbols, and no exported one but
# the header, by which dyld finds the program's image.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-Wl,-S,-x,-exported_symbol,__mh_execute_header")
set(CMAKE_INSTALL_NAME_TOOL /bin/true CACHE FILEPATH "")
set(CMAKE_AR ${CMAKE_CURRENT_LIST_DIR}/zig/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${CMAKE_CURRENT_LIST_DIR}/zig/ranlib CACHE FILEPATH "")
# The tests need a C++ library, which only zig has for macOS: its own,
# built for macOS 11. They are linked with it to prove they build for the
# target; nothing here runs them, and they are not released.
set(RANDBLOCKS_TESTS_CXX_FROM_ZIG ${zigcpu}-macos.11.0)
