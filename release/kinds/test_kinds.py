# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""The members of each kind as the paths they are installed at, and the key ID the signature's
check names, held to what the tools themselves say."""
import subprocess

import pytest

from release.commands import Refused
from release.kinds import KINDS, differ
from release.kinds.signature import key_id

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
def test_members_are_named_as_installed_without_folders(tmp_path, kind, name, pack):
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
