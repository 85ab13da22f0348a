# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Where a library linked into the program, or a compiler, came from, and its
# licence: the functions of notices.cmake. Debian's own tools say which
# package a file belongs to and its versions; zig's libraries are built from
# the source zig ships, which holds their licence files.

# Each library and compiler that may be met, its licence as SPDX names it,
# as Debian's copyright files name it, and words its notice must hold, so
# that the name here cannot drift from the text the program carries.
set(randblocks_licences
    "glibc|LGPL-2.1-or-later|LGPL-2.1+|Lesser General Public License"
    "libgcc|GPL-3.0-or-later WITH GCC-exception-3.1|GPL-3+ with GCC-exception-3.1 exception|GCC RUNTIME LIBRARY EXCEPTION"
    "libssp|GPL-3.0-or-later WITH GCC-exception-3.1|GPL-3+ with GCC-exception-3.1 exception|GCC RUNTIME LIBRARY EXCEPTION"
    "libstdc++|GPL-3.0-or-later WITH GCC-exception-3.1|GPL-3+ with GCC-exception-3.1 exception|GCC RUNTIME LIBRARY EXCEPTION"
    "libatomic|GPL-3.0-or-later WITH GCC-exception-3.1|GPL-3+ with GCC-exception-3.1 exception|GCC RUNTIME LIBRARY EXCEPTION"
    "mingw-w64|ZPL-2.1|ZPL-2.1|License: ZPL-2.1"
    "winpthreads|MIT AND BSD-3-Clause|Expat and BSD-3-clause|winpthreads"
    "musl|MIT|Expat|standard MIT license"
    "zig-compiler_rt|MIT|Expat|The MIT License"
    "zig-ssp|MIT|Expat|The MIT License"
    "libc++|Apache-2.0 WITH LLVM-exception|Apache-2.0 with LLVM-exception|LLVM Exceptions"
    "libc++abi|Apache-2.0 WITH LLVM-exception|Apache-2.0 with LLVM-exception|LLVM Exceptions"
    "libunwind|Apache-2.0 WITH LLVM-exception|Apache-2.0 with LLVM-exception|LLVM Exceptions"
    "gcc|GPL-3.0-or-later|GPL-3+|"
    "clang|Apache-2.0 WITH LLVM-exception|Apache-2.0 with LLVM-exception|"
    "zig|MIT|Expat|")

# randblocks_licence(NAME OUT): NAME's row, as a list; empty if none.
function(randblocks_licence name out)
  set(${out} "" PARENT_SCOPE)
  foreach(row IN LISTS randblocks_licences)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 rowname)
    if(rowname STREQUAL name)
      set(${out} "${row}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# randblocks_paragraph(OUT TEXT): TEXT as the body of a field of Debian's
# control format: each line after a space, an empty one as " .". (One
# argument, never a list, so that a semicolon of TEXT stays.)
function(randblocks_paragraph out text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${out} " ${text}\n" PARENT_SCOPE)
endfunction()

# randblocks_licence_paragraph(OUT LICENCE): the terms of our LICENSE, the
# text after its notice, as the body of the copyright's License field.
function(randblocks_licence_paragraph out licence)
  string(REGEX REPLACE "^.*\n\n(Permission is hereby granted)" "\\1" terms "${licence}")
  randblocks_paragraph(terms "${terms}")
  set(${out} "${terms}" PARENT_SCOPE)
endfunction()

# randblocks_referred_licences(OUT TEXT): the files of Debian's common
# licences that TEXT refers to, once each, as their own files.
function(randblocks_referred_licences out text)
  string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]" files "${text}")
  set(found "")
  foreach(file IN LISTS files)
    if(EXISTS ${file})
      file(REAL_PATH ${file} file)
      list(APPEND found ${file})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# randblocks_purl_part(OUT TEXT [KEPT]): TEXT percent-encoded as a package
# URL's name is in the canonical form, but for the characters KEPT (a
# version keeps ":" and "+").
function(randblocks_purl_part out text)
  set(keeps "${ARGV2}")
  set(encoded "")
  string(LENGTH "${text}" length)
  if(length GREATER 0)
    math(EXPR last "${length} - 1")
    foreach(at RANGE ${last})
      string(SUBSTRING "${text}" ${at} 1 char)
      string(FIND "${keeps}" "${char}" kept)
      if(char MATCHES "^[A-Za-z0-9._~-]$" OR kept GREATER -1)
        string(APPEND encoded "${char}")
      else()
        string(HEX "${char}" hex)
        string(TOUPPER "${hex}" hex)
        string(APPEND encoded "%${hex}")
      endif()
    endforeach()
  endif()
  set(${out} "${encoded}" PARENT_SCOPE)
endfunction()

# randblocks_debian(OUT FILE): the Debian package that owns FILE, as a JSON
# object (package, version, architecture, source, sourceVersion,
# builtUsing, copyright, purl); empty where dpkg knows no owner.
function(randblocks_debian out file)
  set(${out} "" PARENT_SCOPE)
  find_program(dpkgquery dpkg-query)
  if(NOT dpkgquery)
    return()
  endif()
  file(REAL_PATH ${file} real)
  foreach(path IN ITEMS ${real} ${file})
    execute_process(COMMAND ${dpkgquery} -S ${path} OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
      break()
    endif()
  endforeach()
  if(failed)
    return()
  endif()
  string(REGEX REPLACE "[:,].*" "" package "${owner}")
  execute_process(COMMAND ${dpkgquery} -W "-f=\${Version}\n\${Architecture}\n\${source:Package}\n\${source:Version}\n\${Built-Using}\n" ${package}
                  OUTPUT_VARIABLE facts RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    return()
  endif()
  string(REGEX REPLACE "\n$" "" facts "${facts}")
  string(REPLACE "\n" ";" facts "${facts}")
  list(GET facts 0 version)
  list(GET facts 1 architecture)
  list(GET facts 2 source)
  list(GET facts 3 sourceversion)
  list(LENGTH facts count)
  set(builtusing "")
  if(count GREATER 4)
    list(GET facts 4 builtusing)
  endif()
  # The distribution's release, as os-release names it, for the purl.
  file(STRINGS /etc/os-release release REGEX "^VERSION_ID=")
  string(REGEX REPLACE "^VERSION_ID=\"?([^\"]*)\"?$" "\\1" release "${release}")
  randblocks_purl_part(purlname "${package}")
  randblocks_purl_part(purlversion "${version}" ":+")
  set(json "{}")
  foreach(field IN ITEMS package version architecture source sourceversion builtusing)
    string(JSON json SET "${json}" ${field} "\"${${field}}\"")
  endforeach()
  string(JSON json SET "${json}" copyright "\"/usr/share/doc/${package}/copyright\"")
  string(JSON json SET "${json}" purl
         "\"pkg:deb/debian/${purlname}@${purlversion}?arch=${architecture}&distro=debian-${release}\"")
  set(${out} "${json}" PARENT_SCOPE)
endfunction()

set(randblocks_debian_supplier [=[{"name": "Debian", "url": ["https://www.debian.org/"]}]=])
set(randblocks_zig_supplier [=[{"name": "Zig Software Foundation", "url": ["https://ziglang.org/"]}]=])

# randblocks_settle(OUT ENTRY ERROR ROW PURL): ENTRY, a library or compiler,
# with ERROR where there is one, else with its licence (of its ROW of the
# licences) and PURL.
function(randblocks_settle out entry error row purl)
  if(error)
    string(JSON entry SET "${entry}" error "\"${error}\"")
  else()
    list(GET row 1 spdx)
    string(JSON entry SET "${entry}" licence "\"${spdx}\"")
    string(JSON entry SET "${entry}" purl "\"${purl}\"")
  endif()
  set(${out} "${entry}" PARENT_SCOPE)
endfunction()

# randblocks_library_origin(OUT LINKED AT): the AT-th library of LINKED, with
# its licence, purl, supplier, origin (words), notice (the file that holds
# its copyright and licence, and noticeName, as the notices name it) and,
# from Debian, its package; or with an error.
function(randblocks_library_origin out linked at)
  string(JSON library GET "${linked}" libraries ${at})
  string(JSON name GET "${library}" name)
  string(JSON version GET "${library}" version)
  randblocks_licence(${name} row)
  set(error "")
  set(notice "")
  set(shown "")
  if(NOT row)
    set(error "${name}: no licence is known for it (release/bom/origins.cmake)")
  elseif(account STREQUAL "symbols")
    # zig builds it from the source it ships: zig's own, or the C library's.
    string(JSON library SET "${library}" supplier "${randblocks_zig_supplier}")
    # Named by its place in zig, which is the same on every machine.
    string(CONCAT said "zig ${zigversion}, which builds it from the source it ships "
           "(the npm package ${zigpackage}, of SHA-256 ${zigsha256}).")
    if(name STREQUAL "musl")
      set(shown lib/libc/musl/COPYRIGHT)
      set(purl "pkg:generic/musl@${version}")
    elseif(name MATCHES "^(libc\\+\\+|libc\\+\\+abi|libunwind)$")
      string(REPLACE "libc++" "libcxx" folder "${name}")
      set(shown lib/${folder}/LICENSE.TXT)
      set(purl "pkg:github/llvm/llvm-project@${version}#${folder}")
    elseif(name MATCHES "^zig-(.*)$")
      set(shown LICENSE)
      set(purl "pkg:github/ziglang/zig@${version}#lib/${CMAKE_MATCH_1}")
    endif()
    if(shown)
      set(notice ${ziglib}/../${shown})
      set(shown "zig ${zigversion}'s ${shown}")
    endif()
  else()
    string(JSON archive ERROR_VARIABLE none GET "${library}" archives 0)
    randblocks_debian(debian "${archive}")
    if(debian)
      string(JSON notice GET "${debian}" copyright)
      string(JSON package GET "${debian}" package)
      string(JSON packageversion GET "${debian}" version)
      string(JSON architecture GET "${debian}" architecture)
      string(JSON source GET "${debian}" source)
      string(JSON sourceversion GET "${debian}" sourceversion)
      string(JSON builtusing GET "${debian}" builtusing)
      string(JSON purl GET "${debian}" purl)
      string(JSON library SET "${library}" debian "${debian}")
      string(JSON library SET "${library}" supplier "${randblocks_debian_supplier}")
      set(shown ${notice})
      string(CONCAT said "Debian's package ${package} ${packageversion} (${architecture}), built from "
             "Debian's source package ${source} ${sourceversion}")
      if(builtusing)
        string(APPEND said " and, as that package says, ${builtusing}")
      endif()
      string(APPEND said ".")
    else()
      set(error "${name}: no Debian package owns ${archive}, which it was linked from")
    endif()
  endif()
  if(NOT error AND NOT notice)
    set(error "${name}: nothing says where its notice is")
  elseif(NOT error AND NOT EXISTS "${notice}")
    set(error "${name}: its notice ${notice} is missing")
  elseif(NOT error)
    cmake_path(NORMAL_PATH notice)
    file(READ "${notice}" text)
    list(GET row 3 words)
    string(FIND "${text}" "${words}" found)
    if(found EQUAL -1)
      set(error "${name}: its notice ${notice} does not say '${words}', as its licence would")
    endif()
  endif()
  randblocks_settle(library "${library}" "${error}" "${row}" "${purl}")
  if(NOT error)
    string(JSON library SET "${library}" origin "\"${said}\"")
    string(JSON library SET "${library}" notice "\"${notice}\"")
    string(JSON library SET "${library}" noticeName "\"${shown}\"")
  endif()
  set(${out} "${library}" PARENT_SCOPE)
endfunction()

# randblocks_compiler_origin(OUT LINKED AT): the AT-th compiler of LINKED,
# with its licence, purl and supplier, or with an error.
function(randblocks_compiler_origin out linked at)
  string(JSON compiler GET "${linked}" compilers ${at})
  string(JSON name GET "${compiler}" name)
  string(JSON version GET "${compiler}" version)
  randblocks_licence(${name} row)
  set(error "")
  if(NOT row)
    set(error "${name}: no licence is known for it (release/bom/origins.cmake)")
  elseif(name STREQUAL "zig")
    # The npm package that targets/zig/fetch checks, by its checksum there.
    randblocks_purl_part(scope "${zigscope}")
    set(purl "pkg:npm/${scope}/${zigname}@${zigversion}")
    string(JSON compiler SET "${compiler}" supplier "${randblocks_zig_supplier}")
    string(JSON compiler SET "${compiler}" hashes "[{\"alg\": \"SHA-256\", \"content\": \"${zigsha256}\"}]")
    string(JSON compiler SET "${compiler}" externalReferences
           "[{\"type\": \"distribution\", \"url\": \"https://registry.npmjs.org/${zigpackage}/-/${zigname}-${zigversion}.tgz\", \"hashes\": [{\"alg\": \"SHA-256\", \"content\": \"${zigsha256}\"}]}]")
  elseif(account STREQUAL "symbols")
    # zig's clang is part of zig itself.
    set(purl "pkg:generic/${name}@${version}")
    string(JSON compiler SET "${compiler}" supplier "${randblocks_zig_supplier}")
    string(JSON compiler SET "${compiler}" description "\"zig ${zigversion}'s own ${name}\"")
  else()
    randblocks_debian(debian "${compilerpath}")
    if(debian)
      string(JSON purl GET "${debian}" purl)
      string(JSON compiler SET "${compiler}" supplier "${randblocks_debian_supplier}")
      string(JSON compiler SET "${compiler}" debian "${debian}")
    else()
      set(error "${name}: no Debian package owns ${compilerpath}")
    endif()
  endif()
  randblocks_settle(compiler "${compiler}" "${error}" "${row}" "${purl}")
  set(${out} "${compiler}" PARENT_SCOPE)
endfunction()

# randblocks_origin_errors(LINKED OUT): every error that LINKED's libraries
# and compilers carry, as a list.
function(randblocks_origin_errors linked out)
  set(errors "")
  foreach(key IN ITEMS libraries compilers)
    string(JSON count LENGTH "${linked}" ${key})
    if(count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(at RANGE ${last})
        string(JSON error ERROR_VARIABLE none GET "${linked}" ${key} ${at} error)
        if(NOT none)
          list(APPEND errors "${error}")
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} "${errors}" PARENT_SCOPE)
endfunction()
