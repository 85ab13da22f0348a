# 64-bit Arm Linux, run here under qemu's user-mode emulator: the tests under
# it, and the program under it from the tests. The dynamically linked tests
# find their libraries in the cross compiler's tree.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triplet aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
find_program(RANDBLOCKS_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${RANDBLOCKS_QEMU_AARCH64} -L /usr/${triplet})
