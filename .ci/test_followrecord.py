# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The checks that hold the docs, the presets and the PKGBUILD to the record, each run as CI runs it, in a
# copy of this tree with one fault made in it.
import re
import subprocess

import pytest

import roots

WINDOWS = "| `x86_64-windows` | 64-bit Windows on x86-64 |"
ARM64 = "arm64-windows        Windows  arm64        zig       aarch64-windows-gnu      PE32+   little  static   no             -         -"
# A kind of archive that no script names, made up: the docs' table takes its targets all the same.
# (Each change but the docs' appends, or hangs on code, so that a real change of the docs' prose
# or the rules does not break it.)
KIND = [
    ("release/kinds/archives.py", None, '\n\nclass TarExample(TarGz):\n    name = "tar.example"\n'),
    ("release/kinds/__init__.py", "archives.Zip(),", "archives.Zip(), archives.TarExample(),"),
]
EXAMPLE = KIND + [
    ("targets/targets.txt", ARM64, ARM64[:-1] + "tar.example"),
    ("docs/releases.md", WINDOWS, "| `arm64-windows` | | |\n" + WINDOWS),
    ("docs/releases.md", "registered by its name in `KINDS`:", "registered by its name in `KINDS`: `tar.example`,"),
    ("release/stage/installrules.cmake", None, 'list(APPEND randblocks_kinds "tar.example common readme notices")\n'),
    # Its row of what it holds, the zip's, whatever that holds.
    ("docs/releases.md", re.compile(r"^\| `zip` \|(.*)$", re.M), r"| `tar.example` |\1\n\g<0>"),
]
# A file every artifact holds, added to the install rules' common component.
NOTES = ("release/stage/installrules.cmake", None, "install(FILES NOTES.md DESTINATION ${docdir} COMPONENT common)\n")


@pytest.fixture
def tree(tmp_path):
    return roots.clone(tmp_path)


@pytest.mark.parametrize("changes, command, status, said", [
    ([], ".ci/tables", 0, "docs/releases.md's Kinds of release file: deb pacman rpm sbom signature source"),
    ([("docs/releases.md", WINDOWS, "")], ".ci/tables", 1,
     "docs/releases.md's table of prebuilt programs lacks x86_64-windows, which the record has"),
    ([("README.md", "(or `arm64`, `i386`)", "(or `arm64`, `armhf`, `i386`)")], ".ci/tables", 1,
     "README.md's Packages row for Debian names armhf, which the record has not"),
    ([("release/packages/pacman/PKGBUILD", "arch=(x86_64 aarch64)", "arch=(x86_64)")], ".ci/tables", 1,
     "release/packages/pacman/PKGBUILD's arch lacks aarch64, which the record has"),
    ([("release/packages/pacman/PKGBUILD", "pkgrel=1", "pkgrel=2")], ".ci/tables", 1,
     "release/packages/pacman/PKGBUILD lacks pkgrel=1, as the build states it"),
    ([("release/packages/pacman/PKGBUILD", "url='https://", "url='http://")], ".ci/tables", 1,
     "release/packages/pacman/PKGBUILD lacks url='https://randblocks.example.org/', as the build states it"),
    ([("docs/platforms.md", "| `s390x-linux` |", "| s390x-linux |")], ".ci/tables", 1,
     "docs/platforms.md's table of targets lacks s390x-linux, which the record has"),
    (KIND, ".ci/tables", 1, "docs/releases.md's Kinds of release file lacks tar.example, which release/kinds has"),
    (EXAMPLE, ".ci/tables", 0, "docs/releases.md's table of prebuilt programs: aarch64-linux-musl arm64-macos"
     " arm64-windows i686-linux-musl"),
    ([NOTES], ".ci/tables", 1, "docs/releases.md's files of tar.gz lacks NOTES.md, which its install rules has"),
    ([NOTES, ("docs/releases.md", "| `pacman` | `/usr/bin/randblocks`, ", "| `pacman` | `/usr/bin/randblocks`, "
              "`/usr/share/doc/randblocks/NOTES.md`, ")], ".ci/tables", 1,
     "docs/releases.md's files of deb lacks /usr/share/doc/randblocks/NOTES.md, which its install rules has"),
    ([("docs/releases.md", "| `rpm` | `/usr/bin", "| `rpms` | `/usr/bin")], ".ci/tables", 1,
     "docs/releases.md's table of what each kind holds lacks rpm, which the record has"),
    ([("targets/targets.txt", ARM64, ARM64[:-2])], ".ci/tables", 2,
     "the row arm64-windows lacks its column released"),
    ([("targets/targets.txt", ARM64, ARM64[:-1] + "tar.example")], ".ci/tables", 2,
     "arm64-windows: no such kind of release file: tar.example"),
    ([], "release/needs --check", 0, "docs/releases.md's packages for a rebuild: clang-14 cmake"),
    ([("docs/releases.md", "--no-install-recommends googletest ", "--no-install-recommends googletest foo ")],
     "release/needs --check", 1,
     "docs/releases.md's packages for a tested release, besides a rebuild's name foo, which release/needs does not"),
    ([("docs/releases.md", "--no-install-recommends googletest ", "--no-install-recommends ")],
     "release/needs --check", 1,
     "docs/releases.md's packages for a tested release, besides a rebuild's lack googletest, which release/needs names"),
    ([("docs/releases.md", "apt-get install --no-install-recommends googletest",
       "sudo -E apt -o Debug::X=1 install --no-install-recommends googletest")], "release/needs --check", 0,
     "docs/releases.md's packages for a tested release, besides a rebuild's: googletest locales-all"),
    ([("docs/releases.md", "apt-get install --no-install-recommends googletest", "apt-get install googletest")],
     "release/needs --check", 1, "has apt-get install googletest locales-all qemu-user-static wine wine64,"
     " which installs recommended packages too"),
    # An install command of its own, at the start of the section, which rewrapping leaves.
    ([("docs/releases.md", re.compile(r"^(### Rebuilding a release\n(?:.*\n)*?```\n)", re.M),
       r"\1apt-get install -y foo\n")], "release/needs --check", 1,
     "docs/releases.md's packages for a rebuild name foo, which release/needs does not"),
    ([("docs/releases.md", "\ntar -xzf", "\napt-get install -y --no-install-recommends zip; tar -xzf")],
     "release/needs --check", 1, "docs/releases.md's Rebuilding a release has 4 install commands, not 3:"),
    ([("targets/targets.txt", "  zig       aarch64-windows", "  tcc       aarch64-windows")], "release/needs ci", 2,
     "needs: no packages known for compiler tcc"),
    ([], "targets/presets/generate --check", 0, "targets/presets/targets.json names every target"),
    ([("targets/targets.txt", ARM64, "")], "targets/presets/generate --check", 1,
     '-    { "name": "arm64-windows", "inherits": "target" }'),
])
def test_check_says_what_the_fault_is(tree, changes, command, status, said):
    for path, old, new in changes:
        text = (tree / path).read_text()
        pattern = old if isinstance(old, re.Pattern) else re.compile(r"\Z" if old is None else re.escape(old))
        assert pattern.search(text), f"{path} has no {getattr(old, 'pattern', old)!r} to change"
        (tree / path).write_text(pattern.sub(new if pattern is old else lambda _: new, text, count=1))
    done = subprocess.run(command.split(), cwd=tree, capture_output=True, text=True)
    assert (done.returncode, said in done.stdout + done.stderr) == (status, True), done.stdout + done.stderr
