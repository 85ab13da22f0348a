# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""What the kinds list of a record, and what a build's kinds file says each packs."""
from types import SimpleNamespace

import pytest

from release.commands import Refused
from release.kinds import artifacts, components

FACTS = SimpleNamespace(version="1.0.0", release="1")


def row(name, released, debian="amd64", line=1):
    return SimpleNamespace(name=name, processor="x86_64", debian=debian, released=released, line=line)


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
