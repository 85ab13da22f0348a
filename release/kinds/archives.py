# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The archives: each holds its files in one folder named as it; a target's sits beside its
# program's bill of materials.
import os
import re
import shutil
import subprocess
import zipfile
from pathlib import Path

from release import kinds, project, record
from release.commands import TOP, Failed, Refused, insist, run
from release.kinds import Artifact, Kind, archive_folder, components, logged


class Archive(Kind):
    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}-{row.name}.{self.name}", self.name, row.name),
                *kinds.KINDS["sbom"].files(facts, row.name)]

    def check(self, check, name, target):
        check.archived(name, self.name, target)


class TarGz(Archive):
    name = "tar.gz"
    # The symbols a macOS program keeps are read from its symbol table.
    check_tools = ("llvm-nm|llvm-nm-14",)
    listing, unpacking = ("tar", "-tzf"), ("tar", "-xzf", "{path}", "-C", "{tree}")

    # With no owner, time or mode of this machine's.
    def make(self, release, name, target):
        folder = gathered(release, name, self.name, release.builds[target])
        tarred = run("tar", "-C", folder.parent, "--sort=name", "--owner=0", "--group=0", "--numeric-owner",
                     f"--mtime=@{release.epoch}", "--format=gnu", "-cf", "-", folder.name, input=b"")
        (release.out / name).write_bytes(run("gzip", "-9n", input=tarred))


# The source tarball, made from the tree itself; every copy in the other files is held to it.
class Source(TarGz):
    name = "source"
    check_tools = ("reuse",)

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}.tar.gz", self.name, "source")]

    # Its target, the source, is no row's: any released build folder makes it.
    def make(self, release, name, target):
        build = next(iter(release.builds.values()))
        logged(release, name, "release: no source tarball", ["cmake", "--build", build, "--target", "source"])
        shutil.copy(build / name, release.out)

    def check(self, check, name, target):
        folder = archive_folder(name)
        members = self.members(check.dist / name)
        insist(f"{folder}/CMakeLists.txt" in members and f"{folder}/NEWS.md" in members,
               f"{name}: not this tree's source")
        # Every file as a user unpacks it, SOURCE_DATE_EPOCH too, which no checkout holds.
        done = subprocess.run(["reuse", "--root", check.source, "lint"], capture_output=True, text=True)
        linted = re.search(r"Files with license information: (\d+) / (\d+)", done.stdout)
        insist(done.returncode == 0 and linted, f"{done.stdout}{name}: as unpacked, reuse lint fails")
        # Its NEWS.md and manual page name its version, as its build holds them to it.
        try:
            run("cmake", f"-DPROJECT_SOURCE_DIR={check.source}", f"-DPROJECT_BINARY_DIR={check.work}",
                "-DPROJECT_NAME=randblocks", f"-DPROJECT_VERSION={check.facts.version}",
                f"-DRANDBLOCKS_MAINTAINER={project.fact('maintainer', top=check.source)}",
                "-P", TOP / "cmake/news.cmake")
        except Failed as failure:
            said = [line.strip() for line in failure.stderr.splitlines()[1:] if line.strip()]
            raise Refused(f"{name}: {' '.join(said)}")
        print(f"  {name}: the source, {len(members)} files; its NEWS.md's newest release and its manual page"
              f" name {check.facts.version}; reuse lint passes, {linted[1]} files licensed")


# As Windows users unpack one.
class Zip(Archive):
    name = "zip"
    make_tools, check_tools = ("zip",), ("unzip",)
    listing, unpacking = ("unzip", "-Z1"), ("unzip", "-q", "{path}", "-d", "{tree}")

    def make(self, release, name, target):
        # zip keeps local times, so it runs in UTC; -X leaves out owners and extra times.
        folder = gathered(release, name, self.name, release.builds[target])
        files = sorted(f"{folder.name}/{file.name}" for file in folder.iterdir())
        run("zip", "-X", "-D", "-9", "-q", release.out / name, "-@", cwd=folder.parent, env={"TZ": "UTC"},
            input="".join(f"{file}\n" for file in files))

    # An owner or a time beside the entry's own is this machine's: another packs another zip.
    def check(self, check, name, target):
        with zipfile.ZipFile(check.dist / name) as archive:
            kept = [info.filename for info in archive.infolist() if info.extra]
        insist(not kept, f"{name}: {len(kept)} files keep the packer's owners or times: {' '.join(kept[:1])} ...")
        super().check(check, name, target)


# The programs of every row that releases it, joined by llvm-lipo: one file for all its shares,
# named for none of them.
class Universal(TarGz):
    name = "universal"
    target = "universal-macos"
    make_tools, check_tools = ("llvm-lipo|llvm-lipo-14",), ("llvm-lipo|llvm-lipo-14", "llvm-nm|llvm-nm-14")

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}-{self.target}.tar.gz", self.name, self.target),
                *kinds.KINDS["sbom"].files(facts, self.target)]

    def shares(self, rows):
        return [row for row in rows if self.name in record.words(row.released)]

    # Its staging tree is the first share's, with the joined program in place of the first's, and
    # the notices of what each share links.
    def make(self, release, name, target):
        shares = [release.builds[row.name] for row in self.shares(record.rows())]
        build = release.work / target
        shutil.rmtree(build, ignore_errors=True)
        shutil.copytree(shares[0] / "stage", build / "stage")
        shutil.copy(shares[0] / "kinds", build)
        notices = Path("stage/notices/share/licenses/randblocks")
        for share in shares:
            for notice in sorted((share / notices).glob("*")):
                made = build / notices / notice.name
                if made.is_file() and made.read_bytes() != notice.read_bytes():
                    raise Refused(f"release: {target}: two different notices {notice.name}")
                made.parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(notice, made)
                made.chmod(0o644)
        run(lipo(), "-create", *(share / "stage/common/bin/randblocks" for share in shares),
            "-output", build / "stage/common/bin/randblocks")
        release.builds[target] = build
        release.linked[target] = [share / "linked.json" for share in shares]
        # llvm-lipo made the program too, so its bill of materials names it among the tools.
        joined = " and ".join(row.name for row in self.shares(record.rows()))
        run("cmake", "-DNAME=llvm", f"-DTOOL={lipo()}", f"-DROLE=its llvm-lipo joined the programs of {joined}",
            f"-DOUT={build / 'joined.json'}", "-P", release.top / "release/bom/tool.cmake", stdout=None, stderr=None)
        release.tools[target] = [build / "joined.json"]
        super().make(release, name, target)

    # Held to the install rules of its first share, and each share of its program to the program of
    # that share's own archive.
    def check(self, check, name, target):
        shares = self.shares(check.rows.values())
        program = check.holds(name, self.name, target, check.work / f"{name}.d", shares[0].name)
        processors = " ".join(share.processor for share in shares)
        insist(" ".join(run(lipo(), "-archs", program).split()) == processors, f"{name}: not {processors}")
        for share in shares:
            part = check.work / f"{name}.{share.processor}"
            run(lipo(), program, "-thin", share.processor, "-output", part)
            check.headers(part, share.name)
            check.same(name, f"its {share.processor} share", part, check.work / "programs" / share.name)
        print(f"  {name}: each share the program of its own target's archive")


def lipo():
    return shutil.which("llvm-lipo") or shutil.which("llvm-lipo-14")


# The folder, named as the archive name holds it, of every file of kind's components in build's
# stage, by its own name, stamped with the release's time.
def gathered(release, name, kind, build):
    folder = release.work / "pack" / name / archive_folder(name)
    folder.mkdir(parents=True)
    folder.chmod(0o755)
    for component in components(kind, build):
        for file in sorted((build / "stage" / component).rglob("*")):
            if file.is_symlink() or not file.is_file():
                continue
            insist(not (folder / file.name).exists(), f"release: {name}: two files named {file.name}")
            shutil.copyfile(file, folder / file.name)
            (folder / file.name).chmod(0o755 if os.access(file, os.X_OK) else 0o644)
    for stamped in [folder, *folder.iterdir()]:
        os.utime(stamped, (release.epoch, release.epoch))
    return folder
