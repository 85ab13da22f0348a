# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Mach-O's CPU types, named once here for every check that singles one out:
# arm64 macOS runs only signed code.
math(EXPR randblocks_macho_x86_64 0x01000007)
math(EXPR randblocks_macho_arm64 0x0100000c)

# The machine field that a program of format for processors carries: a list
# of numbers, one per processor (several only for a universal Mach-O
# program, their names joined by commas).
function(randblocks_machine format processors out)
  string(REPLACE "," ";" processors "${processors}")
  set(numbers "")
  foreach(processor IN LISTS processors)
    string(TOLOWER "${processor}" processor)
    set(number "")
    # elf.h's EM_ number for each processor that Debian builds for, its
    # ports too, after the names that CMake and uname give it (the first
    # name that matches counts); the Debian architectures at the right.
    if(format MATCHES "^ELF")
      foreach(pair IN ITEMS "x86_64|amd64:62"          # amd64, x32
                            "i[3-6]86|x86:3"           # i386
                            "aarch64|arm64:183"        # arm64
                            "arm.*:40"                 # armel, armhf
                            "powerpc64.*|ppc64.*:21"   # ppc64el, ppc64
                            "powerpc.*|ppc.*:20"       # powerpc
                            "riscv64:243"              # riscv64
                            "s390x:22"                 # s390x
                            "mips.*:8"                 # mips64el
                            "loongarch64|loong64:258"  # loong64
                            "sparc64|sparcv9:43"       # sparc64
                            "alpha:36902"              # alpha: 0x9026, the number Linux uses
                            "parisc.*|hppa.*:15"       # hppa
                            "ia64:50"                  # ia64
                            "m68k:4"                   # m68k
                            "sh[1-4].*:42")            # sh4
        string(REGEX MATCH "^(.*):([0-9]+)$" pair "${pair}")
        set(names "${CMAKE_MATCH_1}")
        set(value "${CMAKE_MATCH_2}")
        if(processor MATCHES "^(${names})$" AND number STREQUAL "")
          set(number ${value})
        endif()
      endforeach()
    elseif(format STREQUAL "Mach-O" AND processor STREQUAL "x86_64")
      set(number ${randblocks_macho_x86_64})
    elseif(format STREQUAL "Mach-O" AND processor MATCHES "^(arm64|aarch64)$")
      set(number ${randblocks_macho_arm64})
    elseif(format STREQUAL "PE32+" AND processor MATCHES "^(x86_64|amd64)$")
      math(EXPR number 0x8664)
    elseif(format STREQUAL "PE32+" AND processor MATCHES "^(arm64|aarch64)$")
      math(EXPR number 0xaa64)
    endif()
    if(number STREQUAL "")
      message(FATAL_ERROR "No machine is known for ${processor} in ${format}: name it in "
                          "${CMAKE_CURRENT_FUNCTION_LIST_FILE}.")
    endif()
    list(APPEND numbers ${number})
  endforeach()
  set(${out} "${numbers}" PARENT_SCOPE)
endfunction()

# Sets out to what the program of the target whose row randblocks_target
# read must be, linked statically or not (static) and position-independent
# or not (pie), as check.cmake takes it.
function(randblocks_expect_target static pie out)
  set(expect "format=${randblocks_format} order=${randblocks_order}")
  string(APPEND expect " processor=${randblocks_processor} static=${static} pie=${pie}")
  # The triplet names the oldest macOS (x86_64-apple-macos10.13, zig's
  # aarch64-macos.11.0). Below macOS 11 the SDK's stub of libSystem is
  # newer than the system, so what the program takes from it is held to a
  # list of what the oldest one has.
  if(randblocks_triplet MATCHES "macos\\.?([0-9.]+)$")
    string(APPEND expect " minos=${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_1 VERSION_LESS 11)
      set(list ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/libsystem-${CMAKE_MATCH_1}.txt)
      string(APPEND expect " imports=${list}")
    endif()
  endif()
  set(${out} "${expect}" PARENT_SCOPE)
endfunction()
