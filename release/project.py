# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The facts the build states once, read where the build states them.
import re
from types import SimpleNamespace

from release.commands import TOP, insist

FACTS = {
    "version": ("CMakeLists.txt", r"^project\(randblocks VERSION ([0-9.]+)"),
    "description": ("CMakeLists.txt", r'^project\(randblocks .*DESCRIPTION "([^"]+)"'),
    "release": ("release/stage/packaging.cmake", r"^set\(RANDBLOCKS_PACKAGE_RELEASE ([0-9]+)\)$"),
    "licence": ("release/stage/packaging.cmake", r"^set\(RANDBLOCKS_LICENCE ([^)]+)\)$"),
    "maintainer": ("release/stage/packaging.cmake", r'^set\(RANDBLOCKS_MAINTAINER "([^"]+)"'),
    "homepage": ("release/stage/packaging.cmake", r'^set\(RANDBLOCKS_HOMEPAGE "([^"]+)"\)$'),
}


def fact(name, top=TOP):
    path, pattern = FACTS[name]
    found = re.search(pattern, (top / path).read_text(), re.MULTILINE)
    insist(found, f"project: no {name} found in {top}", 2)
    return found[1]


# What a release's files are named by.
def facts():
    return SimpleNamespace(version=fact("version"), release=fact("release"))
