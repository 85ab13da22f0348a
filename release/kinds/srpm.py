# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The source RPM that every RPM names as its source: the source tarball and the spec
# (release/packages/randblocks.spec) that builds the program of each processor an RPM is
# released for, from that row's preset.
import hashlib
import os
import re
import shutil
import subprocess

from release import kinds, project, record
from release.commands import TOP, Failed, Refused, insist, run
from release.kinds import Artifact, Kind, logged
from release.kinds.packages import changelog_is_news

SPEC = TOP / "release/packages/randblocks.spec"


class Srpm(Kind):
    name = "srpm"
    make_tools, check_tools = ("rpmbuild",), ("rpm", "rpmspec", "rpmlint", "bsdtar")
    unpacking = ("bsdtar", "-xf", "{path}", "-C", "{tree}")

    # One for the release, whichever rows' RPMs name it.
    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}-{facts.release}.src.rpm", self.name, "source")]

    def folder(self, name):
        return None

    # The rows an RPM is released for, each its processor's build.
    def rows(self, rows):
        return [row for row in rows if "rpm" in record.words(row.released)]

    # The spec with its words filled in: the facts, and each processor's preset, with the licence
    # of its program and the libraries linked in, as bundled ones, as its RPM says them
    # (build/NAME/bundled.cmake).
    def spec(self, release):
        presets = []
        for row in self.rows(record.rows()):
            said = dict(re.findall(r'^set\(randblocks_(\w+) "(.*)"\)$',
                                   (release.builds[row.name] / "bundled.cmake").read_text(), re.M))
            presets.append(f"%ifarch {row.processor}\n%define preset {row.name}\n"
                           f"License:       {said['licence_expression']}\n"
                           + (f"Provides:      {said['bundled']}\n" if said["bundled"] else "") + "%endif")
        description = project.fact("description")
        words = {
            "VERSION": release.version, "RELEASE": release.release, "SUMMARY": description[0].upper() + description[1:],
            "HOMEPAGE": project.fact("homepage"), "PACKAGER": project.fact("maintainer"),
            "PROCESSORS": " ".join(row.processor for row in self.rows(record.rows())), "PRESETS": "\n".join(presets),
            "CHANGELOG": (release.builds[self.rows(record.rows())[0].name] / "rpm-changelog").read_text(),
            "DESCRIPTION": (TOP / "release/packages/description.txt").read_text().strip(),
        }
        return re.sub(r"@([A-Z]+)@", lambda word: words[word[1]], SPEC.read_text())

    # rpmbuild packs the tarball and the spec as they stand, their times brought to the epoch, and
    # their owner: it runs as root of a user namespace of its own, where the builder's files are
    # root's. It keeps the spec as it expands it, folders too, so those are named from the folder
    # it runs in.
    def make(self, release, name, target):
        top = release.work / "srpm"
        shutil.rmtree(top, ignore_errors=True)
        (top / "SOURCES").mkdir(parents=True)
        tarball = kinds.KINDS["source"].files(release, None)[0].name
        shutil.copy(release.out / tarball, top / "SOURCES")
        spec = top / "SOURCES/randblocks.spec"
        spec.write_text(self.spec(release))
        for file in spec, top / "SOURCES" / tarball:
            file.chmod(0o644)
            os.utime(file, (release.epoch, release.epoch))
        folders = [f"--define=_{folder}dir {path}" for folder, path in (
            ("top", "."), ("source", "SOURCES"), ("spec", "SOURCES"), ("build", "BUILD"))]
        logged(release, name, f"release: {name}: rpmbuild failed",
               ["unshare", "--map-root-user", "rpmbuild", "-bs", *folders, spec], cwd=top)
        shutil.copy(top / "SRPMS" / name, release.out)

    def members(self, path):
        return run("rpm", "-qpl", path).split()

    # The release's source tarball, byte for byte, and a spec that rpm reads as this version's,
    # for exactly the processors an RPM is released for.
    def check(self, check, name, target):
        file, tree = check.dist / name, check.work / f"{name}.d"
        try:
            run("rpmlint", "--strict", "-c", TOP / "release/packages/rpmlint.toml", file, stderr=subprocess.STDOUT)
        except Failed as failure:
            raise Refused(f"{failure.stdout}rpmlint fails {name}")
        members, spec = sorted(self.members(file)), "randblocks.spec"
        insist(members == sorted([check.tarball, spec]), f"{name} holds {' '.join(members)}, not {check.tarball}"
               f" and {spec}")
        self.unpack(file, tree)
        sums = [hashlib.sha256(path.read_bytes()).hexdigest() for path in (tree / check.tarball, check.dist /
                                                                            check.tarball)]
        insist(sums[0] == sums[1], f"{name}: its {check.tarball} is not the release's")
        said = run("rpmspec", "-q", "--srpm", "--qf", "%{NAME}-%{VERSION}-%{RELEASE}.src.rpm [%{EXCLUSIVEARCH} ]",
                   tree / spec).split()
        processors = [row.processor for row in self.rows(check.rows.values())]
        insist(said == [name, *processors], f"{name}: its {spec} makes {' '.join(said)}, not {name} for"
               f" {' '.join(processors)}")
        changelog_is_news(check, name, file)
        print(f"  {name}: {check.tarball}, the release's, and {spec}, for {' '.join(processors)}, its changelog"
              " NEWS.md's; rpmlint clean")
