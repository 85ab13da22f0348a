# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""The kinds of release file, one class each, and what is asked of all of them.

A kind says, for a row of the record, which files it makes (files); the
tools it is made and checked with (make_tools, check_tools: names in TOOLS);
the one folder an archive holds its files in (folder: None for a package,
laid out below usr/); its members but folders (members) and how it unpacks
(unpack); how it is made (make, given the Release being made) and what
checkrelease holds it to (before, read before any file is checked, and
check, given the Check under way).
"""
import importlib.util
import re
import shutil
import subprocess
import tempfile
from collections import namedtuple
from pathlib import Path

from release import record
from release.commands import Refused

Artifact = namedtuple("Artifact", "name kind target")

# Each tool a kind runs, with the Debian package that has it; a tool of
# several names (a|b) is found by any. Python modules are found by import.
TOOLS = {
    "bsdtar": "libarchive-tools", "cmake": "cmake", "debian": "python3-debian", "g++": "g++", "lintian": "lintian",
    "llvm-lipo|llvm-lipo-14": "llvm", "makepkg": "makepkg", "minisign": "minisign",
    "node": "nodejs", "npm": "npm", "pacman": "pacman-package-manager", "rpm": "rpm",
    "rpmbuild": "rpm", "rpmlint": "rpmlint", "unzip": "unzip", "zip": "zip", "zstd": "zstd",
}
MODULES = {"debian"}


class Kind:
    name = None
    make_tools = check_tools = ()

    def files(self, facts, row):
        raise NotImplementedError

    def folder(self, name):
        return archive_folder(name)

    def members(self, path):
        raise NotImplementedError

    def unpack(self, path, tree):
        raise NotImplementedError

    def installed(self, path):
        """Its members as the paths they are installed at, sorted: an archive's below its one
        folder, a package's as they stand below usr/."""
        folder = self.folder(Path(path).name)
        return sorted(m.removeprefix(f"{folder}/") if folder else m for m in self.members(path))

    def make(self, release, name, target):
        raise NotImplementedError

    def before(self, check, name, target):
        pass

    def check(self, check, name, target):
        raise NotImplementedError


def archive_folder(name):
    """The folder an archive holds its files in, named as the archive."""
    name = name.rsplit("/", 1)[-1]
    return re.sub(r"\.tar\..*$", "", name) if ".tar." in name else name.rsplit(".", 1)[0]


def components(kind, build):
    """The components kind packs from build's stage, as build/kinds names them, read as components.cmake does."""
    lines = [line.split() for line in (Path(build) / "kinds").read_text().splitlines() if line.strip()]
    chosen = [words[1:] for words in lines if kind in ("*", words[0])]
    if not chosen:
        raise Refused(f"{build} packs nothing of kind {kind}.", 1)
    return list(dict.fromkeys(c for words in chosen for c in words))


def found(tool):
    if tool in MODULES:
        return importlib.util.find_spec(tool) is not None
    return any(shutil.which(choice) for choice in tool.split("|"))


def missing(kinds, what):
    """Of the tools the kinds need to make or to check, those not here, with their packages."""
    needed = dict.fromkeys(t for k in kinds for t in getattr(KINDS[k], f"{what}_tools"))
    return [(tool.split("|")[0], TOOLS[tool]) for tool in needed if not found(tool)]


def told_missing(lost, said):
    packages = " ".join(dict.fromkeys(p for _, p in lost))
    return f"{said}: {' '.join(t for t, _ in lost)} missing (Debian: apt install {packages})"


def refuse_missing(kinds, what, said):
    lost = missing(kinds, what)
    if lost:
        raise Refused(told_missing(lost, said), 2)


def told(lines, what):
    """The rest of each line that begins with the word what."""
    return [line.removeprefix(f"{what} ") for line in lines if line.startswith(f"{what} ")]


def differ(have, want, said):
    """Refuses with diff's lines and said, unless the two sorted lists are the same."""
    if have != want:
        with tempfile.TemporaryDirectory() as folder:
            for name, lines in ("have", have), ("want", want):
                (Path(folder) / name).write_text("".join(f"{line}\n" for line in lines))
            shown = subprocess.run(["diff", "have", "want"], cwd=folder, stdout=subprocess.PIPE, text=True).stdout
        raise Refused(shown + said)


def artifacts(facts, rows=None):
    """Every file a release holds but its sums and signature, in the order it is made:
    the source tarball; each released row's files; then those made of several rows'."""
    listed, joined = KINDS["source"].files(facts, None), []
    for row in rows if rows is not None else record.rows():
        for kind in record.words(row.released):
            if kind not in KINDS:
                raise Refused(f"{record.RECORD}:{row.line}: {row.name}: no such kind of release file: {kind}", 2)
            for artifact in KINDS[kind].files(facts, row):
                (listed if artifact.target == row.name else joined).append(artifact)
    listed = list(dict.fromkeys(listed + joined))
    names = [a.name for a in listed]
    twice = sorted({n for n in names if names.count(n) > 1})
    if twice:
        raise Refused(f"artifacts: two kinds of file are named {' '.join(twice)}", 2)
    return listed


from release.kinds import archives, packages, sbom, signature  # noqa: E402  (they subclass Kind)

KINDS = {kind.name: kind for kind in (archives.Source(), archives.TarGz(), archives.Zip(), archives.Universal(),
                                      packages.Deb(), packages.Rpm(), packages.Pacman(), sbom.Sbom(),
                                      signature.Signature())}
