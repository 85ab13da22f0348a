# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""The archives: the source tarball, a target's tar.gz or zip, and the
universal macOS program's tar.gz; each holds its files in one folder named
as it, and a target's sits beside its program's bill of materials."""
import os
import shutil
from pathlib import Path

from release import record
from release.commands import Refused, run
from release.kinds import Artifact, Kind, archive_folder, components


class Source(Kind):
    """The source tarball, made from the tree itself; every copy in the other files is held to it."""
    name = "source"

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}.tar.gz", self.name, "source")]

    def make(self, release, name, target):
        # Its target, the source, is no row's: any released build folder makes it.
        build = release.builds[release.first]
        release.logged(name, "release: no source tarball", ["cmake", "--build", build, "--target", "source"])
        shutil.copy(build / name, release.out)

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


class Archive(Kind):
    """A target's archive, named by its extension, beside its program's bill of materials."""

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}-{row.name}.{self.name}", self.name, row.name),
                *sbom_of(facts, row.name)]

    def check(self, check, name, target):
        check.archived(name, self.name, target)


class TarGz(Archive):
    name = "tar.gz"

    def make(self, release, name, target):
        pack(release, name, self.name, release.builds[target])

    def members(self, path):
        return [m for m in run("tar", "-tzf", path).splitlines() if not m.endswith("/")]

    def unpack(self, path, tree):
        Path(tree).mkdir(parents=True, exist_ok=True)
        run("tar", "-xzf", path, "-C", tree)


class Zip(Archive):
    """As Windows users unpack one."""
    name = "zip"
    make_tools, check_tools = ("zip",), ("unzip",)

    def make(self, release, name, target):
        # zip keeps local times, so it runs in UTC; -X leaves out owners and extra times.
        folder = gathered(release, name, self.name, release.builds[target])
        files = sorted(f"{folder.name}/{file.name}" for file in folder.iterdir())
        run("zip", "-X", "-D", "-9", "-q", release.out / name, "-@", cwd=folder.parent, env={"TZ": "UTC"},
            input="".join(f"{file}\n" for file in files))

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

    # Its staging tree is the first share's, with the joined program in place of the first's, and
    # the notices of what each share links.
    def make(self, release, name, target):
        shares = [row.name for row in record.rows() if self.name in record.words(row.released)]
        build = release.work / target
        shutil.rmtree(build, ignore_errors=True)
        shutil.copytree(release.builds[shares[0]] / "stage", build / "stage")
        shutil.copy(release.builds[shares[0]] / "kinds", build)
        notices = Path("stage/notices/share/licenses/randblocks")
        for share in shares:
            for notice in sorted((release.builds[share] / notices).glob("*")):
                made = build / notices / notice.name
                if made.is_file() and made.read_bytes() != notice.read_bytes():
                    raise Refused(f"release: {target}: two different notices {notice.name}")
                made.parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(notice, made)
                made.chmod(0o644)
        lipo = shutil.which("llvm-lipo") or shutil.which("llvm-lipo-14")
        run(lipo, "-create", *(release.builds[share] / "stage/common/bin/randblocks" for share in shares),
            "-output", build / "stage/common/bin/randblocks")
        release.builds[target] = build
        release.linked[target] = [release.builds[share] / "linked.json" for share in shares]
        pack(release, name, self.name, build)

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


def gathered(release, name, kind, build):
    """The folder, named as the archive name holds it, of every file of kind's components in
    build's stage, by its own name, stamped with the release's time."""
    folder = release.work / "pack" / name / archive_folder(name)
    folder.mkdir(parents=True)
    folder.chmod(0o755)
    for component in components(kind, build):
        for file in sorted((build / "stage" / component).rglob("*")):
            if file.is_symlink() or not file.is_file():
                continue
            if (folder / file.name).exists():
                raise Refused(f"release: {name}: two files named {file.name}")
            shutil.copyfile(file, folder / file.name)
            (folder / file.name).chmod(0o755 if os.access(file, os.X_OK) else 0o644)
    for stamped in [folder, *folder.iterdir()]:
        os.utime(stamped, (release.epoch, release.epoch))
    return folder


def pack(release, name, kind, build):
    """The archive name of gathered()'s folder, with no owner, time or mode of this machine's."""
    folder = gathered(release, name, kind, build)
    tarred = run("tar", "-C", folder.parent, "--sort=name", "--owner=0", "--group=0", "--numeric-owner",
                 f"--mtime=@{release.epoch}", "--format=gnu", "-cf", "-", folder.name, input=b"")
    (release.out / name).write_bytes(run("gzip", "-9n", input=tarred))
