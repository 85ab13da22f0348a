# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""The packages, laid out below usr/: Debian's and the RPM, made by CPack
(release/packages), and Arch Linux's, made by makepkg."""
import re
from pathlib import Path

from release.commands import run
from release.kinds import Artifact, Kind


class Package(Kind):
    def folder(self, name):
        return None

    def unpack(self, path, tree):
        Path(tree).mkdir(parents=True, exist_ok=True)
        run("bsdtar", "-xf", path, "-C", tree)


class Deb(Package):
    name = "deb"
    # dpkg is essential; python3-debian reads its copyright as Debian does.
    check_tools = ("lintian", "debian")

    def files(self, facts, row):
        return [Artifact(f"randblocks_{facts.version}_{row.debian}.deb", self.name, row.name)]

    def members(self, path):
        listed = run("dpkg-deb", "--contents", path).splitlines()
        return [re.sub(r"^\./", "", line.split()[-1]) for line in listed if not line.startswith("d")]

    def unpack(self, path, tree):
        Path(tree).mkdir(parents=True, exist_ok=True)
        run("dpkg-deb", "--extract", path, tree)


class Rpm(Package):
    name = "rpm"
    make_tools, check_tools = ("rpmbuild",), ("rpm", "rpmlint", "bsdtar")

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}-{facts.release}.{row.processor}.rpm", self.name, row.name)]

    def members(self, path):
        # Without the links of build ids that rpm makes itself.
        listed = run("rpm", "-qp", "--qf", "[%{FILEMODES:perms} %{FILENAMES}\n]", path).splitlines()
        return [line.split(" ", 1)[1].lstrip("/") for line in listed if line[0] not in "dl"]


class Pacman(Package):
    name = "pacman"
    # makepkg without pacman or bsdtar says only "An unknown error has occurred".
    make_tools = ("makepkg", "pacman", "bsdtar", "zstd")
    check_tools = ("pacman", "bsdtar")

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}-{facts.release}-{row.processor}.pkg.tar.zst",
                         self.name, row.name)]

    def members(self, path):
        return [m for m in run("bsdtar", "-tf", path).splitlines() if not m.startswith(".") and not m.endswith("/")]

