# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# release/repository check on a folder signed as the repository's is, by the tools themselves (not by
# the code under test), with one fault planted in a copy of it for each case: each must be told.
import re
import shutil
import subprocess
import time
from pathlib import Path

import pytest

from release.commands import TOP, run

VERSION = "9.9.9"
DEB, RPM, PKG = f"randblocks_{VERSION}_amd64.deb", f"randblocks-{VERSION}-1.noarch.rpm", \
    f"randblocks-{VERSION}-1-x86_64.pkg.tar.zst"
# As rpmlint, which the check runs, passes an RPM.
SPEC = """Name: randblocks
Version: {version}
Release: 1
Summary: Random table, for the check's tests
License: MIT
URL: https://randblocks.example.org/
Group: Applications/Text
Packager: The randblocks authors <randblocks@example.org>
BuildArch: noarch
%description
A package that only the check's tests make.
%install
mkdir -p %{{buildroot}}%{{_docdir}}/randblocks
echo '{says}' > %{{buildroot}}%{{_docdir}}/randblocks/SAYS
%files
%doc %{{_docdir}}/randblocks/SAYS
%changelog
* Thu Jan 01 2026 The randblocks authors <randblocks@example.org> - {version}-1
- Made by the tests.
"""


def gpg(home, *args):
    return run("gpg", "--batch", "--quiet", "--homedir", home, *args, input=b"")


def newkey(home, name):
    home.mkdir(mode=0o700)
    gpg(home, "--passphrase", "", "--quick-generate-key", f"{name} <{name}@example.org>", "ed25519", "sign", "2y")
    return gpg(home, "--with-colons", "--list-keys").decode().split("\nfpr:::::::::")[1].split(":")[0]


def sign(home, file, out, *how, digest="SHA512"):
    Path(out).unlink(missing_ok=True)
    gpg(home, "--digest-algo", digest, *how, "--output", out, file)


# The release's three packages, each holding a program that says says.
def packages(work, says):
    dist = work / "dist"
    (work / "deb/DEBIAN").mkdir(parents=True)
    (work / "deb/usr/bin").mkdir(parents=True)
    (work / "deb/usr/bin/randblocks").write_text(f"{says}\n")
    (work / "deb/DEBIAN/control").write_text(f"Package: randblocks\nVersion: {VERSION}\nArchitecture: amd64\n"
                                             "Maintainer: m <m@example.org>\nDescription: d\n")
    dist.mkdir()
    run("dpkg-deb", "--root-owner-group", "--build", work / "deb", dist / DEB)
    (work / "randblocks.spec").write_text(SPEC.format(version=VERSION, says=says))
    run("rpmbuild", "-bb", "--quiet", f"--define=_topdir {work}/rpmbuild", work / "randblocks.spec")
    shutil.copy(work / "rpmbuild/RPMS/noarch" / RPM, dist)
    (work / "pkg").mkdir()
    (work / "pkg/.PKGINFO").write_text(f"pkgname = randblocks\npkgver = {VERSION}-1\narch = x86_64\nsize = 6\n")
    shutil.copytree(work / "deb/usr", work / "pkg/usr")
    run("bsdtar", "--zstd", "-cf", dist / PKG, "-C", work / "pkg", ".PKGINFO", "usr")
    return dist


def stamp(when):
    return time.strftime("%a, %d %b %Y %H:%M:%S UTC", time.gmtime(when))


def release_file(until):
    return f"Suite: stable\nDate: {stamp(time.time())}\nValid-Until: {stamp(until)}\n"


# APT's Release signed both ways, as the repository's is.
def signrelease(home, dists, text):
    (dists / "Release").write_text(text)
    sign(home, dists / "Release", dists / "InRelease", "--clearsign")
    sign(home, dists / "Release", dists / "Release.gpg", "--detach-sign")


# A folder as release/repository lays one out and signs it, and the release it holds.
@pytest.fixture(scope="module")
def signed(tmp_path_factory):
    work = tmp_path_factory.mktemp("check")
    keys = {name: newkey(work / name, name) for name in ("old", "other")}
    dist, other = packages(work, "randblocks"), packages(work / "changed", "changed")
    out, home = work / "new", work / "old"
    out.mkdir()
    gpg(home, "--export", "--output", out / "randblocks-archive-keyring.pgp")
    gpg(home, "--armor", "--export", "--output", out / "randblocks-archive-keyring.asc")
    pool, dists = out / "deb/pool/main/r/randblocks", out / "deb/dists/stable"
    for folder in (pool, dists / "main/binary-amd64", out / "rpm", out / "arch/x86_64"):
        folder.mkdir(parents=True)
    shutil.copy(dist / DEB, pool)
    (dists / "main/binary-amd64/Packages").write_text(run("apt-ftparchive", "packages", "pool", cwd=out / "deb"))
    signrelease(home, dists, release_file(time.time() + 21 * 86400))
    shutil.copy(dist / RPM, out / "rpm")
    run("rpmsign", "--addsign", f"--define=_gpg_name {keys['old']}", "--define=__gpg /usr/bin/gpg",
        "--define=_gpg_sign_cmd_extra_args --digest-algo SHA512", out / "rpm" / RPM, env={"GNUPGHOME": str(home)})
    run("createrepo_c", "--quiet", out / "rpm")
    sign(home, out / "rpm/repodata/repomd.xml", out / "rpm/repodata/repomd.xml.asc", "--armor", "--detach-sign")
    shutil.copy(dist / PKG, out / "arch/x86_64")
    sign(home, out / "arch/x86_64" / PKG, out / "arch/x86_64" / f"{PKG}.sig", "--detach-sign")
    run("repo-add", "--quiet", "--sign", "--key", keys["old"], out / "arch/x86_64/randblocks.db.tar.gz",
        out / "arch/x86_64" / PKG, env={"GNUPGHOME": str(home)})
    yield dict(work=work, out=out, dist=dist, other=other, keys=keys)
    for name in keys:
        run("gpgconf", "--homedir", work / name, "--kill", "all")


def resign_rpm(where, home, fingerprint, digest):
    rpm = where["out"] / "rpm" / RPM
    run("rpmsign", "--delsign", rpm)
    run("rpmsign", "--addsign", f"--define=_gpg_name {fingerprint}", "--define=__gpg /usr/bin/gpg",
        f"--define=_gpg_sign_cmd_extra_args --digest-algo {digest}", rpm, env={"GNUPGHOME": str(home)})


# The release's RPM and its signed copy made again from a spec that rpmlint refuses, with no URL.
def unlinted(where, home, fingerprint):
    work = where["out"].parent / "unlinted"
    work.mkdir()
    (work / "randblocks.spec").write_text(SPEC.format(version=VERSION, says="randblocks").replace(
        "URL: https://randblocks.example.org/\n", ""))
    run("rpmbuild", "-bb", "--quiet", f"--define=_topdir {work}/rpmbuild", work / "randblocks.spec")
    shutil.copy(work / "rpmbuild/RPMS/noarch" / RPM, where["dist"])
    shutil.copy(work / "rpmbuild/RPMS/noarch" / RPM, where["out"] / "rpm")
    run("rpmsign", "--addsign", f"--define=_gpg_name {fingerprint}", "--define=__gpg /usr/bin/gpg",
        "--define=_gpg_sign_cmd_extra_args --digest-algo SHA512", where["out"] / "rpm" / RPM,
        env={"GNUPGHOME": str(home)})


# A keyring package lintian refuses: no copyright, no changelog, nothing but its control.
def unlinted_keyring(where):
    tree = where["out"].parent / "keyring"
    (tree / "DEBIAN").mkdir(parents=True)
    (tree / "DEBIAN/control").write_text("Package: randblocks-archive-keyring\nVersion: 2026.01.01\nArchitecture: all\n"
                                         "Maintainer: m <m@example.org>\nDescription: d\n")
    pool = where["out"] / "deb/pool/main/r/randblocks-archive-keyring"
    pool.mkdir(parents=True)
    run("dpkg-deb", "--root-owner-group", "--build", tree, pool / "randblocks-archive-keyring_2026.01.01_all.deb")


def append(path):
    path.write_bytes(path.read_bytes() + b"\0")


def two_keys(where, home):
    keyring = where["out"] / "randblocks-archive-keyring.pgp"
    keyring.write_bytes(keyring.read_bytes() + gpg(home, "--export"))


# Each fault: how it is planted (in the folder's copy, its release's copy, the old key's home and
# the stranger's, their fingerprints), and what the run's last line must say.
FAULTS = {
    "InRelease signed with SHA-1": (
        lambda w, old, other, keys: sign(old, w["dists"] / "Release", w["dists"] / "InRelease", "--clearsign",
                                         digest="SHA1"),
        r"InRelease has a signature by {old} with SHA1, not SHA-256 or stronger"),
    "Release.gpg signed with SHA-1": (
        lambda w, old, other, keys: sign(old, w["dists"] / "Release", w["dists"] / "Release.gpg", "--detach-sign",
                                         digest="SHA1"),
        r"Release.gpg has a signature by {old} with SHA1"),
    "repomd.xml signed with SHA-1": (
        lambda w, old, other, keys: sign(old, w["out"] / "rpm/repodata/repomd.xml",
                                         w["out"] / "rpm/repodata/repomd.xml.asc", "--armor", "--detach-sign",
                                         digest="SHA1"),
        r"repomd.xml.asc has a signature by {old} with SHA1"),
    "the RPM's header signed with SHA-1": (
        lambda w, old, other, keys: resign_rpm(w, old, keys["old"], "SHA1"),
        rf"{RPM}'s \w+HEADER has a signature by {{old}} with SHA1"),
    "the pacman database signed with SHA-1": (
        lambda w, old, other, keys: sign(old, w["out"] / "arch/x86_64/randblocks.db.tar.gz",
                                         w["out"] / "arch/x86_64/randblocks.db.tar.gz.sig", "--detach-sign",
                                         digest="SHA1"),
        r"randblocks.db.sig has a signature by {old} with SHA1"),
    "the pacman package signed with SHA-1": (
        lambda w, old, other, keys: sign(old, w["out"] / "arch/x86_64" / PKG, w["out"] / "arch/x86_64" / f"{PKG}.sig",
                                         "--detach-sign", digest="SHA1"),
        rf"{PKG}.sig has a signature by {{old}} with SHA1"),
    "Release.gpg signed by a stranger": (
        lambda w, old, other, keys: sign(other, w["dists"] / "Release", w["dists"] / "Release.gpg", "--detach-sign"),
        r"Release.gpg is signed by {other}, no key of randblocks-archive-keyring.pgp"),
    "the RPM signed by a stranger": (
        lambda w, old, other, keys: resign_rpm(w, other, keys["other"], "SHA512"),
        rf"{RPM}'s \w+HEADER is signed by {{other}}, no key"),
    "a keyring of two keys, the metadata signed by one": (
        lambda w, old, other, keys: two_keys(w, other),
        r"\S+ is not signed by {other} of randblocks-archive-keyring.pgp"),
    "InRelease's text changed after signing": (
        lambda w, old, other, keys: (w["dists"] / "InRelease").write_text(
            (w["dists"] / "InRelease").read_text().replace("Suite: stable", "Suite: stale")),
        r"InRelease does not hold the text of its Release"),
    "Release changed after signing": (
        lambda w, old, other, keys: (w["dists"] / "Release").write_text(
            (w["dists"] / "Release").read_text().replace("Suite: stable", "Suite: stale")),
        r"InRelease does not hold the text of its Release"),
    "repomd.xml changed after signing": (
        lambda w, old, other, keys: append(w["out"] / "rpm/repodata/repomd.xml"),
        r"repomd.xml.asc does not verify .*by sqv"),
    "repomd.xml unsigned": (
        lambda w, old, other, keys: (w["out"] / "rpm/repodata/repomd.xml.asc").unlink(),
        r"rpm/repodata/repomd.xml is unsigned: no repomd.xml.asc"),
    "a .deb changed in the folder": (
        lambda w, old, other, keys: append(w["out"] / "deb/pool/main/r/randblocks" / DEB),
        rf"deb/pool/main/r/randblocks/{DEB} is not the release's {DEB}"),
    "a pacman package changed in the folder": (
        lambda w, old, other, keys: append(w["out"] / "arch/x86_64" / PKG),
        rf"{PKG}.sig does not verify .*by sqv"),
    "an RPM left unsigned": (
        lambda w, old, other, keys: shutil.copy(w["dist"] / RPM, w["out"] / "rpm"),
        rf"{RPM} has no signature"),
    "an RPM changed in the folder": (
        lambda w, old, other, keys: append(w["out"] / "rpm" / RPM),
        rf"rpm does not find {RPM}'s signature good"),
    "a keyring package that lintian refuses": (
        lambda w, old, other, keys: unlinted_keyring(w),
        r"lintian fails \S+/randblocks-archive-keyring_2026.01.01_all.deb$"),
    "an RPM that rpmlint refuses": (
        lambda w, old, other, keys: unlinted(w, old, keys["old"]),
        r"check: rpmlint fails the signed RPMs: .*no-url-tag"),
    "a signed RPM other than the release's": (
        lambda w, old, other, keys: shutil.copy(w["other"] / RPM, w["dist"]),
        rf"{RPM}, its signature taken off, is not the release's {RPM}"),
    "a .deb of the release missing from the folder": (
        lambda w, old, other, keys: (w["out"] / "deb/pool/main/r/randblocks" / DEB).unlink(),
        rf"the repository lacks {DEB}"),
    "Valid-Until 6 days away": (
        lambda w, old, other, keys: signrelease(old, w["dists"], release_file(time.time() + 6 * 86400)),
        r"deb/dists/stable/Release's Valid-Until, .* UTC, is within 7 days: "
        r"`release/repository sign \S+` renews it"),
}


def checked(out, dist):
    return subprocess.run([TOP / "release/repository", "check", out, dist], capture_output=True, text=True)


def test_a_folder_signed_as_the_repository_is_passes_each_signature_told(signed):
    done = checked(signed["out"], signed["dist"])
    assert done.returncode == 0, done.stdout + done.stderr
    for line in ("deb/dists/stable/InRelease: 1 signature, SHA512, verified by sqv",
                 f"rpm/{RPM}: 1 signature, SHA512, verified by rpm, the release's bytes but the signature",
                 f"arch/x86_64/{PKG}: the release's bytes", "arch/x86_64/randblocks.files.sig: 1 signature"):
        assert line in done.stdout


@pytest.mark.parametrize("fault", FAULTS)
def test_each_fault_planted_is_told_on_the_last_line(signed, fault, tmp_path):
    plant, said = FAULTS[fault]
    where = {name: tmp_path / name for name in ("out", "dist", "other")}
    for name, folder in where.items():
        shutil.copytree(signed[name], folder, symlinks=True)
    where["dists"] = where["out"] / "deb/dists/stable"
    plant(where, signed["work"] / "old", signed["work"] / "other", signed["keys"])
    done = checked(where["out"], where["dist"])
    last = done.stderr.splitlines()[-1]
    assert done.returncode != 0 and re.search(said.format(**signed["keys"]), last), done.stdout + done.stderr
