# A Linux target built with Debian's cross compiler for ${triplet}, whose
# headers and libraries live in /usr/${triplet}. Included by a toolchain file
# that sets the processor and the triplet.
set(CMAKE_SYSTEM_NAME Linux)
# GoogleTest's build asks for a C compiler as well.
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
