# Windows, compiled and linked on Linux by zig's clang, which brings
# mingw-w64's headers and libraries and libc++ along, for zig's target that
# the preset names in RANDBLOCKS_TRIPLET (aarch64-windows-gnu). Everything it
# links is static; nothing here can run what it builds.
set(CMAKE_SYSTEM_NAME Windows)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${RANDBLOCKS_TRIPLET}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RANDBLOCKS_TRIPLET)
set(zigtarget ${RANDBLOCKS_TRIPLET})
include(${CMAKE_CURRENT_LIST_DIR}/zig-compilers.cmake)
