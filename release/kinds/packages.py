# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The packages, laid out below usr/: Debian's and the RPM, made by CPack (release/packages), and
# Arch Linux's, made by makepkg.
import math
import os
import re
import shutil
import subprocess
import sys
from datetime import date

from release import kinds, project, record
from release.commands import TOP, Failed, Refused, insist, run
from release.kinds import Artifact, Kind, components, logged, told


class Package(Kind):
    unpacking = ("bsdtar", "-xf", "{path}", "-C", "{tree}")

    def folder(self, name):
        return None

    # Made by the CPack target of its kind.
    def make(self, release, name, target):
        build = release.builds[target]
        for made in build.glob(f"randblocks[-_]*.{self.name}"):
            made.unlink()
        logged(release, name, f"release: {name}: CPack failed", ["cmake", "--build", build, "--target", self.name])
        shutil.copy(build / name, release.out)

    # Who made it and where the project lives, as the release's own source states them.
    def maintained(self, check, name, said):
        for field, fact, value in said:
            stated = project.fact(fact, top=check.source)
            if value != stated:
                raise Refused(f"{name} says {field}: {value or 'nothing'}, not the project's {stated}")

    # It installs, runs and is removed in an empty root, leaving nothing but its database.
    def installs(self, check, name, target, root, install, remove, db):
        install()
        check.ran(name, root, target, "/usr/bin/randblocks")
        remove()
        left = [str(file) for file in root.rglob("*") if file.is_file() and not file.is_relative_to(root / db)]
        insist(not left, "\n".join(left + [f"{name} left files"]))


class Deb(Package):
    name = "deb"
    # dpkg is essential; python3-debian reads its copyright as Debian does.
    check_tools = ("lintian", "debian")
    unpacking = ("dpkg-deb", "--extract", "{path}", "{tree}")

    def files(self, facts, row):
        return [Artifact(f"randblocks_{facts.version}_{row.debian}.deb", self.name, row.name)]

    def members(self, path):
        listed = run("dpkg-deb", "--contents", path).splitlines()
        return [re.sub(r"^\./", "", line.split()[-1]) for line in listed if not line.startswith("d")]

    # Its copyright as Debian's parser reads it, naming each library linked in and the copyright
    # statements of ours and theirs; Built-Using names the source package of each that came from
    # Debian, at its version, and no other.
    def check(self, check, name, target):
        file = check.dist / name
        field = lambda key: run("dpkg-deb", "--field", file, key).strip()  # noqa: E731
        check.holds(name, self.name, target, check.work / f"{name}.d")
        architecture = field("Architecture")
        insist(name.endswith(f"_{architecture}.deb"), f"{name} is for {architecture}")
        insist(field("Version") == check.facts.version, f"{name} is not version {check.facts.version}")
        copyright = check.work / f"{name}.d/usr/share/doc/randblocks/copyright"
        try:
            read = run(TOP / "releasecheck/copyright", copyright, stderr=subprocess.STDOUT).splitlines()
        except Failed as failure:
            if " failed at " in failure.stdout:  # a fault of the reader, not of the copyright
                raise Failed(failure.command, failure.status, failure.stdout)
            raise Refused(f"{name}: its copyright: {failure.stdout.rstrip().removeprefix(f'{copyright}: ')}")
        linked = told(read, "linked")
        insist(linked == [" ".join(library.split()[:2]) for library in check.linkedin(target)],
               f"{name}: its copyright names ({chr(10).join(linked)}) not the libraries its bill of materials names")
        ours = told((check.source / "LICENSE").read_text().splitlines(), "Copyright (c)")
        if sorted(set(told(read, "holder"))) != sorted(set(ours + check.bomsays(target, "holder"))):
            raise Refused(f"{name}: its copyright's statements are not ours and those its bill of materials names")
        from debian import debfile  # python3-debian, which only Debian's python3 has
        deb = debfile.DebFile(file)
        control = deb.debcontrol()
        self.maintained(check, name, [("Maintainer", "maintainer", control.get("Maintainer")),
                                      ("Homepage", "homepage", control.get("Homepage"))])
        size = installed_size(deb.data.tgz())
        if control.get("Installed-Size") != str(size):
            raise Refused(f"{name} says Installed-Size: {control.get('Installed-Size')}, where its files come to"
                          f" {size} as dpkg-gencontrol counts them")
        builtusing, sources = field("Built-Using"), ", ".join(sorted(set(check.bomsays(target, "builtusing"))))
        insist(builtusing == sources, f"{name} says Built-Using: {builtusing or 'nothing'}, where its bill of"
               f" materials names the source packages: {sources or 'none'}")
        lintian(file)
        print(f"  {name}: {architecture}, Installed-Size: {size}, lintian clean; its copyright read by python3-debian"
              f" ({chr(10).join(told(read, 'License:'))}), naming what is linked in: {','.join(linked) or 'nothing'}"
              + (f"; Built-Using: {builtusing}" if builtusing else ""))


class Rpm(Package):
    name = "rpm"
    make_tools, check_tools = ("rpmbuild",), ("rpm", "rpmlint", "bsdtar")

    def files(self, facts, row):
        return [Artifact(f"randblocks-{facts.version}-{facts.release}.{row.processor}.rpm", self.name, row.name),
                *kinds.KINDS["srpm"].files(facts, row)]

    def members(self, path):
        # Without the links of build ids that rpm makes itself.
        listed = run("rpm", "-qp", "--qf", "[%{FILEMODES:perms} %{FILENAMES}\n]", path).splitlines()
        return [line.split(" ", 1)[1].lstrip("/") for line in listed if line[0] not in "dl"]

    # Its name, licence and processor; the release's source RPM, as its source; each library linked
    # in, as a bundled one; and it installs, runs and is removed in an empty root.
    def check(self, check, name, target):
        file = check.dist / name
        check.holds(name, self.name, target, check.work / f"{name}.d")
        try:
            run("rpmlint", "--strict", "-c", TOP / "release/packages/rpmlint.toml", file, stderr=subprocess.STDOUT)
        except Failed as failure:
            raise Refused(f"{failure.stdout}rpmlint fails {name}")
        said = run("rpm", "-qp", "--qf", "%{NAME} %{VERSION} %{RELEASE} %{ARCH} %{LICENSE}", file)
        rname, rversion, rrelease, rarch, rlicence = said.split(" ", 4)
        licence = " AND ".join(check.licences(target))
        if (name, rname, rlicence, rarch) != (f"{rname}-{rversion}-{rrelease}.{rarch}.rpm", "randblocks", licence,
                                               check.rows[target].processor):
            raise Refused(f"{name}: {said}; its licence must be {licence}")
        source = run("rpm", "-qp", "--qf", "%{SOURCERPM}", file)
        srpm = kinds.KINDS["srpm"].files(check.facts, None)[0].name
        insist(source == srpm, f"{name} names {source} as its source, not the release's source RPM {srpm}")
        optflags, url, packager = run("rpm", "-qp", "--qf", "%{OPTFLAGS}\n%{URL}\n%{PACKAGER}", file).split("\n")
        insist(not optflags, f"{name} says OPTFLAGS: {optflags}, flags the program was not built with")
        self.maintained(check, name, [("URL", "homepage", url), ("Packager", "maintainer", packager)])
        changelog_is_news(check, name, file)
        bundled = [line for line in run("rpm", "-qp", "--provides", file).splitlines() if line.startswith("bundled(")]
        if bundled != [f"bundled({library.split()[0]}) = {library.split()[1]}" for library in check.linkedin(target)]:
            raise Refused(f"{name} provides ({chr(10).join(bundled)}) other bundled libraries than its bill of"
                          " materials names")
        root = check.work / f"{name}.root"
        rpm = ("rpm", "--root", root, "--dbpath", "/var/lib/rpm")
        root.mkdir()
        run(*rpm, "--initdb")
        self.installs(check, name, target, root, lambda: run(*rpm, "--install", "--ignorearch", file),
                      lambda: run(*rpm, "--erase", "randblocks"), "var/lib/rpm")
        print(f"  {name}: {rarch}, {rlicence}, {','.join(bundled) or 'nothing bundled'}, from {source},"
              f" rpmlint clean; its changelog NEWS.md's, its URL {url};"
              " installed, run and removed")


class Pacman(Package):
    name = "pacman"
    # makepkg without pacman or bsdtar says only "An unknown error has occurred".
    make_tools = ("makepkg", "pacman", "bsdtar", "zstd")
    check_tools = ("pacman", "bsdtar")
    listing = ("bsdtar", "-tf")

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
        packager = project.fact("maintainer", top=release.top)
        umask = os.umask(0o022)
        (source / "stage").mkdir(parents=True)
        for file in (release.top / "release/packages/pacman").iterdir():
            shutil.copy(file, source)
        for component in components(self.name, build):
            shutil.copytree(build / "stage" / component, source / "stage", dirs_exist_ok=True)
        stream = run("tar", "-C", source, "-cf", "-", ".", input=b"")
        package = logged(release, f"{target}.pacman", f"release: {target}: makepkg failed", [
            release.top / "release/privatetmp", "env", f"HOME={at}", f"RANDBLOCKS_VERSION={release.version}",
            f"CARCH={processor}", f"RANDBLOCKS_LICENCES={licences}", f"PACKAGER={packager}", f"BUILDDIR={at}/build",
            f"PKGDEST={at}", f"SRCDEST={at}", "bash", "-c", 'mkdir "$HOME" && cd "$HOME" && tar -xpf - && makepkg'
            ' --config makepkg.conf --nodeps >&2 && tar -cf - randblocks-*.pkg.tar.zst'], input=stream,
            out=subprocess.PIPE)
        run("tar", "-C", release.out, "-xf", "-", "--no-same-owner", input=package)
        os.umask(umask)

    # Its name, licences and processor; and it installs, runs and is removed in an empty root.
    def check(self, check, name, target):
        file = check.dist / name
        check.holds(name, self.name, target, check.work / f"{name}.d")
        info = run("bsdtar", "-xOf", file, ".PKGINFO").rstrip("\n")
        field = lambda key: "\n".join(re.findall(rf"^{key} = (.*)$", info, re.M))  # noqa: E731
        parch, pkgver, license = field("arch"), field("pkgver"), field("license")
        if (name, field("pkgname"), license, parch) != (f"randblocks-{pkgver}-{parch}.pkg.tar.zst", "randblocks",
                                                         "\n".join(check.licences(target)),
                                                         check.rows[target].processor):
            raise Refused(f"{name}: {info}")
        self.maintained(check, name, [("url", "homepage", field("url")), ("packager", "maintainer", field("packager"))])
        root = check.work / f"{name}.root"
        pacman = ("pacman", "--root", root, "--dbpath", root / "var/lib/pacman", "--arch", parch, "--noconfirm")
        (root / "var/lib/pacman").mkdir(parents=True)
        self.installs(check, name, target, root, lambda: run(*pacman, "--upgrade", file, stderr=None),
                      lambda: run(*pacman, "--remove", "randblocks", stderr=None), "var/lib/pacman")
        print(f"  {name}: {parch}, {pkgver}, {' '.join(license.split())}, {field('url')}; installed, run and removed")


# The one lintian gate of CI and the release's check: any error or warning but the overridden
# ones fails, and so does a package it cannot read; its information is shown too (not the
# overridden tags: shown, they count as failures). Its note on root privileges is left out.
def lintian(path):
    done = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-level", ">=info", path],
                          stderr=subprocess.PIPE, text=True)
    sys.stderr.write("".join(line for line in done.stderr.splitlines(True) if "root privileges" not in line))
    insist(not done.returncode, f"lintian fails {path}")


# What dpkg-gencontrol counts for a package's tree, its root among it: each regular file and
# symbolic link by its size in KiB rounded up, a hard link's file once, anything else as 1.
def installed_size(tar):
    size = 1
    for member in tar:
        if member.isreg():
            size += math.ceil(member.size / 1024)
        elif member.issym():
            size += math.ceil(len(member.linkname.encode()) / 1024)
        elif not member.islnk() and member.name not in (".", "./"):
            size += 1
    return size


# An RPM's changelog, as rpm prints it, is NEWS.md's, as the release's own source states it.
def changelog_is_news(check, name, file):
    changelog = run("rpm", "-qp", "--changelog", file)
    news = rpm_changelog((check.source / "NEWS.md").read_text(), project.fact("maintainer", top=check.source),
                         check.facts.release)
    if changelog != news:
        raise Refused(f"{changelog}{name}: its changelog is not NEWS.md's, entry by entry")


# The changelog rpm prints for NEWS.md: an entry for each release, newest first, dated by its
# heading, by the maintainer, of its version and release (the newest's is this package's, an
# older's its first, 1), holding its items as written.
def rpm_changelog(news, maintainer, release):
    entries = []
    for line in news.splitlines():
        heading = re.fullmatch(r"## ([0-9]+\.[0-9]+\.[0-9]+) \(([0-9-]+)\)", line)
        if heading:
            day = date.fromisoformat(heading[2]).strftime("%a %b %d %Y")
            entries.append(f"* {day} {maintainer} - {heading[1]}-{release if not entries else 1}\n")
        elif entries and line.startswith(("- ", "  ")):
            entries[-1] += line + "\n"
    return "".join(entry + "\n" for entry in entries)
