# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# What Debian's own tools say of a file linked in or a compiler: the package
# that owns it, its versions, its source package and what it was built
# using, and so its package URL, its pedigree and its upstream release.
# Included by origins.cmake, after texts.cmake.

# randblocks_upstream(OUT VERSION): the upstream part of a Debian version:
# without its epoch and without its Debian revision (12.2.0 of
# 12.2.0-14+deb12u1, 14.0.6 of 1:14.0.6-12).
function(randblocks_upstream out version)
  string(REGEX REPLACE "^[0-9]+:" "" version "${version}")
  string(REGEX REPLACE "-[^-]*$" "" version "${version}")
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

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
