# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""The archives: the source tarball, a target's tar.gz or zip, and the
universal macOS program's tar.gz; each holds its files in one folder named
as it, and a target's sits beside its program's bill of materials."""
import shutil
from pathlib import Path

from release import record
from release.commands import Refused, run
from release.kinds import Artifact, Kind, archive_folder


class Source(Kind):
    """The source tarball, made from the tree itself; every copy in the other files is held to it."""
    name = "source"

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}.tar.gz", self.name, "source")]

    def members(self, path):
        return TarGz().members(path)

    def unpack(self, path, tree):
        TarGz().unpack(path, tree)

    def check(self, check, name, target):
        folder = archive_folder(name)
        members = self.members(check.dist / name)
        if f"{folder}/CMakeLists.txt" not in members or f"{folder}/NEWS.md" not in members:
            raise Refused(f"{name}: not this tree's source")
        print(f"  {name}: the source, {len(members)} files")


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

    def check(self, check, name, target):
        check.archived(name, self.name, target)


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

    def check(self, check, name, target):
        check.archived(name, self.name, target)


class Universal(TarGz):
    """The programs of every row that releases it, joined by llvm-lipo: one file for all its
    shares, named for none of them."""
    name = "universal"
    target = "universal-macos"
    make_tools = check_tools = ("llvm-lipo|llvm-lipo-14",)

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}-{self.target}.tar.gz", self.name, self.target),
                *sbom_of(facts, self.target)]

    def check(self, check, name, target):
        """Held to the install rules of its first share, and each share of its program to the
        program of that share's own archive."""
        shares = [row for row in check.rows.values() if self.name in record.words(row.released)]
        lipo = shutil.which("llvm-lipo") or shutil.which("llvm-lipo-14")
        program = check.holds(name, self.name, target, check.work / f"{name}.d", shares[0].name)
        processors = " ".join(share.processor for share in shares)
        if " ".join(run(lipo, "-archs", program).split()) != processors:
            raise Refused(f"{name}: not {processors}")
        for share in shares:
            part = check.work / f"{name}.{share.processor}"
            run(lipo, program, "-thin", share.processor, "-output", part)
            check.headers(part, share.name)
            check.same(name, f"its {share.processor} share", part, check.work / "programs" / share.name)
        print(f"  {name}: each share the program of its own target's archive")


def sbom_of(facts, target):
    from release.kinds import KINDS
    return KINDS["sbom"].files(facts, target)
