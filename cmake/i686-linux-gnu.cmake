# 32-bit x86 Linux. This machine's kernel runs the programs as they are: the
# static program needs nothing, and the dynamically linked tests find the
# 32-bit C and C++ libraries where Debian's libc6-i386 and lib32stdc++6 put
# them.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triplet i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
