# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# installedsize, run as CPack runs it on a package, gives it the Installed-Size that
# dpkg-gencontrol itself computes for the same tree, and leaves the rest of the package as it was.
import os
import subprocess

import pytest

from release.commands import TOP

CONTROL = "Source: t\nMaintainer: A <a@example.org>\n\nPackage: t\nArchitecture: all\nDescription: t\n t\n"
CHANGELOG = "t (1.0) unstable; urgency=medium\n\n  * t\n\n -- A <a@example.org>  Mon, 21 Dec 2026 12:00:00 +0000\n"


def run(*args, **keywords):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, text=True, **keywords).stdout


def made(tree, lines):
    for line in lines:
        what, path, value = line.split(" ", 2)
        (tree / path).parent.mkdir(parents=True, exist_ok=True)
        if what == "file":
            (tree / path).write_bytes(b"x" * int(value))
        elif what == "link":
            os.symlink(value, tree / path)
        elif what == "hardlink":
            os.link(tree / value, tree / path)
        else:
            (tree / path).mkdir()


@pytest.mark.parametrize("lines", [
    ["file usr/bin/t 1025", "file usr/share/doc/t/empty 0", "file usr/share/doc/t/one 1", "file usr/share/t/k 1024"],
    ["file usr/bin/t 5000", "hardlink usr/bin/u usr/bin/t", "hardlink usr/sbin/t usr/bin/t"],
    ["file usr/bin/t 10", "link usr/bin/u t", f"link usr/bin/long {'d/' * 700}t"],
    ["dir usr/share/empty -", "dir usr/lib/t/more -", "file usr/lib/t/x 3000"],
])
def test_the_package_gets_dpkg_gencontrols_size_of_its_tree(tmp_path, lines):
    tree, deb = tmp_path / "tree", tmp_path / "t.deb"
    made(tree, lines)
    (tmp_path / "debian").mkdir()
    (tmp_path / "debian/control").write_text(CONTROL)
    (tmp_path / "debian/changelog").write_text(CHANGELOG)
    control = run("dpkg-gencontrol", "-O", f"-P{tree}", cwd=tmp_path)
    want = next(line for line in control.splitlines() if line.startswith("Installed-Size: "))
    (tree / "DEBIAN").mkdir()
    (tree / "DEBIAN/control").write_text(control.replace(want, "Installed-Size: 1"))
    run("dpkg-deb", "--root-owner-group", "-Zgzip", "-b", tree, deb)
    data = run("dpkg-deb", "--contents", deb)
    run(TOP / "release/packages/installedsize", deb)
    assert run("dpkg-deb", "--field", deb, "Installed-Size") == want.removeprefix("Installed-Size: ") + "\n"
    assert run("dpkg-deb", "--field", deb) == control
    assert run("dpkg-deb", "--contents", deb) == data


def test_refuses_a_file_that_is_no_debian_package(tmp_path):
    (tmp_path / "t.deb").write_text("text\n")
    done = subprocess.run([TOP / "release/packages/installedsize", tmp_path / "t.deb"], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    assert done.returncode == 1
    assert done.stdout.splitlines()[-1].startswith(f"installedsize: {tmp_path / 't.deb'} is no ar archive")
