# Linux on another processor, built with Debian's cross compiler for the
# triplet that the preset names in RANDBLOCKS_TRIPLET (aarch64-linux-gnu,
# s390x-linux-gnu, ...), whose headers and libraries live in /usr/<triplet>.
set(CMAKE_SYSTEM_NAME Linux)
if(NOT RANDBLOCKS_TRIPLET)
  message(FATAL_ERROR "Set RANDBLOCKS_TRIPLET to the Debian triplet to build for.")
endif()
# Checks the build makes are projects of their own, which need it too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RANDBLOCKS_TRIPLET)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${RANDBLOCKS_TRIPLET}")

# GoogleTest's build asks for a C compiler as well.
set(CMAKE_C_COMPILER ${RANDBLOCKS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${RANDBLOCKS_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${RANDBLOCKS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# An x86-64 machine runs 32-bit x86 programs itself, finding the tests'
# libraries where Debian's libc6-i386 and lib32stdc++6 put them. Every other
# processor runs under qemu's user-mode emulator: the tests under it, and
# the program under it from the tests, the dynamically linked ones finding
# their libraries in the cross compiler's tree.
set(qemu ${CMAKE_SYSTEM_PROCESSOR})
if(qemu STREQUAL "powerpc64le")
  set(qemu ppc64le)
endif()
if(NOT (qemu MATCHES "^i[3-6]86$" AND CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64"))
  find_program(RANDBLOCKS_QEMU qemu-${qemu}-static REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RANDBLOCKS_QEMU} -L /usr/${RANDBLOCKS_TRIPLET})
endif()
