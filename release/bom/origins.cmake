# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Where a library linked into the program, or a compiler, came from, and its
# licence: the functions of notices.cmake. Debian's own tools say which
# package a file belongs to and its versions; zig's libraries are built from
# the source zig ships, which holds their licence files.
include(${CMAKE_CURRENT_LIST_DIR}/texts.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)

# Each library and compiler that may be met, its licence as SPDX names it,
# as Debian's copyright files name it, and words its notice must hold, so
# that the name here cannot drift from the text the program carries; then
# its product as a CPE 2.3 names it (vendor:product), where it has one.
set(randblocks_licences
    "glibc|LGPL-2.1-or-later|LGPL-2.1+|Lesser General Public License|gnu:glibc"
    "libgcc|GPL-3.0-or-later WITH GCC-exception-3.1|GPL-3+ with GCC-exception-3.1 exception|GCC RUNTIME LIBRARY EXCEPTION|gnu:gcc"
    "libssp|GPL-3.0-or-later WITH GCC-exception-3.1|GPL-3+ with GCC-exception-3.1 exception|GCC RUNTIME LIBRARY EXCEPTION|gnu:gcc"
    "libstdc++|GPL-3.0-or-later WITH GCC-exception-3.1|GPL-3+ with GCC-exception-3.1 exception|GCC RUNTIME LIBRARY EXCEPTION|gnu:gcc"
    "libatomic|GPL-3.0-or-later WITH GCC-exception-3.1|GPL-3+ with GCC-exception-3.1 exception|GCC RUNTIME LIBRARY EXCEPTION|gnu:gcc"
    "mingw-w64|ZPL-2.1|ZPL-2.1|License: ZPL-2.1|mingw-w64:mingw-w64"
    "winpthreads|MIT AND BSD-3-Clause|Expat and BSD-3-clause|winpthreads|"
    "musl|MIT|Expat|standard MIT license|musl-libc:musl"
    "zig-compiler_rt|MIT|Expat|The MIT License|"
    "zig-ssp|MIT|Expat|The MIT License|"
    "libc++|Apache-2.0 WITH LLVM-exception|Apache-2.0 with LLVM-exception|LLVM Exceptions|"
    "libc++abi|Apache-2.0 WITH LLVM-exception|Apache-2.0 with LLVM-exception|LLVM Exceptions|"
    "libunwind|Apache-2.0 WITH LLVM-exception|Apache-2.0 with LLVM-exception|LLVM Exceptions|"
    "gcc|GPL-3.0-or-later|GPL-3+||gnu:gcc"
    "clang|Apache-2.0 WITH LLVM-exception|Apache-2.0 with LLVM-exception||"
    "zig|MIT|Expat||")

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

# randblocks_cpe(OUT ROW VERSION): the CPE 2.3 name of ROW's product at
# VERSION, or nothing where none is known.
function(randblocks_cpe out row version)
  list(GET row 4 product)
  if(product)
    set(${out} "cpe:2.3:a:${product}:${version}:*:*:*:*:*:*:*" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# randblocks_zig_supplier(OUT): who delivered zig's bytes: the publisher of
# the npm package that targets/zig/fetch takes (its scope, an npm user),
# with the package's repository as its package.json names it.
function(randblocks_zig_supplier out)
  file(READ ${ziglib}/../package.json package)
  string(JSON repository GET "${package}" repository url)
  string(REGEX REPLACE "^@" "" publisher "${zigscope}")
  set(${out} "{\"name\": \"${publisher}\", \"url\": [\"https://www.npmjs.com/~${publisher}\", \"${repository}\"]}"
      PARENT_SCOPE)
endfunction()

# randblocks_settle(OUT ENTRY ERROR ROW PURL COPYRIGHT): ENTRY, a library
# or compiler, with ERROR where there is one, else with its licence (of its
# ROW of the licences), PURL, CPE where its product has one, and the
# copyright statements of the file COPYRIGHT.
function(randblocks_settle out entry error row purl copyright)
  if(error)
    string(JSON entry SET "${entry}" error "\"${error}\"")
  else()
    list(GET row 1 spdx)
    string(JSON entry SET "${entry}" licence "\"${spdx}\"")
    string(JSON entry SET "${entry}" purl "\"${purl}\"")
    string(JSON version GET "${entry}" version)
    randblocks_cpe(cpe "${row}" "${version}")
    if(cpe)
      string(JSON entry SET "${entry}" cpe "\"${cpe}\"")
    endif()
    file(READ "${copyright}" text)
    randblocks_copyright_lines(lines "${text}")
    randblocks_json_string(lines "${lines}")
    string(JSON entry SET "${entry}" copyright "${lines}")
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
    randblocks_zig_supplier(supplier)
    string(JSON library SET "${library}" supplier "${supplier}")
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
      randblocks_from_debian(library "${library}" "${debian}" library error)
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
  randblocks_settle(library "${library}" "${error}" "${row}" "${purl}" "${notice}")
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
  set(copyright "")
  if(NOT row)
    set(error "${name}: no licence is known for it (release/bom/origins.cmake)")
  elseif(name STREQUAL "zig")
    # The npm package that targets/zig/fetch checks, by its checksum there.
    randblocks_purl_part(scope "${zigscope}")
    set(purl "pkg:npm/${scope}/${zigname}@${zigversion}")
    randblocks_zig_supplier(supplier)
    string(JSON compiler SET "${compiler}" supplier "${supplier}")
    set(copyright ${ziglib}/../LICENSE)
    string(JSON compiler SET "${compiler}" hashes "[{\"alg\": \"SHA-256\", \"content\": \"${zigsha256}\"}]")
    string(JSON compiler SET "${compiler}" externalReferences
           "[{\"type\": \"distribution\", \"url\": \"https://registry.npmjs.org/${zigpackage}/-/${zigname}-${zigversion}.tgz\", \"hashes\": [{\"alg\": \"SHA-256\", \"content\": \"${zigsha256}\"}]}]")
  elseif(account STREQUAL "symbols")
    # zig's clang is part of zig itself: LLVM's, whose licence zig ships
    # with LLVM's libraries.
    set(purl "pkg:generic/${name}@${version}")
    randblocks_zig_supplier(supplier)
    string(JSON compiler SET "${compiler}" supplier "${supplier}")
    string(JSON compiler SET "${compiler}" description "\"zig ${zigversion}'s own ${name}\"")
    set(copyright ${ziglib}/libcxx/LICENSE.TXT)
  else()
    randblocks_debian(debian "${compilerpath}")
    if(debian)
      string(JSON purl GET "${debian}" purl)
      string(JSON copyright GET "${debian}" copyright)
      randblocks_from_debian(compiler "${compiler}" "${debian}" application error)
    else()
      set(error "${name}: no Debian package owns ${compilerpath}")
    endif()
  endif()
  randblocks_settle(compiler "${compiler}" "${error}" "${row}" "${purl}" "${copyright}")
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
