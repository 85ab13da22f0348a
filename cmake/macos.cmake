# macOS 11 and later, compiled and linked on Linux by zig's clang, which
# brings macOS's headers and libc++ along. Included by a toolchain file that
# names the processor; nothing here can run what it builds.
set(CMAKE_SYSTEM_NAME Darwin)
# Darwin 20 is macOS 11, the oldest system these builds are for.
set(CMAKE_SYSTEM_VERSION 20.0)
set(zigtarget ${CMAKE_SYSTEM_PROCESSOR}-macos)
include(${CMAKE_CURRENT_LIST_DIR}/zig-compilers.cmake)
# CMake asks for Apple's install_name_tool, which only fixes up libraries
# on install; nothing built here is installed, so a stand-in does.
set(CMAKE_INSTALL_NAME_TOOL /bin/true CACHE FILEPATH "")
# A Release program is stripped as zig links it, before zig signs it: a
# strip afterwards would break the signature that arm64 macOS insists on,
# and would leave the build folder's paths in the debugger's map of objects.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT -s)
