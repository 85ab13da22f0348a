# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The APT repository as its readers take it: apt-ftparchive's indexes, the Release and its signatures as
# gpgv and sqv verify them, the keyring package as lintian and dpkg-deb read it.
import gzip
import hashlib
import subprocess
import time
from datetime import datetime
from pathlib import Path
from types import SimpleNamespace

import pytest
from debian import deb822

from release.commands import TOP, Refused
from release.repo import apt, key

EPOCH = 1767225600
# After the keys were made, as every signature is.
AT = int(time.time()) - 3600
DISTS = "deb/dists/stable"


# A release folder of the three .debs of version, each holding a file of its processor.
def dist(folder, version, order=apt.ARCHITECTURES):
    for architecture in order:
        tree = folder / f"tree-{architecture}"
        (tree / "DEBIAN").mkdir(parents=True)
        (tree / "usr/bin").mkdir(parents=True)
        (tree / "usr/bin/randblocks").write_text(f"{version} {architecture}\n")
        (tree / "DEBIAN/control").write_text(
            f"Package: randblocks\nVersion: {version}\nArchitecture: {architecture}\n"
            "Maintainer: The randblocks authors <randblocks@example.org>\nDescription: random table\n test\n")
        subprocess.run(["dpkg-deb", "--root-owner-group", "--build", tree, folder / f"randblocks_{version}_{architecture}.deb"],
                       check=True, capture_output=True, env={"SOURCE_DATE_EPOCH": str(EPOCH), "PATH": "/usr/bin:/bin"})
    return folder


@pytest.fixture(scope="module")
def keyfiles(tmp_path_factory):
    folder = tmp_path_factory.mktemp("keys")
    for name in ("old", "new"):
        key.make(folder / f"{name}.key", ago=1)
    (folder / "both.key").write_bytes((folder / "old.key").read_bytes() + (folder / "new.key").read_bytes())
    return folder


@pytest.fixture(scope="module")
def both(keyfiles):
    with key.keys(keyfiles / "both.key") as keys:
        yield keys


def index(keys, dist, previous, out, version, epoch=EPOCH):
    out.mkdir(parents=True)
    repo = SimpleNamespace(dist=dist, previous=previous, out=out, keys=keys, epoch=epoch, url="file:///srv/randblocks/",
                           version=version, release="1", now=AT, maintainer="The randblocks authors <randblocks@example.org>",
                           homepage="https://randblocks.example.org/", top=TOP)
    apt.index(repo)
    return repo


def files(folder):
    return {str(p.relative_to(folder)): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


# From another folder, its .debs made in another order, the same bytes.
def test_index_is_a_function_of_its_inputs(tmp_path, both):
    one = index(both, dist(tmp_path / "a", "1.0.0"), None, tmp_path / "one", "1.0.0").out
    other = index(both, dist(tmp_path / "b/c", "1.0.0", order=apt.ARCHITECTURES[::-1]), None,
                  tmp_path / "b/c/other", "1.0.0").out
    assert files(one) == files(other) and f"{DISTS}/main/binary-i386/Packages" in files(one)


# Each index keeps the newest release before its own, and the last index's Packages by their sums.
def test_index_keeps_the_release_before_and_the_last_indexes(tmp_path, both):
    previous = None
    for version in ("1.0.0", "1.1.0", "1.2.0"):
        out = index(both, dist(tmp_path / f"dist-{version}", version), previous, tmp_path / version, version).out
        if previous:
            for old in (previous / DISTS / "main").glob("binary-*/Packages*"):
                kept = out / DISTS / "main" / old.parent.name / "by-hash/SHA256" / hashlib.sha256(old.read_bytes()).hexdigest()
                assert kept.read_bytes() == old.read_bytes()
        previous = out
    pool = sorted(p.name for p in (out / "deb" / apt.POOL / "randblocks").iterdir())
    assert pool == [f"randblocks_{v}_{a}.deb" for v in ("1.1.0", "1.2.0") for a in apt.ARCHITECTURES]
    for architecture in apt.ARCHITECTURES:
        listed = out / DISTS / "main" / f"binary-{architecture}"
        stanzas = list(deb822.Packages.iter_paragraphs((listed / "Packages").read_text(), use_apt_pkg=False))
        assert [(s["Package"], s["Version"], s["Filename"]) for s in stanzas] == [
            ("randblocks", v, f"pool/main/r/randblocks/randblocks_{v}_{architecture}.deb") for v in ("1.1.0", "1.2.0")
        ] + [(apt.KEYRING, "2026.01.01", f"pool/main/r/{apt.KEYRING}/{apt.KEYRING}_2026.01.01_all.deb")]
        assert gzip.decompress((listed / "Packages.gz").read_bytes()) == (listed / "Packages").read_bytes()
        assert not {"MD5sum", "SHA1"} & {field for s in stanzas for field in s}
        # Two generations of each index: this one's and the last one's, none older.
        assert len(list((listed / "by-hash/SHA256").iterdir())) == 4


def test_index_refuses_a_release_without_every_deb(tmp_path, both):
    folder = dist(tmp_path / "dist", "1.0.0")
    (folder / "randblocks_1.0.0_arm64.deb").unlink()
    with pytest.raises(Refused, match="lacks randblocks_1.0.0_ARCH.deb"):
        index(both, folder, None, tmp_path / "out", "1.0.0")


def verified(*command):
    return subprocess.run(command, capture_output=True, text=True)


# The Release names every index with its size and sums, SHA-256 and SHA-512 alone, each found by its
# sum; it is dated at the signing and valid 21 days; both keys sign it inline and apart, over SHA-512.
def test_release_is_signed_by_every_key(tmp_path, both, keyfiles):
    repo = index(both, dist(tmp_path / "dist", "1.0.0"), None, tmp_path / "out", "1.0.0")
    indexed = files(repo.out)
    apt.sign(repo)
    dists = repo.out / DISTS
    signed = {f"{DISTS}/{name}" for name in ("Release", "InRelease", "Release.gpg")}
    assert {name: data for name, data in files(repo.out).items() if name not in signed} == indexed
    release = deb822.Release((dists / "Release").read_text())
    assert {"MD5Sum", "SHA1"}.isdisjoint(release) and release["Acquire-By-Hash"] == "yes"
    assert (release["Suite"], release["Codename"], release["Components"], release["Architectures"]) == (
        "stable", "stable", "main", "amd64 arm64 i386")
    parse = lambda field: datetime.strptime(release[field], "%a, %d %b %Y %H:%M:%S %z")  # noqa: E731
    assert parse("Date").timestamp() == AT and parse("Valid-Until").timestamp() == AT + 21 * 86400
    for field, algorithm in (("SHA256", hashlib.sha256), ("SHA512", hashlib.sha512)):
        assert len(release[field]) == 6
        for entry in release[field]:
            data = (dists / entry["name"]).read_bytes()
            assert (len(data), algorithm(data).hexdigest()) == (int(entry["size"]), entry[field.lower()])
            assert (dists / entry["name"]).parent.joinpath("by-hash", field, entry[field.lower()]).read_bytes() == data
    for name in ("old", "new"):
        with key.keys(keyfiles / f"{name}.key") as one:
            one.public(tmp_path / f"{name}.pgp", armor=False)
            fingerprint = one.fingerprints
        inline = verified("gpgv", "--status-fd", "1", "--keyring", tmp_path / f"{name}.pgp", dists / "InRelease")
        # Its own signature good, the other's unknown to it; VALIDSIG's eighth field is the digest: 10, SHA-512.
        assert [line.split()[2:10:7] for line in inline.stdout.splitlines() if " VALIDSIG " in line] == [
            [fingerprint[0], "10"]], inline.stdout
        assert " BADSIG " not in inline.stdout
        apart = verified("sqv", "--keyring", tmp_path / f"{name}.pgp", dists / "Release.gpg", dists / "Release")
        assert apart.returncode == 0, apart.stderr
    assert verified("sqv", "-n", "2", "--keyring", tmp_path / "old.pgp", "--keyring", tmp_path / "new.pgp",
                    dists / "Release.gpg", dists / "Release").returncode == 0


# lintian's gate passes it; it holds every key, the sources line naming them, and is of the release's day.
def test_keyring_package(tmp_path, both):
    repo = index(both, dist(tmp_path / "dist", "1.0.0"), None, tmp_path / "out", "1.0.0", epoch=EPOCH + 86400 + 5)
    deb = repo.out / "deb" / apt.POOL / apt.KEYRING / f"{apt.KEYRING}_2026.01.02_all.deb"
    assert (repo.out / f"{apt.KEYRING}.deb").read_bytes() == deb.read_bytes()
    checked = subprocess.run([TOP / "releasecheck/lintian", deb], capture_output=True, text=True)
    assert checked.returncode == 0, checked.stdout + checked.stderr
    tree = tmp_path / "tree"
    subprocess.run(["dpkg-deb", "--raw-extract", deb, tree], check=True)
    both.public(tmp_path / "public.pgp", armor=False)
    assert (tree / apt.KEYRINGFILE.lstrip("/")).read_bytes() == (tmp_path / "public.pgp").read_bytes()
    sources = deb822.Deb822((tree / apt.SOURCES.lstrip("/")).read_text())
    assert dict(sources) == {"Types": "deb", "URIs": "file:///srv/randblocks/deb", "Suites": "stable",
                             "Components": "main", "Signed-By": apt.KEYRINGFILE}
    assert (repo.out / "randblocks.sources").read_text() == (tree / apt.SOURCES.lstrip("/")).read_text()
    assert (tree / "DEBIAN/conffiles").read_text() == f"{apt.SOURCES}\n"
    listed = subprocess.run(["dpkg-deb", "--contents", deb], capture_output=True, text=True, check=True).stdout
    assert {line.split()[1] for line in listed.splitlines()} == {"root/root"}
    assert Path(apt.KEYRINGFILE).name in listed


# A keyring package of the day the last publish holds stays that very file, a publish that day with
# other keys is refused, and one a day later gives the next version.
def test_the_keyring_package_of_a_day_is_one_file(tmp_path, both, keyfiles):
    first = index(both, dist(tmp_path / "d1", "1.0.0"), None, tmp_path / "first", "1.0.0").out
    name = f"{apt.POOL}/{apt.KEYRING}/{apt.KEYRING}_2026.01.01_all.deb"
    again = index(both, dist(tmp_path / "d2", "1.1.0"), first, tmp_path / "again", "1.1.0", epoch=EPOCH + 3600).out
    assert (again / "deb" / name).read_bytes() == (first / "deb" / name).read_bytes()
    with key.keys(keyfiles / "new.key") as new:
        with pytest.raises(Refused, match="is published already, with other keys or sources"):
            index(new, dist(tmp_path / "d3", "1.1.0"), first, tmp_path / "other", "1.1.0", epoch=EPOCH + 3600)
        later = index(new, dist(tmp_path / "d4", "1.1.0"), first, tmp_path / "later", "1.1.0", epoch=EPOCH + 86400).out
    assert [p.name for p in (later / f"deb/{apt.POOL}/{apt.KEYRING}").iterdir()] == [f"{apt.KEYRING}_2026.01.02_all.deb"]

