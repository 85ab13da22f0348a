# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""The archives: the source tarball, a target's tar.gz or zip, and the
universal macOS program's tar.gz; each holds its files in one folder named
as it, and a target's sits beside its program's bill of materials."""
from pathlib import Path

from release.commands import run
from release.kinds import Artifact, Kind


class Source(Kind):
    """The source tarball, made from the tree itself; every copy in the other files is held to it."""
    name = "source"

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}.tar.gz", self.name, "source")]

    def members(self, path):
        return TarGz().members(path)

    def unpack(self, path, tree):
        TarGz().unpack(path, tree)


class TarGz(Kind):
    name = "tar.gz"

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}-{row.name}.tar.gz", self.name, row.name),
                *sbom_of(facts, row.name)]

    def members(self, path):
        return [m for m in run("tar", "-tzf", path).splitlines() if not m.endswith("/")]

    def unpack(self, path, tree):
        Path(tree).mkdir(parents=True, exist_ok=True)
        run("tar", "-xzf", path, "-C", tree)


class Zip(Kind):
    """As Windows users unpack one."""
    name = "zip"
    make_tools, check_tools = ("zip",), ("unzip",)

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}-{row.name}.zip", self.name, row.name),
                *sbom_of(facts, row.name)]

    def members(self, path):
        return [m for m in run("unzip", "-Z1", path).splitlines() if not m.endswith("/")]

    def unpack(self, path, tree):
        Path(tree).mkdir(parents=True, exist_ok=True)
        run("unzip", "-q", path, "-d", tree)


class Universal(TarGz):
    """The programs of every row that releases it, joined by llvm-lipo: one file for all its
    shares, named for none of them."""
    name = "universal"
    target = "universal-macos"
    make_tools = check_tools = ("llvm-lipo|llvm-lipo-14",)

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}-{self.target}.tar.gz", self.name, self.target),
                *sbom_of(facts, self.target)]


def sbom_of(facts, target):
    from release.kinds import KINDS
    return KINDS["sbom"].files(facts, target)
