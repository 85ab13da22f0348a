# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# A release signed with the key whose public half the tree carries is a maintainer's: refused at once,
# before any build, while it would state an unreleased version or a placeholder maintainer.
import os
import pty
import re
import select
import shutil
import signal
import subprocess
from pathlib import Path
from types import SimpleNamespace

import pytest

from release.commands import TOP
from release.kinds import KINDS, Artifact, signature

MAINTAINER = '"The randblocks authors <randblocks@example.org>"'
HOMEPAGE = '"https://randblocks.example.org/"'
UNRELEASED = "Not yet released:\n\n- A change.\n\n## "


# Keys made here: one with no password (-W), one with the password "secret", and another -W one.
@pytest.fixture(scope="module")
def keys(tmp_path_factory):
    folder = tmp_path_factory.mktemp("keys")
    for name, password in [("plain", None), ("locked", "secret\nsecret\n"), ("other", None)]:
        subprocess.run(["minisign", "-G", *(["-W"] if password is None else []), "-p", folder / f"{name}.pub",
                        "-s", folder / f"{name}.key"], input=password or "", text=True, check=True,
                       capture_output=True)
    return folder


# A copy of this tree (none of its build), with randblocks.pub the public half of pub, its NEWS.md
# and packaging facts changed as each case says: NEWS.md's changes since the newest release are the
# case's, whatever this tree's are.
def tree(tmp_path, keys, pub, unreleased=False, maintainer=MAINTAINER, homepage=HOMEPAGE):
    copy = tmp_path / "tree"
    shutil.copytree(TOP, copy, ignore=lambda folder, names: ["build", ".git"] if Path(folder) == TOP else [])
    if pub:
        shutil.copy(keys / f"{pub}.pub", copy / "randblocks.pub")
    intro, released = (copy / "NEWS.md").read_text().split("\n## ", 1)
    intro = intro.split("\n- ", 1)[0].rstrip("\n")
    (copy / "NEWS.md").write_text(f"{intro}\n\n{UNRELEASED if unreleased else '## '}{released}")
    packaging = (copy / "release/stage/packaging.cmake").read_text()
    assert MAINTAINER in packaging and HOMEPAGE in packaging
    (copy / "release/stage/packaging.cmake").write_text(packaging.replace(MAINTAINER, maintainer)
                                                        .replace(HOMEPAGE, homepage))
    return copy


# release/make of the copy, signing with key; a zig cache that is empty and an npm that fails, so that a
# release that passes the check stops where it would fetch zig, before its first build.
def make(copy, keys, key, tmp_path, stdin=""):
    bin = tmp_path / "bin"
    bin.mkdir(exist_ok=True)
    (bin / "npm").write_text("#!/bin/sh\nexit 1\n")
    (bin / "npm").chmod(0o755)
    env = {**os.environ, "RANDBLOCKS_SIGNING_KEY": str(keys / f"{key}.key"), "SOURCE_DATE_EPOCH": "1767225600",
           "XDG_CACHE_HOME": str(tmp_path / "cache"), "PATH": f"{bin}:{os.environ['PATH']}"}
    env.pop("RANDBLOCKS_ZIG", None)
    done = subprocess.run([copy / "release/make", "--untested", tmp_path / "out"], input=stdin, env=env,
                          capture_output=True, text=True)
    return done.returncode, done.stderr.splitlines()[-1]


FETCHING = r"make: failed at release/make:[0-9]+: \S+/targets/zig/fetch: status 1"
REAL = ('"Ann Maintainer <ann@randblocks.org>"', '"https://randblocks.org/"')


@pytest.mark.parametrize("pub, key, stdin, unreleased, facts, status, said", [
    # A maintainer's release, with what the tree holds today.
    ("plain", "plain", "", False, (MAINTAINER, HOMEPAGE), 2,
     "release: a maintainer's release (its key is randblocks.pub's), refused: the maintainer The randblocks"
     " authors <randblocks@example.org> is a placeholder; the homepage https://randblocks.example.org/ is a"
     " placeholder"),
    ("plain", "plain", "", True, REAL, 2,
     "release: a maintainer's release (its key is randblocks.pub's), refused: NEWS.md lists changes under no"
     " release's heading"),
    ("plain", "plain", "", False, ('"Ann <ann@randblocks.org>"', '"http://localhost:8080/"'), 2,
     "release: a maintainer's release (its key is randblocks.pub's), refused: the homepage"
     " http://localhost:8080/ is a placeholder"),
    ("locked", "locked", "secret\n", True, (MAINTAINER, REAL[1]), 2,
     "release: a maintainer's release (its key is randblocks.pub's), refused: NEWS.md lists changes under no"
     " release's heading; the maintainer The randblocks authors <randblocks@example.org> is a placeholder"),
    # Released as it is: no randblocks.pub, or another key's; or a maintainer's with nothing to refuse.
    (None, "plain", "", True, (MAINTAINER, HOMEPAGE), 1, FETCHING),
    ("other", "locked", "secret\n", True, (MAINTAINER, HOMEPAGE), 1, FETCHING),
    ("plain", "plain", "", False, REAL, 1, FETCHING),
    # A password that does not open the key stops the release before anything else.
    ("locked", "locked", "wrong\n", False, REAL, 2,
     "release: minisign cannot open the secret key {keys}/locked.key: Wrong password for that key"),
])
def test_a_maintainers_release_is_refused_at_once_while_it_would_state_what_is_not_so(
        tmp_path, keys, pub, key, stdin, unreleased, facts, status, said):
    copy = tree(tmp_path, keys, pub, unreleased, *facts)
    got, last = make(copy, keys, key, tmp_path, stdin)
    want = said if said == FETCHING else re.escape(said.format(keys=keys))
    assert got == status and re.fullmatch(want, last), (got, last)
    assert not (copy / "build").exists()


# Asked from the terminal, the password is read there once, and opens the key.
def test_a_keys_password_is_asked_at_the_terminal(tmp_path, keys):
    copy = tree(tmp_path, keys, "locked")
    pid, terminal = pty.fork()
    if pid == 0:
        os.environ.update(RANDBLOCKS_SIGNING_KEY=str(keys / "locked.key"), SOURCE_DATE_EPOCH="1767225600")
        os.execv(copy / "release/make", [str(copy / "release/make"), "--untested", str(tmp_path / "out")])
    said = b""
    while b"password" not in said:
        # Not a measure of speed: a release that never asks would otherwise wait on the terminal forever.
        if not select.select([terminal], [], [], 120)[0]:
            os.kill(pid, signal.SIGKILL)
            pytest.fail(f"release/make did not ask for the password; it said: {said!r}")
        said += os.read(terminal, 1024)
    os.write(terminal, b"secret\n")
    while True:
        try:
            more = os.read(terminal, 1024)
        except OSError:  # the child is gone
            break
        if not more:
            break
        said += more
    status = os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1])
    lines = said.decode().replace("\r", "").splitlines()
    assert lines[0] == f"release: the password of {keys / 'locked.key'}: "
    assert (status, lines[-1]) == (2, "release: a maintainer's release (its key is randblocks.pub's), refused: the"
                                      " maintainer The randblocks authors <randblocks@example.org> is a placeholder;"
                                      " the homepage https://randblocks.example.org/ is a placeholder")


# The signature, made with a password key, verifies with its public half.
def test_sums_signed_with_a_password_key_verify(tmp_path, keys):
    out = tmp_path / "out"
    out.mkdir()
    (out / "randblocks-a.tar.gz").write_text("a")
    release = SimpleNamespace(out=out, key=keys / "locked.key", password="secret", version="9.9.9",
                              artifacts=[Artifact("randblocks-a.tar.gz", "tar.gz", "t")])
    KINDS["signature"].make(release, "SHA256SUMS", None)
    verified = subprocess.run(["minisign", "-Vm", out / "SHA256SUMS", "-p", keys / "locked.pub"], capture_output=True,
                              text=True)
    said = verified.stdout.splitlines()[-1]
    assert (verified.returncode, said) == (0, "Trusted comment: randblocks 9.9.9 SHA256SUMS")


@pytest.mark.parametrize("host, reserved", [
    ("example.org", True), ("randblocks.example.org", True), ("EXAMPLE.COM.", True), ("www.example.net", True),
    ("a.example", True), ("x.invalid", True), ("ci.test", True), ("localhost", True), ("ann.localhost", True),
    ("randblocks.org", False), ("notexample.org", False), ("example.org.uk", False), ("tests.org", False),
    ("invalid.org", False), ("", False),
])
def test_reserved_names_are_placeholders(host, reserved):
    assert signature.placeholder(host) == reserved
