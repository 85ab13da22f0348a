# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# What the program is linked with, as the build itself finds it, for the
# release's bill of materials: the tools that built it (compilers, linker,
# SDK; under the key compilers), and each library linked into it
# statically, with its version. A static program hides its
# C library from scanners; this names it. Nothing here is written by hand:
# the versions come from the compiler (CMake's detection of it, the macros
# of the C and C++ libraries' headers) and from zig itself, and which
# libraries are in the program comes from the link. After the link,
# notices.cmake reads it (linkedread.cmake), says where each library came
# from and writes linked.json (sbom.cmake reads it); a library it cannot
# name, or a version that could not be read, is written there as such, and
# the LinkedLibrariesNamed test and the release fail on it.

# The versions the headers say, read from an object compiled as the
# program's are, so that its compiler and flags are the ones asked.
set(probe ${PROJECT_BINARY_DIR}/linked)
file(WRITE ${probe}/versions.cpp [=[
#include <cstddef>
#include <cstdlib>
#define text(x) #x
#define value(x) text(x)
extern const char versions[];
const char versions[] = ""
#ifdef __GLIBC__
    "[version:glibc=" value(__GLIBC__) "." value(__GLIBC_MINOR__) "]"
#endif
#ifdef __MINGW64_VERSION_STR
    "[version:mingw=" __MINGW64_VERSION_STR "]"
#endif
#ifdef _LIBCPP_VERSION
    "[version:libcxx=" value(_LIBCPP_VERSION) "]"
#endif
    ;
]=])
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
try_compile(compiled ${probe}/build SOURCES ${probe}/versions.cpp COPY_FILE ${probe}/versions.a
            OUTPUT_VARIABLE said)
unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
if(NOT compiled)
  message(FATAL_ERROR "The probe of the C and C++ libraries' versions did not compile:\n${said}")
endif()
file(STRINGS ${probe}/versions.a versions REGEX "\\[version:")
# The values a header did not say stay empty.
foreach(library IN ITEMS glibc mingw libcxx)
  set(${library} "")
  if(versions MATCHES "\\[version:${library}=([^]]+)\\]")
    set(${library} ${CMAKE_MATCH_1})
  endif()
endforeach()
# libc++ says LLVM's version as one number, 160001 for 16.0.1.
if(libcxx MATCHES "^([0-9]+)([0-9][0-9])([0-9][0-9])$")
  math(EXPR minor ${CMAKE_MATCH_2})
  math(EXPR patch ${CMAKE_MATCH_3})
  set(libcxx ${CMAKE_MATCH_1}.${minor}.${patch})
else()
  set(libcxx "")
endif()

# The compilers: CMake's own reading of the C++ compiler, and zig, which
# brings that compiler and the libraries it links.
string(TOLOWER "${CMAKE_CXX_COMPILER_ID}" compiler)
string(REPLACE "gnu" "gcc" compiler "${compiler}")
set(compilerversion ${CMAKE_CXX_COMPILER_VERSION})
# GCC's own word for its version: CMake's, made of its macros, would call
# Debian's mingw-w64 compiler, which says "12-posix", 12.0.0.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpfullversion OUTPUT_VARIABLE compilerversion
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
set(compilers "${compiler}=${compilerversion}")

# Each library that may be linked in: NAME=VERSION=ARCHIVE, ARCHIVE a
# pattern of the archive's path, its folder as the toolchain names it.
set(libraries "")
set(account "")
set(ziglib "")
if(CMAKE_CXX_COMPILER MATCHES "/targets/zig/compile$")
  set(zig ${PROJECT_SOURCE_DIR}/targets/zig/zig)
  execute_process(COMMAND ${zig} version OUTPUT_VARIABLE zigversion
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND compilers "zig=${zigversion}")
  # zig's linker writes no map. The archives it links for this target are
  # those of its link line, read from a link of its own; the program holds
  # one when it defines a symbol that our own code does not, and that the
  # archive is the first on the line to define, as the linker takes it
  # from the first (musl's memcpy, not compiler_rt's).
  set(account symbols)
  find_program(RANDBLOCKS_LLVM_NM NAMES llvm-nm llvm-nm-14)
  file(WRITE ${probe}/zig/probe.cpp "int main() {}\n")
  # Linked as every link of the build is (zig.cmake): optimised, without
  # link-time optimisation, position-independent on Linux, stripped on
  # macOS; so it names the very archives the program links, and zig
  # builds no others for it.
  set(way "")
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(way -fPIE)
  elseif(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
    set(way -fstrip)
  endif()
  execute_process(COMMAND ${zig} build-exe probe.cpp -lc++ -target ${randblocks_triplet} ${way}
                          -O ReleaseFast -fno-lto --verbose-link
                          -femit-bin=${probe}/zig/probe
                  WORKING_DIRECTORY ${probe}/zig ERROR_VARIABLE link COMMAND_ERROR_IS_FATAL ANY)
  # When zig first builds the archives it also prints how it made them;
  # the link itself comes last.
  string(REGEX MATCH "[^\n]*(zig ld|ld.lld|lld-link)[^\n]*\n?$" link "${link}")
  string(REGEX MATCHALL "[^ \n]+\\.(a|lib)( |\n|$)" archives "${link}")
  string(REGEX REPLACE "[ \n]" "" archives "${archives}")
  # Not an option that names a file the link writes, as lld-link's
  # -IMPLIB: for Windows.
  list(FILTER archives EXCLUDE REGEX "^-")
  execute_process(COMMAND ${zig} env OUTPUT_VARIABLE zigenv COMMAND_ERROR_IS_FATAL ANY)
  string(JSON ziglib GET "${zigenv}" lib_dir)
  # zig's musl is musl's own source, whose version its build writes here.
  set(musl "")
  if(randblocks_triplet MATCHES "musl" AND EXISTS ${ziglib}/libc/musl/src/internal/version.h)
    file(STRINGS ${ziglib}/libc/musl/src/internal/version.h musl REGEX "define VERSION")
    string(REGEX REPLACE ".*\"(.+)\".*" "\\1" musl "${musl}")
  endif()
  foreach(archive IN LISTS archives)
    cmake_path(GET archive FILENAME file)
    string(REGEX REPLACE "^lib|\\.(a|lib)$" "" file "${file}")
    if(file STREQUAL "c" AND randblocks_triplet MATCHES "musl")
      list(APPEND libraries "musl=${musl}=${archive}")
    elseif(file MATCHES "^(c\\+\\+|c\\+\\+abi|unwind)$")
      list(APPEND libraries "lib${file}=${libcxx}=${archive}")
    elseif(file MATCHES "^(compiler_rt|ssp)$")
      list(APPEND libraries "zig-${file}=${zigversion}=${archive}")
    elseif(mingw)
      list(APPEND libraries "mingw-w64=${mingw}=${archive}")
    endif()
  endforeach()
else()
  # Every other linker here writes a map that names each archive member it
  # took: GNU ld and lld as -Map, ld64.lld as -map.
  check_linker_flag(CXX "LINKER:-Map=${probe}/check.map" RANDBLOCKS_LINK_MAP_GNU)
  check_linker_flag(CXX "LINKER:-map,${probe}/check.map" RANDBLOCKS_LINK_MAP_APPLE)
  if(RANDBLOCKS_LINK_MAP_GNU)
    set(account map)
    target_link_options(randblocks PRIVATE LINKER:-Map=${PROJECT_BINARY_DIR}/randblocks.map)
  elseif(RANDBLOCKS_LINK_MAP_APPLE)
    set(account map)
    target_link_options(randblocks PRIVATE LINKER:-map,${PROJECT_BINARY_DIR}/randblocks.map)
  endif()
  # GCC's runtime lies beside libgcc, the C library's archives beside its
  # libc.a (mingw-w64's beside libmingw32.a); the driver says where, clang's
  # as gcc's. clang links the libgcc of the GCC whose folder names its
  # version.
  if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" AND NOT APPLE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name OUTPUT_VARIABLE libgcc
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    cmake_path(GET libgcc PARENT_PATH gccdir)
    file(REAL_PATH ${gccdir} gccdir)
    set(gccversion ${compilerversion})
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      cmake_path(GET gccdir FILENAME gccversion)
    endif()
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" gccdir "${gccdir}")
    list(APPEND libraries "libgcc=${gccversion}=^${gccdir}/libgcc(_eh)?\\.a$"
         "libssp=${gccversion}=^${gccdir}/libssp(_nonshared)?\\.a$"
         "libstdc++=${gccversion}=^${gccdir}/lib(stdc\\+\\+|supc\\+\\+)\\.a$"
         "libatomic=${gccversion}=^${gccdir}/libatomic\\.a$")
    set(clibrary libc.a)
    if(WIN32)
      set(clibrary libmingw32.a)
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${clibrary} OUTPUT_VARIABLE clibrary
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    cmake_path(GET clibrary PARENT_PATH clibdir)
    file(REAL_PATH ${clibdir} clibdir)
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" clibdir "${clibdir}")
    # LLVM's C++ library, where it is linked, lies beside the C library.
    if(libcxx)
      list(APPEND libraries "libc++=${libcxx}=^${clibdir}/libc\\+\\+(abi)?\\.a$")
    endif()
    if(glibc)
      list(APPEND libraries "glibc=${glibc}=^${clibdir}/lib[^/]+\\.a$")
    elseif(mingw)
      # winpthreads is made from mingw-w64's own source, of that version.
      list(APPEND libraries "winpthreads=${mingw}=^${clibdir}/libwinpthread\\.a$"
           "mingw-w64=${mingw}=^${clibdir}/lib[^/]+\\.a$")
    endif()
  endif()
endif()

# The linker, where it is not zig's own, and zig, where it brings only the
# macOS SDK to Debian's clang, built the program too: NAME=VERSION in
# compilers, and where the tool is, NAME=PATH in toolpaths, for its origin.
set(toolpaths "")
if(RANDBLOCKS_LD64)
  set(linker lld ${RANDBLOCKS_LD64})
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=ld OUTPUT_VARIABLE ld
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  # A bare name is the one on PATH: dpkg takes a bare name for a pattern,
  # which any package's file matches.
  if(NOT IS_ABSOLUTE "${ld}")
    find_program(ld_path "${ld}" REQUIRED NO_CACHE)
    set(ld "${ld_path}")
  endif()
  set(linker binutils ${ld})
endif()
if(linker)
  list(GET linker 1 ld)
  execute_process(COMMAND ${ld} --version OUTPUT_VARIABLE said COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "[0-9]+\\.[0-9]+(\\.[0-9]+)?" said "${said}")
  list(GET linker 0 name)
  list(APPEND compilers "${name}=${said}")
  list(APPEND toolpaths "${name}=${ld}")
endif()
if(RANDBLOCKS_LD64)
  set(zig ${PROJECT_SOURCE_DIR}/targets/zig/zig)
  execute_process(COMMAND ${zig} version OUTPUT_VARIABLE zigversion
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${zig} env OUTPUT_VARIABLE zigenv COMMAND_ERROR_IS_FATAL ANY)
  string(JSON ziglib GET "${zigenv}" lib_dir)
  list(APPEND compilers "zig=${zigversion}")
endif()

# Only a released target's bill of materials names the .deb each library
# came in, by its sum: asking apt takes a second a library, in every build.
set(summed OFF)
if(randblocks_released AND NOT randblocks_released STREQUAL "-")
  set(summed ON)
endif()
file(WRITE ${PROJECT_BINARY_DIR}/linked-facts.cmake
     "# Made by release/bom/linked.cmake: what notices.cmake reads the link with.\n"
     "set(account \"${account}\")\nset(compilers \"${compilers}\")\nset(summed ${summed})\n"
     "set(libraries [==[${libraries}]==])\nset(nm \"${RANDBLOCKS_LLVM_NM}\")\n"
     "set(compilerpath \"${CMAKE_CXX_COMPILER}\")\nset(toolpaths \"${toolpaths}\")\nset(ziglib \"${ziglib}\")\nset(zigversion \"${zigversion}\")\n")
add_custom_command(TARGET randblocks POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DTARGET=${RANDBLOCKS_TARGET}
                           -DLICENCE=${RANDBLOCKS_LICENCE}
                           -DPROGRAM=$<TARGET_FILE:randblocks>
                           "-DOURS=$<TARGET_FILE:randblocks_units>;$<TARGET_OBJECTS:randblocks>"
                           -DSOURCE=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
                           -P ${CMAKE_CURRENT_LIST_DIR}/notices.cmake
                   VERBATIM)
