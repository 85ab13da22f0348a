# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The kinds of release file, one class each (docs/releases.md, "Kinds of release file").
import importlib.util
import re
import shutil
import subprocess
import sys
import tempfile
from collections import namedtuple
from pathlib import Path

from release import record
from release.commands import Failed, Refused, insist, run

Artifact = namedtuple("Artifact", "name kind target")

# Each tool a kind runs, with the Debian package that has it; a tool of
# several names (a|b) is found by any. Python modules are found by import.
TOOLS = {
    "apt-cache": "apt", "bsdtar": "libarchive-tools", "cmake": "cmake", "debian": "python3-debian", "g++": "g++", "lintian": "lintian",
    "llvm-lipo|llvm-lipo-14": "llvm", "makepkg": "makepkg", "minisign": "minisign",
    "node": "nodejs", "npm": "npm", "pacman": "pacman-package-manager", "rpm": "rpm",
    "rpmbuild": "rpm", "rpmlint": "rpmlint", "unzip": "unzip", "zip": "zip", "zstd": "zstd",
}
MODULES = {"debian"}


class Kind:
    name = None
    make_tools = check_tools = ()
    # The commands that list and unpack one, {path} and {tree} filled in; a listing's folders and
    # a package's own files (.PKGINFO ...) are no members.
    listing = unpacking = ()

    def folder(self, name):
        return archive_folder(name)

    def members(self, path):
        listed = run(*self.listing, path).splitlines()
        return [m for m in listed if not m.endswith("/") and not m.startswith(".")]

    def unpack(self, path, tree):
        Path(tree).mkdir(parents=True, exist_ok=True)
        run(*(word.format(path=path, tree=tree) for word in self.unpacking))

    # An archive's members below its one folder, a package's as they stand below usr/.
    def installed(self, path):
        folder = self.folder(Path(path).name)
        return sorted(m.removeprefix(f"{folder}/") if folder else m for m in self.members(path))

    def before(self, check, name, target):
        pass


# Runs each command in the tree's top, as cmake --preset reads the presets of the current folder,
# its output to the work folder's NAME.log, which a failure shows before said; returns the last
# one's output where out is subprocess.PIPE.
def logged(release, name, said, *commands, input=None, out=None):
    log = release.work / f"{name}.log"
    with log.open("w") as written:
        try:
            return [run(*command, cwd=release.top, input=input, stdout=out or written, stderr=written)
                    for command in commands][-1]
        except Failed:
            sys.stderr.write(log.read_text())
            raise Refused(said)


def archive_folder(name):
    name = name.rsplit("/", 1)[-1]
    return re.sub(r"\.tar\..*$", "", name) if ".tar." in name else name.rsplit(".", 1)[0]


# The components kind packs from build's stage, as build/kinds names them (components.cmake).
def components(kind, build):
    lines = [line.split() for line in (Path(build) / "kinds").read_text().splitlines() if line.strip()]
    chosen = [c for words in lines if kind in ("*", words[0]) for c in words[1:]]
    insist(chosen, f"{build} packs nothing of kind {kind}.", 1)
    return list(dict.fromkeys(chosen))


# Of the tools the kinds need to make or to check, those not here, with their packages.
def missing(kinds, what):
    needed = dict.fromkeys(t for k in kinds for t in getattr(KINDS[k], f"{what}_tools"))
    return [(tool.split("|")[0], TOOLS[tool]) for tool in needed
            if not (importlib.util.find_spec(tool) if tool in MODULES else any(map(shutil.which, tool.split("|"))))]


def told_missing(lost, said):
    packages = " ".join(dict.fromkeys(p for _, p in lost))
    return f"{said}: {' '.join(t for t, _ in lost)} missing (Debian: apt install {packages})"


# The rest of each line that begins with the word what.
def told(lines, what):
    return [line.removeprefix(f"{what} ") for line in lines if line.startswith(f"{what} ")]


# Refuses with diff's lines and said, unless the two sorted lists are the same.
def differ(have, want, said):
    if have != want:
        with tempfile.TemporaryDirectory() as folder:
            for name, lines in ("have", have), ("want", want):
                (Path(folder) / name).write_text("".join(f"{line}\n" for line in lines))
            shown = subprocess.run(["diff", "have", "want"], cwd=folder, stdout=subprocess.PIPE, text=True).stdout
        raise Refused(shown + said)


# In the order the release makes them: the source tarball, each released row's files, then
# those made of several rows'.
def artifacts(facts, rows=None):
    listed, joined = KINDS["source"].files(facts, None), []
    for row in rows if rows is not None else record.rows():
        for kind in record.words(row.released):
            insist(kind in KINDS, f"{record.RECORD}:{row.line}: {row.name}: no such kind of release file: {kind}", 2)
            for artifact in KINDS[kind].files(facts, row):
                (listed if artifact.target == row.name else joined).append(artifact)
    listed = list(dict.fromkeys(listed + joined))
    names = [a.name for a in listed]
    twice = sorted({n for n in names if names.count(n) > 1})
    insist(not twice, f"artifacts: two kinds of file are named {' '.join(twice)}", 2)
    return listed


from release.kinds import archives, packages, sbom, signature  # noqa: E402  (they subclass Kind)

KINDS = {kind.name: kind for kind in (archives.Source(), archives.TarGz(), archives.Zip(), archives.Universal(),
                                      packages.Deb(), packages.Rpm(), packages.Pacman(), sbom.Sbom(),
                                      signature.Signature())}
