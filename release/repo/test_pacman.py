# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The Arch Linux part of the repository, made by release/repository from release folders of packages
# that hold what repo-add reads, and read back by bsdtar, gpg and sqv.
import base64
import hashlib
import os
import re
import subprocess
import tempfile
import time

import pytest

from release.commands import TOP

REPOSITORY = TOP / "release/repository"
EPOCHS = {"1.0.9": 1767139200, "1.1.0": 1767225600, "1.1.1": 1767312000}
ARCHES = ("x86_64", "aarch64")


# release/repository, but for index and sign, which make only the pacman part: a release folder of
# pacman packages alone is no whole release.
def repository(*args, key, epoch=None, cwd=None, tmpdir="/tmp"):
    env = {"PATH": "/usr/bin:/bin", "RANDBLOCKS_REPOSITORY_KEY": str(key), "TMPDIR": str(tmpdir),
           "RANDBLOCKS_REPOSITORY_URL": "https://example.org/r", "HOME": str(tmpdir)}
    command = [REPOSITORY] if args[0] not in ("index", "sign") else [
        "/usr/bin/python3", "-B", "-c", f"import sys; sys.path.insert(0, {str(TOP)!r}); from release import commands;"
        " from release.repo import publish; commands.main(lambda: getattr(publish, sys.argv[1])(*sys.argv[2:],"
        " formats=['pacman']), 'repository')"]
    done = subprocess.run([*command, *map(str, args)], cwd=cwd, capture_output=True, text=True,
                          env={**env, **({"SOURCE_DATE_EPOCH": str(epoch)} if epoch else {})})
    return done


@pytest.fixture(scope="module")
def keys(tmp_path_factory):
    folder = tmp_path_factory.mktemp("keys")
    # The old one made days before the new, so that the new is the newest.
    for name, ago in (("old", "10"), ("new", "0")):
        subprocess.run([REPOSITORY, "newkey", folder / f"{name}.key", "730", ago], check=True)
    (folder / "both.key").write_bytes((folder / "old.key").read_bytes() + (folder / "new.key").read_bytes())
    return folder


# A release folder of version: its source tarball, which names the version, and a package of each arch.
def dist(folder, version, arches=ARCHES):
    out = folder / f"dist-{version}"
    out.mkdir()
    (out / f"randblocks-{version}.tar.gz").touch()
    for arch in arches:
        tree = folder / f"tree-{version}-{arch}"
        (tree / "usr/bin").mkdir(parents=True)
        (tree / "usr/bin/randblocks").write_text(f"{version} {arch}\n")
        (tree / ".PKGINFO").write_text(f"pkgname = randblocks\npkgbase = randblocks\npkgver = {version}-1\n"
                                       f"pkgdesc = Random table\nbuilddate = {EPOCHS[version]}\nsize = 12\n"
                                       f"arch = {arch}\nlicense = MIT\n")
        subprocess.run(["bsdtar", "--zstd", "-cf", out / f"randblocks-{version}-1-{arch}.pkg.tar.zst", "-C", tree,
                        ".PKGINFO", "usr"], check=True)
    return out


def index(folder, version, previous, key, made=None, **how):
    done = repository("index", made or dist(folder, version), previous, folder / version, key=key,
                      epoch=EPOCHS[version], **how)
    assert done.returncode == 0, done.stderr
    return folder / version


def desc(database):
    listed = subprocess.run(["bsdtar", "-tf", database], capture_output=True, text=True, check=True).stdout
    said = subprocess.run(["bsdtar", "-xOf", database, "*/desc"], capture_output=True, text=True, check=True).stdout
    return listed.split(), dict(re.findall(r"^%([A-Z0-9]+)%\n(.*)$", said, re.M))


# gpg reading a file alone, in a home of its own, not the user's.
def reading(*args):
    with tempfile.TemporaryDirectory() as home:
        return subprocess.run(["gpg", "--batch", "--homedir", home, *args], capture_output=True, text=True).stdout


def signers(signature):
    listed = reading("--list-packets", signature)
    return re.findall(r"issuer fpr v4 ([0-9A-F]+)", listed)


def fingerprint(key):
    listed = reading("--with-colons", "--show-keys", key)
    return re.search(r"^fpr:+([0-9A-F]+):", listed, re.M)[1]


# Over three publishes, the last by the old key and a new one, the folder keeps the release before the
# newest, its bytes as they were, signed again by the newest key (the old may be retired next), and
# drops the older; the databases name the newest alone, with its sum and its signature, by that key alone.
def test_a_publish_keeps_the_release_before_it_and_names_the_newest_alone(tmp_path, keys):
    first = index(tmp_path, "1.0.9", tmp_path / "none", keys / "old.key")
    second = index(tmp_path, "1.1.0", first, keys / "old.key")
    third = index(tmp_path, "1.1.1", second, keys / "both.key")
    for arch in ARCHES:
        for folder, newest in ((second / "arch" / arch, "1.1.0"), (third / "arch" / arch, "1.1.1")):
            package = folder / f"randblocks-{newest}-1-{arch}.pkg.tar.zst"
            for database in ("randblocks.db", "randblocks.db.tar.gz", "randblocks.files", "randblocks.files.tar.gz"):
                members, fields = desc(folder / database)
                assert [m for m in members if m.endswith("/")] == [f"randblocks-{newest}-1/"]
                assert fields["FILENAME"] == package.name
                assert fields["SHA256SUM"] == hashlib.sha256(package.read_bytes()).hexdigest()
                assert base64.b64decode(fields["PGPSIG"]) == package.with_name(f"{package.name}.sig").read_bytes()
        folder = third / "arch" / arch
        assert sorted(path.name for path in folder.glob("*.pkg.tar.zst")) == [
            f"randblocks-1.1.0-1-{arch}.pkg.tar.zst", f"randblocks-1.1.1-1-{arch}.pkg.tar.zst"]
        kept = f"randblocks-1.1.0-1-{arch}.pkg.tar.zst"
        assert (folder / kept).read_bytes() == (second / "arch" / arch / kept).read_bytes()
        for each in (kept, f"randblocks-1.1.1-1-{arch}.pkg.tar.zst"):
            assert signers(folder / f"{each}.sig") == [fingerprint(keys / "new.key")]
            verified = subprocess.run(["sqv", "--keyring", third / "randblocks-archive-keyring.pgp",
                                       folder / f"{each}.sig", folder / each], capture_output=True, text=True)
            assert verified.returncode == 0, verified.stderr


# Another folder, another working folder and temporary folder, another umask and a later time: the same
# bytes, signatures of the packages among them.
def test_index_makes_the_same_bytes_again(tmp_path, keys):
    (tmp_path / "one").mkdir()
    (tmp_path / "two").mkdir()
    previous = index(tmp_path / "one", "1.1.0", tmp_path / "none", keys / "old.key")
    release = dist(tmp_path, "1.1.1")
    made = [index(tmp_path / "one", "1.1.1", previous, keys / "both.key", release, cwd=tmp_path)]
    time.sleep(1.1)
    umask = os.umask(0o002)
    try:
        made.append(index(tmp_path / "two", "1.1.1", previous, keys / "both.key", release, cwd=tmp_path / "two",
                          tmpdir=tmp_path / "two"))
    finally:
        os.umask(umask)
    files = [{path.relative_to(folder): path.read_bytes() for path in sorted(folder.rglob("*")) if path.is_file()}
             for folder in made]
    assert files[0] == files[1]
    assert len([name for name in files[0] if name.parts[0] == "arch"]) == 2 * 8


# sign: each database and files database signed by every key; the lines a user appends to pacman.conf.
def test_sign_signs_each_database_by_every_key(tmp_path, keys):
    folder = index(tmp_path, "1.1.0", tmp_path / "none", keys / "both.key")
    done = repository("sign", folder, key=keys / "both.key")
    assert done.returncode == 0, done.stderr
    both = [fingerprint(keys / "old.key"), fingerprint(keys / "new.key")]
    for arch in ARCHES:
        for database in ("randblocks.db", "randblocks.db.tar.gz", "randblocks.files", "randblocks.files.tar.gz"):
            signature = folder / "arch" / arch / f"{database}.sig"
            assert sorted(signers(signature)) == sorted(both)
            verified = subprocess.run(["sqv", "--signatures", "2", "--keyring", folder / "randblocks-archive-keyring.pgp",
                                       signature, folder / "arch" / arch / database], capture_output=True, text=True)
            assert verified.returncode == 0, verified.stderr
    assert (folder / "pacman.conf").read_text().splitlines()[1:] == [
        "[randblocks]", "SigLevel = Required", "Server = https://example.org/r/arch/$arch"]


def test_a_release_folder_without_a_package_of_an_arch_is_refused(tmp_path, keys):
    done = repository("index", dist(tmp_path, "1.1.0", ["x86_64"]), tmp_path / "none", tmp_path / "new",
                      key=keys / "old.key", epoch=EPOCHS["1.1.0"])
    assert done.returncode == 2
    assert done.stderr.splitlines()[-1] == f"repository: {tmp_path}/dist-1.1.0 has no randblocks-1.1.0-1-aarch64.pkg.tar.zst"
