# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The APT repository below deb/: the pool, one Packages a processor by apt-ftparchive, and the
# keyring package that brings the keys and the sources line; signed, the Release and its signatures.
import gzip
import hashlib
import io
import os
import re
import shutil
import tarfile
import tempfile
import time
from datetime import datetime, timezone
from pathlib import Path

from release.commands import insist, run
from release.kinds.packages import installed_size

ARCHITECTURES = ["amd64", "arm64", "i386"]
SUITE, COMPONENT = "stable", "main"
KEYRING = "randblocks-archive-keyring"
KEYRINGFILE = f"/usr/share/keyrings/{KEYRING}.pgp"
SOURCES = "/etc/apt/sources.list.d/randblocks.sources"
DISTS = f"dists/{SUITE}"
POOL = f"pool/{COMPONENT}/r"
# apt trusts a Release this long, so that a copy held back from a client stops being believed; sign renews it.
VALID_DAYS = 21
# Only SHA-256 and SHA-512, in the Packages and in the Release.
SUMS = ["--no-md5", "--no-sha1"]
# apt fetches an index by the strongest sum its Release names: SHA-512 here, SHA-256 for other clients.
BYHASH = {"SHA256": hashlib.sha256, "SHA512": hashlib.sha512}


def version(deb):
    return run("dpkg-deb", "--field", deb, "Version").strip()


def index(repo):
    deb = repo.out / "deb"
    pool = deb / POOL / "randblocks"
    pool.mkdir(parents=True)
    for file in sorted(repo.dist.glob("randblocks_*.deb")):
        shutil.copyfile(file, pool / file.name)
    insist(sorted(p.name for p in pool.iterdir()) == [f"randblocks_{repo.version}_{a}.deb" for a in ARCHITECTURES],
           f"repository: {repo.dist} lacks randblocks_{repo.version}_ARCH.deb for one of {' '.join(ARCHITECTURES)}", 2)
    before = repo.previous / "deb" if repo.previous and (repo.previous / "deb").is_dir() else None
    if before:
        kept(before / POOL / "randblocks", pool, repo.version)
    sources = keyring(repo, deb / POOL / KEYRING)
    if before:
        published(next((deb / POOL / KEYRING).glob("*.deb")), before / POOL / KEYRING)
    # Under a name that stays, for the docs' line that fetches it.
    shutil.copyfile(next((deb / POOL / KEYRING).glob("*.deb")), repo.out / f"{KEYRING}.deb")
    packages(deb)
    if before:
        # What the last Release named stays fetchable by its sum while clients still hold it.
        for folder in sorted((before / DISTS / COMPONENT).glob("binary-*")):
            for file in ("Packages", "Packages.gz"):
                if (folder / file).is_file() and (deb / DISTS / COMPONENT / folder.name).is_dir():
                    byhash(folder / file, deb / DISTS / COMPONENT / folder.name)
    (repo.out / "randblocks.sources").write_text(sources)


# The newest release in the previous pool before this one, all its processors; older ones go.
def kept(previous, pool, this):
    from debian.debian_support import Version  # python3-debian, which only Debian's python3 has
    found = {}
    for file in previous.glob("randblocks_*.deb"):
        found.setdefault(Version(version(file)), []).append(file)
    older = [v for v in found if v < Version(this)]
    for file in sorted(found[max(older)]) if older else []:
        shutil.copyfile(file, pool / file.name)


# The Packages of each processor, arch:all ones in each: apt-ftparchive's entry for each file in
# the order of their names, so that neither the folder's path nor its directory's order shows.
def packages(deb):
    files = sorted(p.relative_to(deb) for p in (deb / POOL).rglob("*.deb"))
    for architecture in ARCHITECTURES:
        folder = deb / DISTS / COMPONENT / f"binary-{architecture}"
        folder.mkdir(parents=True)
        (folder / "Packages").write_text("".join(
            run("apt-ftparchive", "-q", *SUMS, "--arch", architecture, "packages", file, cwd=deb) for file in files))
        (folder / "Packages.gz").write_bytes(run("gzip", "-9n", "-c", folder / "Packages", input=b""))
        for file in ("Packages", "Packages.gz"):
            byhash(folder / file, folder)


def byhash(file, folder):
    for name, algorithm in BYHASH.items():
        (folder / "by-hash" / name).mkdir(parents=True, exist_ok=True)
        shutil.copyfile(file, folder / "by-hash" / name / algorithm(file.read_bytes()).hexdigest())


def day(epoch):
    return datetime.fromtimestamp(epoch, timezone.utc)


# The keyring package: every key's public half where the sources line's Signed-By finds it, and
# that line, a conffile, so that installing the package is the whole of adding the repository.
# Its version is the day of the release, so that a rotation published later upgrades it.
def keyring(repo, folder):
    when, name = day(repo.epoch), KEYRING
    sources = (f"Types: deb\nURIs: {repo.url}deb\nSuites: {SUITE}\nComponents: {COMPONENT}\n"
               f"Signed-By: {KEYRINGFILE}\n")
    with tempfile.TemporaryDirectory() as work:
        tree = Path(work) / "tree"
        doc = tree / f"usr/share/doc/{name}"
        for path in (tree / "DEBIAN", tree / Path(KEYRINGFILE).parent.relative_to("/"),
                     tree / Path(SOURCES).parent.relative_to("/"), doc):
            path.mkdir(parents=True)
        repo.keys.public(tree / KEYRINGFILE.lstrip("/"), armor=False)
        (tree / SOURCES.lstrip("/")).write_text(sources)
        licence = (repo.top / "LICENSE").read_text()
        holder = re.search(r"^Copyright \(c\) (.*)$", licence, re.M)[1]
        text = licence.split(holder, 1)[1].strip("\n")
        (doc / "copyright").write_text(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\nUpstream-Name: randblocks\n"
            f"Source: {repo.homepage}\n\nFiles: *\nCopyright: {holder}\nLicense: Expat\n"
            + "".join(f" {line}\n" if line else " .\n" for line in text.splitlines()))
        fingerprints = "".join(f"\n    {f}" for f in repo.keys.fingerprints)
        (doc / "changelog.gz").write_bytes(gzip.compress(
            f"{name} ({when:%Y.%m.%d}) {SUITE}; urgency=medium\n\n  * The keys that sign the randblocks"
            f" repository:{fingerprints}\n\n -- {repo.maintainer}  {when:%a, %d %b %Y %H:%M:%S +0000}\n".encode(),
            9, mtime=0))
        (tree / "DEBIAN/conffiles").write_text(f"{SOURCES}\n")
        overrides = tree / "usr/share/lintian/overrides"
        overrides.mkdir(parents=True)
        (overrides / name).write_text("# Adding the repository is what this package is installed to do.\n"
                                      f"{name}: package-installs-apt-sources [{SOURCES.lstrip('/')}]\n")
        files = sorted(p for p in tree.rglob("*") if p.is_file() and "DEBIAN" not in p.parts)
        (tree / "DEBIAN/md5sums").write_text("".join(
            f"{hashlib.md5(p.read_bytes()).hexdigest()}  {p.relative_to(tree)}\n" for p in files))
        (tree / "DEBIAN/control").write_text(
            f"Package: {name}\nVersion: {when:%Y.%m.%d}\nArchitecture: all\nMaintainer: {repo.maintainer}\n"
            f"Installed-Size: {size(tree)}\nSection: misc\nPriority: optional\nMulti-Arch: foreign\n"
            f"Homepage: {repo.homepage}\nDescription: OpenPGP keys and sources line of the randblocks repository\n"
            " The public keys that sign the randblocks repository, and its deb822 sources\n"
            " line, which names them alone as the keys it is signed by.\n")
        for path in [tree, *tree.rglob("*")]:
            path.chmod(0o755 if path.is_dir() else 0o644)
            os.utime(path, (repo.epoch, repo.epoch), follow_symlinks=False)
        folder.mkdir(parents=True)
        run("dpkg-deb", "--root-owner-group", "-Zxz", "--build", tree, folder / f"{name}_{when:%Y.%m.%d}_all.deb",
            env={"SOURCE_DATE_EPOCH": str(repo.epoch)})
    return sources


# A name in the pool names one file for ever, or apt, which read the last index, meets another's sum: a
# keyring package of a version the last publish holds is that one, where its keys and sources are
# these, and is refused where they are not (a publish later that day, with other keys).
def published(built, before):
    if (before / built.name).is_file():
        insist(held(before / built.name) == held(built), f"repository: {built.name} is published already, with other"
               " keys or sources: publish the change on a later day, SOURCE_DATE_EPOCH set to it", 2)
        shutil.copyfile(before / built.name, built)


def held(deb):
    with tarfile.open(fileobj=io.BytesIO(run("dpkg-deb", "--fsys-tarfile", deb, input=b""))) as tar:
        return [tar.extractfile(f".{path}").read() for path in (KEYRINGFILE, SOURCES)]


# Installed-Size as dpkg-gencontrol counts the tree outside DEBIAN.
def size(tree):
    with tarfile.open(fileobj=io.BytesIO(), mode="w") as tar:
        return installed_size([tar.gettarinfo(p, str(p.relative_to(tree))) for p in sorted(tree.rglob("*"))
                               if "DEBIAN" not in p.relative_to(tree).parts])


def stamp(epoch):
    return f"{day(epoch):%a, %d %b %Y %H:%M:%S} +0000"


# The Release of what index wrote, dated now and valid for VALID_DAYS, then clearsigned
# (InRelease) and signed apart (Release.gpg) by every key.
def sign(repo):
    dists = repo.out / "deb" / DISTS
    for old in ("Release", "InRelease", "Release.gpg"):
        (dists / old).unlink(missing_ok=True)
    fields = {"Origin": "randblocks", "Label": "randblocks", "Suite": SUITE, "Codename": SUITE, "Date": stamp(repo.now),
              "Architectures": " ".join(ARCHITECTURES), "Components": COMPONENT, "Acquire-By-Hash": "yes",
              "Description": "randblocks, every release"}
    valid = f"Valid-Until: {stamp(repo.now + VALID_DAYS * 86400)}\n"
    # apt-ftparchive counts Valid-Until from its own clock: told the time from now, again should a
    # second pass between the count and its reading of the clock.
    for _ in range(2):
        release = run("apt-ftparchive", "-q", *SUMS, *(f"-oAPT::FTPArchive::Release::{k}={v}" for k, v in fields.items()),
                      f"-oAPT::FTPArchive::Release::ValidTime={repo.now + VALID_DAYS * 86400 - int(time.time())}",
                      "release", ".", cwd=dists)
        if valid in release:
            break
    insist(valid in release and "SHA256:" in release and "MD5Sum:" not in release and "SHA1:" not in release,
           f"repository: apt-ftparchive wrote a Release not valid until {valid} or with other sums than SHA-256 and"
           f" SHA-512:\n{release}")
    (dists / "Release").write_text(release)
    repo.keys.clearsign(dists / "Release", dists / "InRelease", at=repo.now)
    repo.keys.detach(dists / "Release", dists / "Release.gpg", armor=True, at=repo.now)
