# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# What the kinds list of a record and a build's kinds file, their members as the paths they are
# installed at, and the key ID the signature's check names, held to what the tools themselves say.
import subprocess
from types import SimpleNamespace

import pytest

from release import project
from release.commands import TOP, Refused
from release.kinds import KINDS, artifacts, components, differ
from release.kinds.signature import key_id
from release.test_make import standing_in

FACTS = SimpleNamespace(version="1.0.0", release="1")


def row(name, released, debian="amd64", line=1, processor="x86_64"):
    return SimpleNamespace(name=name, processor=processor, debian=debian, released=released, line=line)


def test_lists_the_source_then_each_row_then_what_joins_rows_each_file_once():
    listed = artifacts(FACTS, [row("x86_64-macos", "tar.gz universal"), row("none", "-"),
                               row("arm64-macos", "universal tar.gz"), row("x86_64-windows", "zip tar.gz")])
    assert [" ".join(a) for a in listed] == [
        "randblocks-1.0.0.tar.gz source source",
        "randblocks-1.0.0-x86_64-macos.tar.gz tar.gz x86_64-macos",
        "randblocks-1.0.0-x86_64-macos.cdx.json sbom x86_64-macos",
        "randblocks-1.0.0-arm64-macos.tar.gz tar.gz arm64-macos",
        "randblocks-1.0.0-arm64-macos.cdx.json sbom arm64-macos",
        "randblocks-1.0.0-x86_64-windows.zip zip x86_64-windows",
        "randblocks-1.0.0-x86_64-windows.cdx.json sbom x86_64-windows",
        "randblocks-1.0.0-x86_64-windows.tar.gz tar.gz x86_64-windows",
        "randblocks-1.0.0-universal-macos.tar.gz universal universal-macos",
        "randblocks-1.0.0-universal-macos.cdx.json sbom universal-macos",
    ]


def test_the_rpms_of_several_rows_name_one_source_rpm_made_after_every_row():
    listed = artifacts(FACTS, [row("a-linux", "rpm"), row("b-linux", "rpm tar.gz", "arm64", processor="aarch64")])
    assert [" ".join(a) for a in listed] == [
        "randblocks-1.0.0.tar.gz source source",
        "randblocks-1.0.0-1.x86_64.rpm rpm a-linux",
        "randblocks-1.0.0-1.aarch64.rpm rpm b-linux",
        "randblocks-1.0.0-b-linux.tar.gz tar.gz b-linux",
        "randblocks-1.0.0-b-linux.cdx.json sbom b-linux",
        "randblocks-1.0.0-1.src.rpm srpm source",
    ]


@pytest.mark.parametrize("rows, said", [
    ([row("a-linux", "deb"), row("b-linux", "deb")],
     "artifacts: two kinds of file are named randblocks_1.0.0_amd64.deb"),
    ([row("a-linux", "tar.gz"), row("b-linux", "snap", line=7)],
     "targets.txt:7: b-linux: no such kind of release file: snap"),
])
def test_refuses_a_record_that_names_a_file_twice_or_a_kind_unknown(rows, said):
    with pytest.raises(Refused, match=said) as refusal:
        artifacts(FACTS, rows)
    assert refusal.value.status == 2


@pytest.mark.parametrize("kind, status, out, err", [
    ("zip", 0, "common readme notices", ""),
    ("deb", 0, "common manual", ""),
    ("*", 0, "common readme notices manual", ""),
    ("rpm", 1, "", "packs nothing of kind rpm."),
])
def test_components_are_those_the_build_names_for_the_kind(tmp_path, kind, status, out, err):
    (tmp_path / "kinds").write_text("zip common readme notices\n\ndeb common manual\n")
    try:
        said, refused = " ".join(components(kind, tmp_path)), None
    except Refused as refusal:
        said, refused = "", refusal
    assert (refused.status if refused else 0, said) == (status, out)
    assert str(refused or "").endswith(err)


FILES = ["randblocks", "LICENSE.musl", "share/man/man1/randblocks.1.gz"]


def tree(root, folder):
    for path in FILES:
        (root / folder / path).parent.mkdir(parents=True, exist_ok=True)
        (root / folder / path).write_text(path)
    return root


@pytest.mark.parametrize("kind, name, pack", [
    ("tar.gz", "randblocks-1.0.0-x.tar.gz", ["tar", "-czf", "{file}", "{folder}"]),
    ("zip", "randblocks-1.0.0-x.zip", ["zip", "-q", "-r", "{file}", "{folder}"]),
    ("deb", "randblocks_1.0.0_amd64.deb", ["dpkg-deb", "-b", "{folder}", "{file}"]),
])
def test_members_are_named_as_installed_without_folders_and_unpack_as_they_are(tmp_path, kind, name, pack):
    folder = KINDS[kind].folder(name) or "package"
    tree(tmp_path, folder)
    if kind == "deb":
        (tmp_path / folder / "DEBIAN").mkdir()
        (tmp_path / folder / "DEBIAN/control").write_text(
            "Package: randblocks\nVersion: 1.0.0\nArchitecture: amd64\nMaintainer: m <m@example.org>\n"
            "Description: d\n")
    file = tmp_path / name
    subprocess.run([word.format(file=file, folder=folder) for word in pack], cwd=tmp_path, check=True,
                   stdout=subprocess.DEVNULL)
    assert KINDS[kind].installed(file) == sorted(FILES)
    KINDS[kind].unpack(file, tmp_path / "unpacked")
    assert (tmp_path / "unpacked" / (KINDS[kind].folder(name) or "") / FILES[2]).read_text() == FILES[2]


def test_key_id_is_the_one_minisign_names(tmp_path):
    subprocess.run(["minisign", "-G", "-W", "-p", tmp_path / "k.pub", "-s", tmp_path / "k.key"], check=True,
                   stdout=subprocess.DEVNULL)
    comment = (tmp_path / "k.pub").read_text().splitlines()[0]
    # minisign leaves out leading zeros, one key in sixteen; the check prints all sixteen digits.
    assert comment.startswith("untrusted comment: minisign public key ")
    assert int(comment.split()[-1], 16) == int(key_id(tmp_path / "k.pub"), 16)


def test_a_text_that_is_no_key_is_refused(tmp_path):
    (tmp_path / "k.pub").write_text("untrusted comment\nbm90IGEga2V5\n")
    with pytest.raises(Refused, match="not a minisign public key"):
        key_id(tmp_path / "k.pub")


def test_lists_that_differ_are_refused_with_diffs_lines():
    differ(["a", "b"], ["a", "b"], "same")
    with pytest.raises(Refused) as refusal:
        differ(["a", "b"], ["a", "c"], "they differ")
    assert str(refusal.value) == "2c2\n< b\n---\n> c\nthey differ"


# A signed release of stand-in files, checked where the tools named say yes to everything.
@pytest.mark.parametrize("yes, said", [
    ([], None),
    (["minisign"], "verification passes with a changed {first} and its sum"),
    (["sha256sum"], "verification passes with a changed {first}"),
    (["minisign", "sha256sum"], "verification passes with a changed SHA256SUMS"),
])
def test_the_signatures_check_fails_where_a_changed_release_would_verify(tmp_path, yes, said):
    dist = tmp_path / "dist"
    dist.mkdir()
    names = [a.name for a in artifacts(project.facts())]
    for name in names:
        (dist / name).write_text(name)
    (dist / "SHA256SUMS").write_text(subprocess.run(["sha256sum", *names], cwd=dist, capture_output=True,
                                                    text=True, check=True).stdout)
    subprocess.run(["minisign", "-G", "-W", "-p", tmp_path / "k.pub", "-s", tmp_path / "k.key"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["minisign", "-S", "-s", tmp_path / "k.key", "-m", dist / "SHA256SUMS"], check=True,
                   stdout=subprocess.DEVNULL)
    done = subprocess.run([TOP / "releasecheck/checkrelease", dist, tmp_path / "k.pub"], capture_output=True,
                          text=True, env=standing_in(tmp_path / "bin", **dict.fromkeys(yes, "")))
    if said:
        assert (done.returncode, done.stdout.splitlines()[-1]) == (1, said.format(first=names[0]))
    else:
        assert all(f"with a changed {change}: verification fails, as it must" in done.stdout for change in [
            "SHA256SUMS", f"{names[0]} and its sum", names[0]])
