# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Where a library linked into the program, or a compiler, came from, and its
# licence: the functions of notices.cmake. Debian's own tools say which
# package a file belongs to and its versions; zig's libraries are built from
# the source zig ships, which holds their licence files.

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

# randblocks_paragraph(OUT TEXT): TEXT as the body of a field of Debian's
# control format: each line after a space, an empty one as " .". (One
# argument, never a list, so that a semicolon of TEXT stays.)
function(randblocks_paragraph out text)
  # A line of blanks alone would end the paragraph: blanks that end a line
  # go, so that such a line is an empty one.
  string(ASCII 11 12 blanks)
  string(REGEX REPLACE "[ \t\r${blanks}]+\n" "\n" text "${text}\n")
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

# randblocks_licence_text(OUT NAME): the body of the stand-alone License
# paragraph of a licence that Debian's short name NAME names, but for Expat,
# whose text is our LICENSE's: where Debian's common licences hold its text,
# and that the copyright files of the paragraph of usr/bin/randblocks hold
# its terms in full.
set(randblocks_common_licences "LGPL-2.1+|LGPL-2.1" "GPL-3+ with GCC-exception-3.1 exception|GPL-3" "GPL-3+|GPL-3"
    "Apache-2.0 with LLVM-exception|Apache-2.0")
function(randblocks_licence_text out name)
  set(text "")
  foreach(row IN LISTS randblocks_common_licences)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 rowname)
    list(GET row 1 file)
    if(rowname STREQUAL name)
      set(text "On Debian systems, the complete text of that licence is in /usr/share/common-licenses/${file}. ")
    endif()
  endforeach()
  string(APPEND text "The copyright files quoted in the Comment of the paragraph of usr/bin/randblocks above "
                     "give the terms of each library under this licence as that library states them.")
  randblocks_paragraph(text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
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

# randblocks_json_string(OUT TEXT): TEXT as a JSON string, quoted.
function(randblocks_json_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# randblocks_upstream(OUT VERSION): the upstream part of a Debian version:
# without its epoch and without its Debian revision (12.2.0 of
# 12.2.0-14+deb12u1, 14.0.6 of 1:14.0.6-12).
function(randblocks_upstream out version)
  string(REGEX REPLACE "^[0-9]+:" "" version "${version}")
  string(REGEX REPLACE "-[^-]*$" "" version "${version}")
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

# randblocks_copyright_lines(OUT TEXT): who holds the copyright of the code
# a copyright file TEXT covers, a statement a line (one string, lines
# ended by line feeds), each once: the values of
# its Copyright fields where it is Debian's machine-readable format, else
# each line that begins with a copyright statement ("Copyright (C) 1991-2022
# Free Software Foundation, Inc."), not one that merely speaks of one.
function(randblocks_copyright_lines out text)
  # Each line an item of a list: a semicolon would split one, and a bracket
  # would keep CMake from splitting at the end of a line; both stand in for
  # themselves while the lines are read.
  string(ASCII 1 2 3 stand)
  string(SUBSTRING "${stand}" 0 1 semicolon)
  string(SUBSTRING "${stand}" 1 1 open)
  string(SUBSTRING "${stand}" 2 1 close)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  string(REPLACE "\n" "\n;" lines "${text}")
  set(found "")
  set(field OFF)
  if(text MATCHES "^Format: ")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "[ \t\r\n]+$" "" line "${line}")
      if(line MATCHES "^Copyright:[ \t]*(.*)$")
        set(field ON)
        set(line "${CMAKE_MATCH_1}")
      elseif(NOT field OR NOT line MATCHES "^[ \t]+[^ \t]")
        set(field OFF)
        continue()
      endif()
      string(STRIP "${line}" line)
      if(NOT line STREQUAL "" AND NOT line STREQUAL ".")
        list(APPEND found "${line}")
      endif()
    endforeach()
  else()
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      if(line MATCHES "^Copyright[ \t]*(\\([Cc]\\)|©|[0-9])")
        list(APPEND found "${line}")
      endif()
    endforeach()
  endif()
  # "Copyright: public-domain" says there is none.
  list(FILTER found EXCLUDE REGEX "^(public-domain|none)$")
  list(REMOVE_DUPLICATES found)
  list(JOIN found "\n" found)
  string(REPLACE "${semicolon}" ";" found "${found}")
  string(REPLACE "${open}" "[" found "${found}")
  string(REPLACE "${close}" "]" found "${found}")
  set(${out} "${found}" PARENT_SCOPE)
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

# randblocks_debian(OUT FILE): the Debian package that owns FILE, as a JSON
# object (package, version, architecture, source, sourceVersion,
# builtUsing, copyright, purl); empty where dpkg knows no owner.
# randblocks_debian(OUT FILE): the Debian package that owns FILE, as a JSON
# object (package, version, upstream, architecture, source, sourceVersion,
# builtusing, copyright, purl, and the source package's sourcePurl); empty
# where dpkg knows no owner.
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
  randblocks_upstream(upstream "${version}")
  set(json "{}")
  foreach(field IN ITEMS package version upstream architecture source sourceversion builtusing)
    string(JSON json SET "${json}" ${field} "\"${${field}}\"")
  endforeach()
  string(JSON json SET "${json}" copyright "\"/usr/share/doc/${package}/copyright\"")
  randblocks_debian_purl(purl "${package}" "${version}" "${architecture}")
  string(JSON json SET "${json}" purl "\"${purl}\"")
  randblocks_debian_purl(purl "${source}" "${sourceversion}" source)
  string(JSON json SET "${json}" sourcePurl "\"${purl}\"")
  set(${out} "${json}" PARENT_SCOPE)
endfunction()

# randblocks_debian_purl(OUT PACKAGE VERSION ARCHITECTURE): the package URL
# of a Debian package of this machine's release, as os-release names it.
function(randblocks_debian_purl out package version architecture)
  file(STRINGS /etc/os-release release REGEX "^VERSION_ID=")
  string(REGEX REPLACE "^VERSION_ID=\"?([^\"]*)\"?$" "\\1" release "${release}")
  randblocks_purl_part(name "${package}")
  randblocks_purl_part(version "${version}" ":+")
  set(${out} "pkg:deb/debian/${name}@${version}?arch=${architecture}&distro=debian-${release}" PARENT_SCOPE)
endfunction()

# randblocks_debian_pedigree(OUT DEBIAN TYPE): what a component of TYPE from
# the Debian package DEBIAN was made from, as CycloneDX's pedigree: the
# source package, then each package that its Built-Using names.
function(randblocks_debian_pedigree out debian type)
  string(JSON package GET "${debian}" package)
  string(JSON source GET "${debian}" source)
  string(JSON sourceversion GET "${debian}" sourceversion)
  string(JSON purl GET "${debian}" sourcePurl)
  string(CONCAT ancestors "[{\"type\": \"${type}\", \"name\": \"${source}\", \"version\": \"${sourceversion}\", "
         "\"description\": \"Debian's source package of ${package}\", \"purl\": \"${purl}\"}")
  string(JSON builtusing GET "${debian}" builtusing)
  string(REGEX MATCHALL "[^, ]+ \\(= [^)]+\\)" builtusing "${builtusing}")
  foreach(entry IN LISTS builtusing)
    string(REGEX MATCH "^([^ ]+) \\(= ([^)]+)\\)$" entry "${entry}")
    randblocks_debian_purl(purl "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" source)
    string(APPEND ancestors ", {\"type\": \"${type}\", \"name\": \"${CMAKE_MATCH_1}\", \"version\": \"${CMAKE_MATCH_2}\", "
           "\"description\": \"a source package that ${package} was built using, as its Built-Using says\", "
           "\"purl\": \"${purl}\"}")
  endforeach()
  set(${out} "{\"ancestors\": ${ancestors}]}" PARENT_SCOPE)
endfunction()

# randblocks_from_debian(OUT ENTRY DEBIAN TYPE ERROR): ENTRY, a library or
# compiler of TYPE that the Debian package DEBIAN holds, with Debian as its
# supplier, the package itself and its pedigree. Its version is its
# upstream release's, which the package's version begins with: a compiler
# that calls itself "12-posix" is GCC 12.2.0. A version read from the build
# that is another release is an ERROR.
function(randblocks_from_debian out entry debian type error)
  string(JSON name GET "${entry}" name)
  string(JSON version GET "${entry}" version)
  string(JSON upstream GET "${debian}" upstream)
  string(JSON package GET "${debian}" package)
  string(JSON packageversion GET "${debian}" version)
  if(NOT version MATCHES "^[0-9]+(\\.[0-9]+)+$")
    string(JSON entry SET "${entry}" version "\"${upstream}\"")
  elseif(NOT version STREQUAL upstream)
    set(${error} "${name}: the build says version ${version}, its Debian package ${package} ${packageversion}" PARENT_SCOPE)
  endif()
  string(JSON entry SET "${entry}" supplier "${randblocks_debian_supplier}")
  string(JSON entry SET "${entry}" debian "${debian}")
  randblocks_debian_pedigree(pedigree "${debian}" ${type})
  string(JSON entry SET "${entry}" pedigree "${pedigree}")
  set(${out} "${entry}" PARENT_SCOPE)
endfunction()

set(randblocks_debian_supplier [=[{"name": "Debian", "url": ["https://www.debian.org/"]}]=])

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
