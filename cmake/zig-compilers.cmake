# zig's clang as the C and C++ compilers for zig's target zigtarget, through
# its wrappers cmake/zig/<zigtarget>-cc and -c++, and zig's archiver.
# Included by each toolchain file that builds with zig, after it sets
# zigtarget.
set(zig ${CMAKE_CURRENT_LIST_DIR}/zig)
set(CMAKE_C_COMPILER ${zig}/${zigtarget}-cc)
set(CMAKE_CXX_COMPILER ${zig}/${zigtarget}-c++)
set(CMAKE_AR ${zig}/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${zig}/ranlib CACHE FILEPATH "")
