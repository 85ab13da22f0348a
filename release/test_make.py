# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# What the kinds make of a build's stage, read back by the tools a user has, and what release/make refuses.
import os
import shutil
import subprocess
from pathlib import Path
from types import SimpleNamespace

import pytest

from release.commands import TOP, Refused
from release.kinds import KINDS, Artifact

EPOCH = 1767225600


@pytest.fixture
def release(tmp_path):
    build = tmp_path / "build"
    for path, mode in [("common/bin/randblocks", 0o700), ("readme/README.md", 0o600), ("notices/LICENSE.musl", 0o644)]:
        (build / "stage" / path).parent.mkdir(parents=True, exist_ok=True)
        (build / "stage" / path).write_text(path)
        (build / "stage" / path).chmod(mode)
    (build / "kinds").write_text("tar.gz common readme notices\n")
    (tmp_path / "out").mkdir()
    (tmp_path / "work").mkdir()
    return SimpleNamespace(top=TOP, out=tmp_path / "out", work=tmp_path / "work", epoch=EPOCH, key="",
                           version="1.0.0", builds={"t": build}, artifacts=[])


# Each archive's listing: mode, time and name a member.
LISTED = {
    "tar.gz": (["tar", "--utc", "-tvzf"], lambda fields: (fields[0], f"{fields[3]} {fields[4]}", fields[5])),
    "zip": (["zipinfo", "-T"], lambda fields: (fields[0], fields[6], fields[7])),
}


@pytest.mark.parametrize("kind, folder, when", [("tar.gz", [("drwxr-xr-x", "")], "2026-01-01 00:00"),
                                                ("zip", [], "20260101.000000")])
def test_an_archive_holds_its_files_in_one_folder_at_the_release_time(release, monkeypatch, kind, folder, when):
    monkeypatch.setenv("TZ", "JST-9")
    name = f"randblocks-1.0.0-t.{kind}"
    (release.builds["t"] / "kinds").write_text(f"{kind} common readme notices\n")
    KINDS[kind].make(release, name, "t")
    lister, fields = LISTED[kind]
    listed = subprocess.run([*lister, release.out / name], capture_output=True, text=True, check=True).stdout
    members = [fields(line.split()) for line in listed.splitlines() if line[0] in "-d"]
    assert members == [(mode, when, f"randblocks-1.0.0-t/{file}") for mode, file in [
        *folder, ("-rw-r--r--", "LICENSE.musl"), ("-rw-r--r--", "README.md"), ("-rwxr-xr-x", "randblocks")]]


def test_two_files_of_one_name_stop_the_archive(release):
    (release.builds["t"] / "stage/notices/README.md").write_text("another")
    with pytest.raises(Refused, match="randblocks-1.0.0-t.tar.gz: two files named README.md"):
        KINDS["tar.gz"].make(release, "randblocks-1.0.0-t.tar.gz", "t")


def test_the_sums_are_of_exactly_the_files_the_record_names(release, capsys):
    release.artifacts = [Artifact(name, "tar.gz", "t") for name in ("randblocks_a.deb", "randblocks-b.tar.gz")]
    for artifact in release.artifacts:
        (release.out / artifact.name).write_text(artifact.name)
    KINDS["signature"].make(release, "SHA256SUMS", None)
    summed = (release.out / "SHA256SUMS").read_text().splitlines()
    assert [line.split("  ")[1] for line in summed] == ["randblocks_a.deb", "randblocks-b.tar.gz"]
    subprocess.run(["sha256sum", "--check", "--strict", "--quiet", "SHA256SUMS"], cwd=release.out, check=True)
    assert "release: unsigned" in capsys.readouterr().err
    (release.out / "randblocks-stray.zip").write_text("")
    with pytest.raises(Refused) as refusal:
        KINDS["signature"].make(release, "SHA256SUMS", None)
    assert str(refusal.value).endswith(
        "< randblocks-stray.zip\nrelease: the files made (<) are not those the record names (>)")


def test_a_key_that_cannot_be_read_stops_the_release_before_anything_is_built(tmp_path):
    done = subprocess.run([TOP / "release/make", "--untested", tmp_path / "out"], capture_output=True, text=True,
                          env={**os.environ, "RANDBLOCKS_SIGNING_KEY": str(tmp_path / "none.key")})
    assert (done.returncode, done.stderr) == (
        2, f"release: RANDBLOCKS_SIGNING_KEY names {tmp_path / 'none.key'}, which cannot be read\n")
    assert not any((tmp_path / "out").iterdir())


# A PATH on which every tool is found where it was, but those named.
def without(folder, *tools):
    folder.mkdir()
    for place in filter(os.path.isdir, os.environ["PATH"].split(os.pathsep)):
        for tool in Path(place).iterdir():
            if tool.name not in tools and not os.path.lexists(folder / tool.name):
                (folder / tool.name).symlink_to(tool)
    return str(folder)


# The environment with a stand-in for each tool named, first on PATH: a shell script's lines.
def standing_in(folder, **scripts):
    folder.mkdir(exist_ok=True)
    for tool, script in scripts.items():
        (folder / tool).write_text(f"#!/bin/sh\n{script}")
        (folder / tool).chmod(0o755)
    return {**os.environ, "PATH": f"{folder}{os.pathsep}{os.environ['PATH']}"}


# Given a key, which asks for minisign; without cmake too, so that a release that went on would stop at its
# first build, not build every target.
@pytest.mark.parametrize("script, gone, said", [
    ("release/make", ["rpmbuild", "cmake"], "release: rpmbuild missing (Debian: apt install rpm)"),
    ("release/make", ["minisign", "cmake"], "release: minisign missing (Debian: apt install minisign)"),
    ("releasecheck/checkrelease", ["minisign"], "checkrelease: minisign missing (Debian: apt install minisign)"),
])
def test_a_missing_tool_is_named_with_its_package_before_any_work(tmp_path, script, gone, said):
    (tmp_path / "key").write_text("")
    (tmp_path / "out").mkdir()
    arguments = ["--untested", tmp_path / "out"] if script == "release/make" else [tmp_path / "out", tmp_path / "key"]
    done = subprocess.run([TOP / script, *arguments], capture_output=True, text=True,
                          env={**os.environ, "PATH": without(tmp_path / "bin", *gone),
                               "RANDBLOCKS_SIGNING_KEY": str(tmp_path / "key")})
    assert (done.returncode, done.stdout + done.stderr) == (2, said + "\n")
    assert not any((tmp_path / "out").iterdir())


# Builds a program and stages the one given.
CMAKE = """case "$*" in
  *"--target stage"*) mkdir -p "$2/stage/common/bin" && echo {staged} >"$2/stage/common/bin/randblocks" ;;
  --build*) mkdir -p "$2" && echo tested >"$2/randblocks" ;;
esac
"""


# A tree of its own with one row, whose cmake is the one above, and whose suite passes.
@pytest.mark.parametrize("staged, said", [
    ("tested", "release: x86_64-macos: built and tested, "),
    ("another", "release: x86_64-macos: the staged program is not the one its tests ran\n"),
])
def test_a_release_packs_only_the_program_its_tests_ran(tmp_path, staged, said):
    top = tmp_path / "top"
    shutil.copytree(TOP / "release", top / "release", ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copy(TOP / "CMakeLists.txt", top)
    (top / "targets").mkdir()
    (top / "targets/targets.txt").write_text("".join(line for line in (TOP / "targets/targets.txt").open()
                                                     if line.startswith(("#", "x86_64-macos "))))
    done = subprocess.run([top / "release/make", tmp_path / "out"], capture_output=True, text=True,
                          env={**standing_in(tmp_path / "bin", ctest="", cmake=CMAKE.format(staged=staged)),
                               "SOURCE_DATE_EPOCH": str(EPOCH), "RANDBLOCKS_SIGNING_KEY": "",
                               "RANDBLOCKS_ZIG": str(tmp_path / "bin/zig")})  # named, so not fetched
    # Where it goes on, its fake build has no source tarball to give.
    assert done.returncode == 1 and (done.stderr.endswith(said) if staged == "another" else said in done.stderr)
