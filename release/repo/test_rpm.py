# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The rpm-md part of the repository, made by its module from small packages built here: what
# it keeps of the previous folder, that a rerun elsewhere writes the same bytes, what verifies it, and
# what the check of its packages refuses.
import gzip
import re
import shutil
import subprocess
from types import SimpleNamespace

import pytest

from release.repo import key, rpm

URL = "https://packages.example.org/randblocks/"
SPEC = """Name: randblocks
Version: %{version}
Release: 1
Summary: Random table, for the repository's tests
License: MIT
URL: https://randblocks.example.org/
Group: Applications/Text
Packager: The randblocks authors <randblocks@example.org>
BuildArch: noarch
%description
A package that only the repository's tests install.
%install
mkdir -p %{buildroot}%{_docdir}/randblocks
echo %{version} > %{buildroot}%{_docdir}/randblocks/VERSION
%files
%doc %{_docdir}/randblocks/VERSION
%changelog
* Thu Jan 01 2026 The randblocks authors <randblocks@example.org> - %{version}-1
- Made by the tests.
"""


# A release folder of version, as release/repository reads one: its source tarball and an RPM.
def release(folder, version):
    dist = folder / f"dist-{version}"
    dist.mkdir()
    (dist / f"randblocks-{version}.tar.gz").touch()
    (dist / f"randblocks-{version}-1.src.rpm").touch()
    (folder / "randblocks.spec").write_text(SPEC)
    subprocess.run(["rpmbuild", "-bb", "--quiet", "--define", f"_topdir {folder}/top", "--define", f"version {version}",
                    "--define", f"_rpmdir {dist}", "--define", "_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm",
                    folder / "randblocks.spec"], check=True, capture_output=True, env={"PATH": "/usr/bin:/bin",
                                                                                      "HOME": str(folder)})
    return dist


EPOCH = 1767225600


# This module's index, as release/repository runs it with each key file, and the keyring it writes beside.
def index(tmp_path, dist, previous, out, name="old"):
    with key.keys(tmp_path / f"{name}.key") as keys:
        out.mkdir()
        keys.public(out / "randblocks-archive-keyring.asc", armor=True)
        version = dist.name.removeprefix("dist-")
        rpm.index(SimpleNamespace(dist=dist, previous=previous, out=out, keys=keys, epoch=EPOCH, url=URL,
                                  version=version, release="1"))
        rpm.sign(SimpleNamespace(out=out, keys=keys, now=EPOCH + 86400))
    return out


def tree(folder):
    return {path.relative_to(folder): path.read_bytes() for path in sorted(folder.rglob("*")) if path.is_file()}


@pytest.fixture(scope="module")
def made(tmp_path_factory):
    tmp_path = tmp_path_factory.mktemp("rpm")
    # The old key older than the releases; the stranger's newer, which signs no earlier than it was made.
    key.make(tmp_path / "old.key", ago=400)
    key.make(tmp_path / "stranger.key")
    dists = {version: release(tmp_path, version) for version in ("9.9.7", "9.9.8", "9.9.9")}
    index(tmp_path, dists["9.9.7"], None, tmp_path / "first")
    index(tmp_path, dists["9.9.8"], tmp_path / "first", tmp_path / "second")
    index(tmp_path, dists["9.9.9"], tmp_path / "second", tmp_path / "third")
    return SimpleNamespace(tmp=tmp_path, dists=dists, third=tmp_path / "third")


# Two releases of randblocks, this and the one before; a client that read the previous repomd.xml
# still finds the files it names.
def test_the_folder_keeps_the_release_before_and_the_previous_metadata(made):
    assert sorted(p.name for p in (made.third / "rpm").glob("*.rpm")) == \
        ["randblocks-9.9.8-1.noarch.rpm", "randblocks-9.9.9-1.noarch.rpm"]
    for name in rpm.listed(made.tmp / "second/rpm"):
        assert (made.third / "rpm" / name).read_bytes() == (made.tmp / "second/rpm" / name).read_bytes()
    assert (made.third / "randblocks.repo").read_text() == (
        f"[randblocks]\nname=randblocks\nbaseurl={URL}rpm\nenabled=1\ngpgcheck=1\nrepo_gpgcheck=1\n"
        f"gpgkey={URL}randblocks-archive-keyring.asc\n")


# The same packages in another folder index to the same bytes, signatures too; the index carries the
# release's time alone, never the time a package was copied.
def test_a_rerun_from_another_folder_writes_the_same_bytes(made, tmp_path):
    shutil.copytree(made.dists["9.9.9"], tmp_path / "dist-9.9.9", copy_function=shutil.copyfile)
    shutil.copytree(made.tmp / "second", tmp_path / "previous")
    index(made.tmp, tmp_path / "dist-9.9.9", tmp_path / "previous", tmp_path / "again")
    assert tree(tmp_path / "again") == tree(made.third)
    primary = next((made.third / "rpm/repodata").glob("*-primary.xml.gz"))
    times = re.findall(rb'<time file="([0-9]+)" build="[0-9]+"/>', gzip.decompress(primary.read_bytes()))
    assert times == [str(EPOCH).encode()] * 2
    stamps = re.findall(r"<timestamp>([0-9]+)</timestamp>", (made.third / "rpm/repodata/repomd.xml").read_text())
    assert stamps == [str(EPOCH)] * 3


# rpm and sqv, apt's verifier, by the folder's keyring alone, find every package and the repomd.xml
# signed, with SHA-512: the packages at the release's time, the repomd.xml at the time sign was given.
def test_the_packages_and_repomd_verify_by_the_keyring(made, tmp_path):
    keyring = made.third / "randblocks-archive-keyring.asc"
    subprocess.run(["rpmkeys", "--dbpath", tmp_path, "--import", keyring], check=True)
    for package in (made.third / "rpm").glob("*.rpm"):
        said = subprocess.run(["rpmkeys", "--dbpath", tmp_path, "--checksig", "--verbose", package],
                              capture_output=True, text=True)
        assert said.returncode == 0 and "Header V4 EdDSA/SHA512 Signature, key ID" in said.stdout, said.stdout
        signature = subprocess.run(["rpm", "-qp", "--qf", "%{DSAHEADER:pgpsig}", package], capture_output=True,
                                   text=True, env={"TZ": "UTC", "PATH": "/usr/bin:/bin"}).stdout
        assert signature.startswith("EdDSA/SHA512, Thu Jan  1 00:00:00 2026, Key ID"), signature
    repomd = made.third / "rpm/repodata/repomd.xml"
    subprocess.run(["gpg", "--batch", "--homedir", tmp_path, "--dearmor", "--output", tmp_path / "keyring.pgp", keyring],
                   check=True)
    said = subprocess.run(["sqv", "--keyring", tmp_path / "keyring.pgp", f"{repomd}.asc", repomd],
                          capture_output=True, text=True)
    assert said.returncode == 0, said.stderr
    packets = subprocess.run(["gpg", "--list-packets", f"{repomd}.asc"], capture_output=True, text=True).stdout
    assert re.findall(r"created (\d+),", packets) == [str(EPOCH + 86400)]
    assert re.findall(r"digest algo (\d+),", packets) == ["10"]


# Once the old key is retired, the release kept from before is signed by the key that signs now.
def test_a_release_kept_past_its_retired_key_is_signed_again(made, tmp_path):
    index(made.tmp, made.dists["9.9.9"], made.tmp / "second", tmp_path / "new", name="stranger")
    subprocess.run(["rpmkeys", "--dbpath", tmp_path, "--import", tmp_path / "new/randblocks-archive-keyring.asc"],
                   check=True)
    for package in sorted((tmp_path / "new/rpm").glob("*.rpm")):
        said = subprocess.run(["rpmkeys", "--dbpath", tmp_path, "--checksig", package], capture_output=True, text=True)
        assert said.returncode == 0 and said.stdout.endswith("digests signatures OK\n"), said.stdout
