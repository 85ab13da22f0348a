# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# What Debian's own tools say of a file linked in or a compiler: the package
# that owns it, its versions, its source package and what it was built
# using, and so its package URL, its pedigree and its upstream release; and
# apt, where its .deb is to be had and that file's SHA-256.
# Included by origins.cmake, after texts.cmake.

# randblocks_debian(FILE): the Debian package that owns FILE, as the JSON
# object debian, and its fields as deb_FIELD; debian is empty where dpkg
# knows no owner. deb_file is the path dpkg knows FILE by, deb_uri and
# deb_sha256 are empty where apt knows no .deb of that version. Its upstream version is without the epoch and the Debian
# revision (12.2.0 of 12.2.0-14+deb12u1, 14.0.6 of 1:14.0.6-12).
function(randblocks_debian file)
  set(debian "" PARENT_SCOPE)
  find_program(dpkgquery dpkg-query)
  if(NOT dpkgquery)
    return()
  endif()
  file(REAL_PATH ${file} real)
  foreach(path IN ITEMS ${real} ${file})
    execute_process(COMMAND ${dpkgquery} -S ${path} OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
      set(deb_file "${path}" PARENT_SCOPE)
      break()
    endif()
  endforeach()
  string(REGEX REPLACE "[:,].*" "" package "${owner}")
  if(NOT failed)
    set(format "\${Version};\${Architecture};\${source:Package};\${source:Version};\${Built-Using};")
    execute_process(COMMAND ${dpkgquery} -W "-f=${format}" ${package} OUTPUT_VARIABLE facts RESULT_VARIABLE failed
                    ERROR_QUIET)
  endif()
  if(failed)
    return()
  endif()
  list(POP_FRONT facts version architecture source sourceversion builtusing)
  string(REGEX REPLACE "^[0-9]+:|-[^-]*$" "" upstream "${version}")
  set(copyright "/usr/share/doc/${package}/copyright")
  randblocks_debian_purl(purl "${package}" "${version}" "${architecture}")
  randblocks_debian_purl(sourcePurl "${source}" "${sourceversion}" source)
  # apt's lists, not dpkg's status, hold the .deb's checksum: one line,
  # 'URI' FILE SIZE SHA256:SUM.
  set(uri "")
  set(sha256 "")
  find_program(aptget apt-get)
  if(aptget AND summed)
    execute_process(COMMAND ${aptget} download --print-uris ${package}:${architecture}=${version}
                    OUTPUT_VARIABLE said RESULT_VARIABLE failed ERROR_QUIET)
    # Named at Debian's own address, not this machine's mirror, so that the
    # bill of materials is the same from any machine; the security archive's
    # files lie under pool/updates.
    if(NOT failed AND said MATCHES "^'[^']+/(pool/[^']+)' [^ ]+ [0-9]+ SHA256:([0-9a-f]+)\n?$")
      set(filename "${CMAKE_MATCH_1}")
      set(sha256 "${CMAKE_MATCH_2}")
      set(uri "https://deb.debian.org/debian/${filename}")
      if(filename MATCHES "^pool/updates/")
        set(uri "https://deb.debian.org/debian-security/${filename}")
      endif()
    endif()
  endif()
  set(json "")
  foreach(field IN ITEMS package version upstream architecture source sourceversion builtusing copyright purl
                         sourcePurl uri sha256)
    string(APPEND json ", \"${field}\": \"${${field}}\"")
    set(deb_${field} "${${field}}" PARENT_SCOPE)
  endforeach()
  string(SUBSTRING "${json}" 2 -1 json)
  set(debian "{${json}}" PARENT_SCOPE)
endfunction()

# randblocks_debian_purl(OUT PACKAGE VERSION ARCHITECTURE): the package URL
# of a Debian package of this machine's release, as os-release names it.
function(randblocks_debian_purl out package version architecture)
  file(STRINGS /etc/os-release release REGEX "^VERSION_ID=")
  string(REGEX REPLACE "^VERSION_ID=\"?([^\"]*)\"?$" "\\1" release "${release}")
  randblocks_purl_part(name "${package}" "")
  randblocks_purl_part(version "${version}" ":+")
  set(${out} "pkg:deb/debian/${name}@${version}?arch=${architecture}&distro=debian-${release}" PARENT_SCOPE)
endfunction()

# randblocks_from_debian(OUT ENTRY TYPE ERROR): ENTRY, a library or compiler
# of TYPE that the Debian package randblocks_debian found holds, with Debian
# as its supplier, the package itself and its pedigree (CycloneDX's: the
# source package, then each package that its Built-Using names), and where
# its .deb is to be had, by that file's SHA-256. Its version
# is its upstream release's, which the package's version begins with: a
# compiler that calls itself "12-posix" is GCC 12.2.0. A version read from
# the build that is another release is an ERROR.
function(randblocks_from_debian out entry type error)
  string(JSON name GET "${entry}" name)
  string(JSON version GET "${entry}" version)
  # Only a release must sum what each library came in: a build's own suite
  # passes where apt's lists are gone or older than what is installed.
  if(NOT deb_sha256 AND summed)
    string(CONCAT lost "${name}: apt knows no .deb of ${deb_package} ${deb_version}, so nothing sums what it came "
           "in (apt-get update, or the archive no longer has that version)")
    string(JSON entry SET "${entry}" unsummed "\"${lost}\"")
  endif()
  if(NOT version MATCHES "^[0-9]+(\\.[0-9]+)+$")
    string(JSON entry SET "${entry}" version "\"${deb_upstream}\"")
  elseif(NOT version STREQUAL deb_upstream)
    set(${error} "${name}: the build says version ${version}, its Debian package ${deb_package} ${deb_version}"
        PARENT_SCOPE)
  endif()
  if(deb_sha256)
    string(CONCAT distribution "[{\"type\": \"distribution\", \"url\": \"${deb_uri}\", "
           "\"hashes\": [{\"alg\": \"SHA-256\", \"content\": \"${deb_sha256}\"}]}]")
    string(JSON entry SET "${entry}" externalReferences "${distribution}")
  endif()
  string(JSON entry SET "${entry}" supplier [=[{"name": "Debian", "url": ["https://www.debian.org/"]}]=])
  string(JSON entry SET "${entry}" debian "${debian}")
  string(CONCAT ancestors "{\"type\": \"${type}\", \"name\": \"${deb_source}\", \"version\": \"${deb_sourceversion}\", "
         "\"description\": \"Debian's source package of ${deb_package}\", \"purl\": \"${deb_sourcePurl}\"}")
  string(REGEX MATCHALL "[^, ]+ \\(= [^)]+\\)" builtusing "${deb_builtusing}")
  foreach(used IN LISTS builtusing)
    string(REGEX MATCH "^([^ ]+) \\(= ([^)]+)\\)$" used "${used}")
    randblocks_debian_purl(purl "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" source)
    string(APPEND ancestors ", {\"type\": \"${type}\", \"name\": \"${CMAKE_MATCH_1}\", \"version\": \"${CMAKE_MATCH_2}\", "
           "\"description\": \"a source package that ${deb_package} was built using, as its Built-Using says\", "
           "\"purl\": \"${purl}\"}")
  endforeach()
  string(JSON entry SET "${entry}" pedigree "{\"ancestors\": [${ancestors}]}")
  set(${out} "${entry}" PARENT_SCOPE)
endfunction()
