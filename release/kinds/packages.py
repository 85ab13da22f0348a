# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""The packages, laid out below usr/: Debian's and the RPM, made by CPack
(release/packages), and Arch Linux's, made by makepkg."""
import os
import re
import shutil
import sys
from pathlib import Path

from release import record
from release.commands import Failed, Refused, run
from release.kinds import Artifact, Kind, components


class Package(Kind):
    def folder(self, name):
        return None

    # Made by the CPack target of its kind.
    def make(self, release, name, target):
        build = release.builds[target]
        for made in build.glob(f"randblocks[-_]*.{self.name}"):
            made.unlink()
        release.logged(name, f"release: {name}: CPack failed", ["cmake", "--build", build, "--target", self.name])
        shutil.copy(build / name, release.out)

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

    # makepkg names the folders it built in inside the package, so it builds in the same folder
    # from any tree, in a /tmp of its own (release/privatetmp), and never as root. Its input goes
    # in, and the package comes out, as tar streams, since that /tmp hides the tree's; and out
    # through a pipe, as tar will not write a file of the caller's that a FUSE file system
    # (disorderfs, under reprotest) holds.
    def make(self, release, name, target):
        build, processor = release.builds[target], record.row(target).processor
        at, source = f"/tmp/randblocks-pacman-{processor}", release.work / f"{target}.pacman"
        licences = (build / "licences").read_text().rstrip("\n")
        packager = re.search(r"^RANDBLOCKS_MAINTAINER:STRING=(.*)$", (build / "CMakeCache.txt").read_text(), re.M)[1]
        umask = os.umask(0o022)
        (source / "stage").mkdir(parents=True)
        for file in (release.top / "release/packages/pacman").iterdir():
            shutil.copy(file, source)
        for component in components(self.name, build):
            shutil.copytree(build / "stage" / component, source / "stage", dirs_exist_ok=True)
        log = release.work / f"{target}.pacman.log"
        stream = run("tar", "-C", source, "-cf", "-", ".", input=b"")
        try:
            with log.open("w") as written:
                package = run(release.top / "release/privatetmp", "env", f"HOME={at}",
                              f"RANDBLOCKS_VERSION={release.version}", f"CARCH={processor}",
                              f"RANDBLOCKS_LICENCES={licences}", f"PACKAGER={packager}",
                              f"BUILDDIR={at}/build", f"PKGDEST={at}", f"SRCDEST={at}", "bash", "-c",
                              'mkdir "$HOME" && cd "$HOME" && tar -xpf - && makepkg --config makepkg.conf --nodeps >&2'
                              " && tar -cf - randblocks-*.pkg.tar.zst", input=stream, stderr=written)
        except Failed:
            sys.stderr.write(log.read_text())
            raise Refused(f"release: {target}: makepkg failed")
        run("tar", "-C", release.out, "-xf", "-", "--no-same-owner", input=package)
        os.umask(umask)

    def members(self, path):
        return [m for m in run("bsdtar", "-tf", path).splitlines() if not m.startswith(".") and not m.endswith("/")]

