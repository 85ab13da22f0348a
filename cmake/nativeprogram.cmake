# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# What a program that this toolchain links for this machine is: its format,
# byte order and machine field, read from the headers of a probe program
# that it links. That, and not the kernel's name for the processor
# (CMAKE_SYSTEM_PROCESSOR, which is uname -m), is what a build with no
# target record must make: a 32-bit system on a 64-bit kernel, such as an
# i386 container or Raspberry Pi OS on a 64-bit kernel, names the kernel's
# processor there, not its own.
include(${CMAKE_CURRENT_LIST_DIR}/../programcheck/judge.cmake)

# Sets var, cached, to "format=F order=O machine=N" as check.cmake takes it
# (for a universal Mach-O program, several machines, joined by commas).
function(randblocks_native_program var)
  if(DEFINED ${var})
    return()
  endif()
  message(CHECK_START "Reading what this toolchain links")
  set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/nativeprogram)
  file(WRITE ${probe}/main.cpp "int main() { return 0; }\n")
  try_compile(linked ${probe}/build SOURCES ${probe}/main.cpp COPY_FILE ${probe}/program
              OUTPUT_VARIABLE log)
  if(NOT linked)
    message(CHECK_FAIL "no program linked")
    message(FATAL_ERROR "This toolchain links no program, so there is nothing to build:\n${log}")
  endif()
  set(program ${probe}/program)
  set(order little)
  randblocks_read_elf(${program})
  randblocks_read_macho(${program})
  randblocks_read_pe(${program})
  if(elf_class)
    set(format ELF${elf_class})
    set(order ${elf_order})
    set(machine ${elf_machine})
  elseif(macho_cpus)
    set(format Mach-O)
    list(JOIN macho_cpus "," machine)
  elseif(pe_machine)
    set(format PE32+)
    if(NOT pe_class EQUAL 64)
      set(format PE32)
    endif()
    set(machine ${pe_machine})
  else()
    message(CHECK_FAIL "not a program the header readers know")
    message(FATAL_ERROR "${program}, linked by this toolchain, is neither ELF, nor 64-bit Mach-O, "
                        "nor PE: programcheck/ has no reader for it.")
  endif()
  set(found "format=${format} order=${order} machine=${machine}")
  message(CHECK_PASS "${found}")
  set(${var} "${found}" CACHE INTERNAL "What this toolchain links for this machine")
endfunction()
