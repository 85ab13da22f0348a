# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Where a library linked into the program, or a compiler, came from, and its
# licence: the functions of notices.cmake. Debian's own tools say which
# package a file belongs to and its versions; zig's libraries are built from
# the source zig ships, which holds their licence files.
include(${CMAKE_CURRENT_LIST_DIR}/texts.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)

# Each library and compiler that may be met, by its name: its row of
# licences.txt, as randblocks_licence_NAME.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/licences.txt rows REGEX "^[^#]")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^([^|]*)\\|(.*)$" row "${row}")
  set(randblocks_licence_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
# The parts of each library's copyright file that cover what the program
# holds, where parts.txt names them, as randblocks_parts_NAME.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/parts.txt rows REGEX "^[^#]")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^([^|]*)\\|(.*)$" row "${row}")
  list(APPEND randblocks_parts_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
# The text of each licence, by Debian's name, that Debian's common licences hold.
set("randblocks_common_LGPL-2.1+" LGPL-2.1)
set("randblocks_common_GPL-3+ with GCC-exception-3.1 exception" GPL-3)
set("randblocks_common_GPL-3+" GPL-3)
set("randblocks_common_Apache-2.0 with LLVM-exception" Apache-2.0)

# Where zig came from: the npm package that targets/zig/fetch unpacked, as
# its package.json names it, and the checksum that fetch holds it to; and
# who delivered its bytes: the package's publisher (its scope, an npm user),
# with its repository.
if(ziglib)
  file(READ ${ziglib}/../package.json package)
  string(JSON zigpackage GET "${package}" name)
  string(JSON repository GET "${package}" repository url)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../../targets/zig/fetch zigsha256 REGEX "^sha256=[0-9a-f]+$")
  string(REPLACE "sha256=" "" zigsha256 "${zigsha256}")
  string(REGEX REPLACE "/.*" "" zigscope "${zigpackage}")
  string(REGEX REPLACE ".*/" "" zigname "${zigpackage}")
  string(REGEX REPLACE "^@" "" publisher "${zigscope}")
  set(zigsupplier "{\"name\": \"${publisher}\", \"url\": [\"https://www.npmjs.com/~${publisher}\", \"${repository}\"]}")
  # What zig brings came in that package, as did zig itself.
  set(zigsum "{\"alg\": \"SHA-256\", \"content\": \"${zigsha256}\"}")
  set(zigurl "https://registry.npmjs.org/${zigpackage}/-/${zigname}-${zigversion}.tgz")
  set(zigdistribution "[{\"type\": \"distribution\", \"url\": \"${zigurl}\", \"hashes\": [${zigsum}]}]")
endif()

# randblocks_origin(OUT ENTRY KIND): ENTRY, of the libraries or compilers
# (KIND) of linked.json, with its licence, purl, CPE where its product has
# one, supplier and copyright statements; a library with its origin (words)
# and its notice (the file that holds its copyright and licence, and
# noticeName, as the notices name it); from Debian, with its package and
# pedigree. Or with an error. What the notices say of it is origin_FACT.
function(randblocks_origin out entry kind)
  string(JSON name GET "${entry}" name)
  string(JSON version GET "${entry}" version)
  string(REPLACE "|" ";" row "${randblocks_licence_${name}}")
  set(error "")
  set(notice "")
  set(shown "")
  set(builtusing "")
  if(row AND (account STREQUAL "symbols" OR name STREQUAL "zig"))
    string(JSON entry SET "${entry}" supplier "${zigsupplier}")
    string(JSON entry SET "${entry}" externalReferences "${zigdistribution}")
  endif()
  if(NOT row)
    set(error "${name}: no licence is known for it (release/bom/licences.txt)")
  elseif(name STREQUAL "zig")
    # The npm package that targets/zig/fetch checks, by its checksum there.
    randblocks_purl_part(scope "${zigscope}" "")
    set(purl "pkg:npm/${scope}/${zigname}@${zigversion}")
    set(notice ${ziglib}/../LICENSE)
    string(JSON entry SET "${entry}" hashes "[${zigsum}]")
    # Where Debian's clang builds for macOS, zig brings only the SDK.
    set(role "zig ${zigversion}, whose clang compiled it and whose linker linked it")
    if(NOT account STREQUAL "symbols")
      string(CONCAT role "zig ${zigversion}'s macOS SDK, which it was built against: "
             "macOS 11's headers (lib/libc/include) and libSystem's stub (lib/libc/darwin)")
    endif()
    string(JSON entry SET "${entry}" description "\"${role}\"")
  elseif(account STREQUAL "symbols" AND kind STREQUAL "compilers")
    # zig's clang is part of zig itself: LLVM's, whose licence zig ships
    # with LLVM's libraries.
    set(purl "pkg:generic/${name}@${version}")
    string(JSON entry SET "${entry}" description "\"zig ${zigversion}'s own ${name}\"")
    set(notice ${ziglib}/libcxx/LICENSE.TXT)
  elseif(account STREQUAL "symbols")
    # zig builds it from the source it ships: zig's own, or the C library's.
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
    # A tool is found by its path in the build, the compiler by CMake's.
    set(file "${compilerpath}")
    if(toolpaths MATCHES "(^|;)${name}=([^;]+)")
      set(file "${CMAKE_MATCH_2}")
    endif()
    set(type application)
    if(kind STREQUAL "libraries")
      string(JSON file ERROR_VARIABLE none GET "${entry}" archives 0)
      set(type library)
    endif()
    randblocks_debian("${file}")
    if(NOT debian)
      set(error "${name}: no Debian package owns ${file}")
      if(kind STREQUAL "libraries")
        string(APPEND error ", which it was linked from")
      endif()
    else()
      set(notice ${deb_copyright})
      set(shown ${notice})
      set(purl ${deb_purl})
      # One package may hold several libraries (libgcc and libssp): each
      # is named by its archive's path in it, or that of the folder of its
      # archives (mingw-w64's).
      if(kind STREQUAL "libraries")
        string(REGEX REPLACE "^/" "" subpath "${deb_file}")
        string(JSON archives LENGTH "${entry}" archives)
        if(archives GREATER 1)
          cmake_path(GET subpath PARENT_PATH subpath)
        endif()
        randblocks_purl_part(subpath "${subpath}" "/")
        string(APPEND purl "#${subpath}")
      endif()
      set(builtusing "${deb_source} (= ${deb_sourceversion})")
      randblocks_from_debian(entry "${entry}" ${type} error)
      string(CONCAT said "Debian's package ${deb_package} ${deb_version} (${deb_architecture}), built from "
             "Debian's source package ${deb_source} ${deb_sourceversion}")
      if(deb_builtusing)
        string(APPEND said " and, as that package says, ${deb_builtusing}")
      endif()
      string(APPEND said ".")
    endif()
  endif()
  # A library's notice is checked to be there and to say its licence.
  if(kind STREQUAL "compilers" OR error)
  elseif(NOT notice)
    set(error "${name}: nothing says where its notice is")
  elseif(NOT EXISTS "${notice}")
    set(error "${name}: its notice ${notice} is missing")
  else()
    cmake_path(NORMAL_PATH notice)
    file(READ "${notice}" text)
    list(GET row 2 words)
    string(FIND "${text}" "${words}" found)
    if(found EQUAL -1)
      set(error "${name}: its notice ${notice} does not say '${words}', as its licence would")
    endif()
  endif()
  if(error)
    string(JSON entry SET "${entry}" error "\"${error}\"")
  else()
    list(GET row 0 spdx)
    list(GET row 3 product)
    string(JSON entry SET "${entry}" licence "\"${spdx}\"")
    string(JSON entry SET "${entry}" purl "\"${purl}\"")
    string(JSON version GET "${entry}" version)
    # A library that is a part of its product (libgcc, of gcc) says which
    # in the CPE's last field, so that no two components share one CPE,
    # and a criterion for the product, which leaves that field ANY, still
    # matches it.
    set(other "*")
    if(product AND NOT product MATCHES ":${name}$")
      # Escaped as a CPE escapes, then as JSON does.
      string(REGEX REPLACE "([^A-Za-z0-9_.-])" "\\\\\\\\\\1" other "${name}")
    endif()
    if(product)
      string(JSON entry SET "${entry}" cpe "\"cpe:2.3:a:${product}:${version}:*:*:*:*:*:*:${other}\"")
    endif()
    file(READ "${notice}" text)
    set(parts "")
    if(kind STREQUAL "libraries")
      set(parts "${randblocks_parts_${name}}")
      randblocks_parts_hold(error "${entry}" "${parts}")
      list(FILTER parts EXCLUDE REGEX "^holds ")
    endif()
    randblocks_copyright_lines(lines "${text}" "${parts}")
    if(lines STREQUAL "" AND NOT error)
      set(error "${name}: its notice ${notice} holds no copyright statement (release/bom/parts.txt)")
    endif()
    if(error)
      string(JSON entry SET "${entry}" error "\"${error}\"")
    endif()
    string(REPLACE "\\" "\\\\" quoted "${lines}")
    string(REPLACE "\"" "\\\"" quoted "${quoted}")
    string(REPLACE "\n" "\\n" quoted "${quoted}")
    string(REPLACE "\t" "\\t" quoted "${quoted}")
    string(JSON entry SET "${entry}" copyright "\"${quoted}\"")
  endif()
  if(kind STREQUAL "libraries" AND NOT error)
    string(JSON entry SET "${entry}" origin "\"${said}\"")
    string(JSON entry SET "${entry}" notice "\"${notice}\"")
    string(JSON entry SET "${entry}" noticeName "\"${shown}\"")
  endif()
  # What the notices say of it, beside its entry.
  foreach(fact IN ITEMS error name version spdx said notice shown lines row builtusing)
    set(origin_${fact} "${${fact}}" PARENT_SCOPE)
  endforeach()
  set(${out} "${entry}" PARENT_SCOPE)
endfunction()

# randblocks_parts_hold(ERROR ENTRY PARTS): unless each member of ENTRY's
# archives that the program holds is one that a "holds REGEX" of PARTS
# names, ERROR says which is not: a part of the library's copyright file
# that no one has read for what the program holds.
function(randblocks_parts_hold error entry parts)
  list(FILTER parts INCLUDE REGEX "^holds ")
  string(JSON name GET "${entry}" name)
  string(JSON count ERROR_VARIABLE none LENGTH "${entry}" members)
  if(NOT parts OR none OR count EQUAL 0)
    return()
  endif()
  math(EXPR last "${count} - 1")
  foreach(at RANGE ${last})
    string(JSON member GET "${entry}" members ${at})
    set(covered FALSE)
    foreach(part IN LISTS parts)
      string(REGEX REPLACE "^holds " "" part "${part}")
      if(member MATCHES "${part}")
        set(covered TRUE)
      endif()
    endforeach()
    if(NOT covered)
      set(${error} "${name}: the program holds ${member}, which no part of release/bom/parts.txt covers" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# randblocks_origin_errors(LINKED OUT): every error that LINKED's libraries
# and compilers carry, as a list.
function(randblocks_origin_errors linked out)
  set(errors "")
  foreach(kind IN ITEMS libraries compilers)
    string(JSON count LENGTH "${linked}" ${kind})
    if(count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(at RANGE ${last})
        string(JSON error ERROR_VARIABLE none GET "${linked}" ${kind} ${at} error)
        if(NOT none)
          list(APPEND errors "${error}")
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} "${errors}" PARENT_SCOPE)
endfunction()
