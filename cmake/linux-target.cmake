# Linux on the processor of the triplet that the preset names in
# RANDBLOCKS_TRIPLET. Included by the toolchain files that build for one,
# after they set qemulibraries to where the target's shared libraries live,
# if anywhere.
set(CMAKE_SYSTEM_NAME Linux)
if(NOT RANDBLOCKS_TRIPLET)
  message(FATAL_ERROR "Set RANDBLOCKS_TRIPLET to the triplet to build for.")
endif()
# Checks the build makes are projects of their own, which need it too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RANDBLOCKS_TRIPLET)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${RANDBLOCKS_TRIPLET}")

# This machine runs its own processor's programs, and an x86-64 one runs
# 32-bit x86 programs too. Every other processor's run under qemu's
# user-mode emulator: the tests under it, and the program under it from the
# tests, the dynamically linked ones finding their libraries in
# qemulibraries.
set(qemu ${CMAKE_SYSTEM_PROCESSOR})
if(qemu STREQUAL "powerpc64le")
  set(qemu ppc64le)
endif()
if(NOT (qemu STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR
        OR (qemu MATCHES "^i[3-6]86$" AND CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64")))
  find_program(RANDBLOCKS_QEMU qemu-${qemu}-static REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RANDBLOCKS_QEMU})
  if(qemulibraries)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -L ${qemulibraries})
  endif()
endif()
