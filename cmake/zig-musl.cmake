# Linux with musl in place of glibc, compiled and linked by zig's clang, which
# brings musl and libc++ along, for the triplet that the preset names in
# RANDBLOCKS_TRIPLET (x86_64-linux-musl, aarch64-linux-musl). Everything it
# links is static, so the programs need nothing of the system they run on.
set(CMAKE_SYSTEM_NAME Linux)
if(NOT RANDBLOCKS_TRIPLET)
  message(FATAL_ERROR "Set RANDBLOCKS_TRIPLET to the zig target to build for.")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RANDBLOCKS_TRIPLET)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${RANDBLOCKS_TRIPLET}")
set(zig ${CMAKE_CURRENT_LIST_DIR}/zig)
set(CMAKE_C_COMPILER ${zig}/${RANDBLOCKS_TRIPLET}-cc)
set(CMAKE_CXX_COMPILER ${zig}/${RANDBLOCKS_TRIPLET}-c++)
set(CMAKE_AR ${zig}/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${zig}/ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${zig}/strip CACHE FILEPATH "")

# Another processor's programs run here under qemu's user-mode emulator.
if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
  find_program(RANDBLOCKS_QEMU qemu-${CMAKE_SYSTEM_PROCESSOR}-static REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RANDBLOCKS_QEMU})
endif()
