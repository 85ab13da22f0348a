# Linux with musl in place of glibc, compiled and linked by zig's clang, which
# brings musl and libc++ along, for the triplet that the preset names in
# RANDBLOCKS_TRIPLET (x86_64-linux-musl, aarch64-linux-musl). Everything it
# links is static, so the programs need nothing of the system they run on.
set(qemulibraries "")
include(${CMAKE_CURRENT_LIST_DIR}/linux-target.cmake)

set(zigtarget ${RANDBLOCKS_TRIPLET})
include(${CMAKE_CURRENT_LIST_DIR}/zig-compilers.cmake)
set(CMAKE_STRIP ${zig}/strip CACHE FILEPATH "")
