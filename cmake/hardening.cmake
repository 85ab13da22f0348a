# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The usual hardening of a Debian binary, for the program and its tests
# alike, as far as this compiler and linker take it. Each flag is tried
# first, with every warning fatal: clang's driver only warns of an option it
# ignores for its target ("argument unused"), and GNU ld only warns of a -z
# option it cannot honour.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

# Position-independent code everywhere; how the program is linked as a PIE
# (static or not) is decided in the top-level list.
# Turned off only to measure what PIE costs.
set(CMAKE_POSITION_INDEPENDENT_CODE ON CACHE BOOL "Build position-independent code")

check_linker_flag(CXX LINKER:--fatal-warnings RANDBLOCKS_LINKER_GNU_FATAL)
check_linker_flag(CXX LINKER:-fatal_warnings RANDBLOCKS_LINKER_APPLE_FATAL)
if(RANDBLOCKS_LINKER_GNU_FATAL)
  set(randblocks_fatal_linker LINKER:--fatal-warnings)
elseif(RANDBLOCKS_LINKER_APPLE_FATAL)
  set(randblocks_fatal_linker LINKER:-fatal_warnings)
endif()

# Sets var to whether a program links with these options, without a warning
# from the compiler driver or the linker.
function(randblocks_links var)
  set(CMAKE_REQUIRED_FLAGS "-Werror -fPIE")
  check_linker_flag(CXX "-Werror;${randblocks_fatal_linker};${ARGN}" ${var})
endfunction()

# Adds each compile option that the compiler takes without a warning.
function(randblocks_compile_options)
  set(CMAKE_REQUIRED_FLAGS -Werror)
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "RANDBLOCKS_CXX${flag}" have)
    check_cxx_compiler_flag(${flag} ${have})
    if(${have})
      add_compile_options(${flag})
    endif()
  endforeach()
endfunction()

# Adds each link option that a program links with without a warning.
function(randblocks_link_options)
  foreach(flag IN LISTS ARGN)
    string(REPLACE "LINKER:" "" name "${flag}")
    string(MAKE_C_IDENTIFIER "RANDBLOCKS_LINK${name}" have)
    randblocks_links(${have} ${flag})
    if(${have})
      add_link_options(${flag})
    endif()
  endforeach()
endfunction()

# Control-flow protection is -fcf-protection on x86 and
# -mbranch-protection=standard on Arm; each target takes only its own.
randblocks_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection
                           -mbranch-protection=standard)
# Fortification needs the optimiser and warns without it.
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                    $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
# The stack protector's guard and failure handler come from the C library,
# except with mingw-w64, whose gcc links them (libssp) only when the option
# is on the link line too; elsewhere the drivers take it there and do
# nothing with it.
if(RANDBLOCKS_CXX_fstack_protector_strong)
  randblocks_link_options(-fstack-protector-strong)
endif()
# ELF: read-only relocations, bound at start, no executable stack. PE
# (Windows): address randomisation with the full 64-bit range, and data
# pages not executable. Each linker takes only its own.
randblocks_link_options(LINKER:-z,relro LINKER:-z,now LINKER:-z,noexecstack LINKER:--dynamicbase
                        LINKER:--high-entropy-va LINKER:--nxcompat)
