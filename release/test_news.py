# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# What the build (and checkrelease) refuses of NEWS.md and the manual page, and the changelog it makes of them.
import re
import shutil
import subprocess

import pytest

from release import project
from release.commands import TOP

VERSION = project.fact("version")
LONG = "  " + "x" * 77
# The newest release's heading, under which the width holds (changes not yet released come first).
NEWEST = re.search(r"^## \S+ \([0-9-]+\)$", (TOP / "NEWS.md").read_text(), re.M)[0]


# cmake/news.cmake run on a copy of NEWS.md and the manual page, each changed once, old into new.
def news(tmp_path, version=VERSION, file="NEWS.md", old="", new=""):
    (tmp_path / "man").mkdir()
    for name in "NEWS.md", "man/randblocks.1":
        shutil.copy(TOP / name, tmp_path / name)
    text = (tmp_path / file).read_text()
    assert old in text
    (tmp_path / file).write_text(text.replace(old, new, 1))
    return subprocess.run(["cmake", f"-DPROJECT_SOURCE_DIR={tmp_path}", f"-DPROJECT_BINARY_DIR={tmp_path}",
                           "-DPROJECT_NAME=randblocks", f"-DPROJECT_VERSION={version}",
                           "-DRANDBLOCKS_MAINTAINER=M <m@randblocks.org>", "-P", TOP / "cmake/news.cmake"],
                          capture_output=True, text=True)


@pytest.mark.parametrize("change, said", [
    ({"version": "9.9.9"}, f'NEWS.md\'s newest release is "{VERSION}", not this project\'s version 9.9.9'),
    ({"file": "man/randblocks.1", "old": f'"randblocks {VERSION}"', "new": '"randblocks 9.9.9"'},
     'man/randblocks.1 is titled .TH RANDBLOCKS 1 [-0-9]+ "randblocks 9.9.9"'),
    ({"old": f"## {VERSION} (", "new": f"## {VERSION} on ("}, 'a release\'s heading is "## VERSION \\(YYYY-MM-DD\\)"'),
    ({"old": f"## {VERSION} (", "new": "## 9.9.9 ("}, 'NEWS.md\'s newest release is "9.9.9"'),
    ({"old": f"{NEWEST}\n\n- ", "new": f"{NEWEST}\n\n- x\n{LONG}\n- "},
     'under a release, a line is at most 78 columns wide, not " x{77}"'),
])
def test_news_and_the_manual_page_must_say_the_version(tmp_path, change, said):
    done = news(tmp_path, **change)
    assert done.returncode != 0 and re.search(said, " ".join(done.stderr.split())), done.stderr


# What lies above the first heading is no release's: the changelog starts at the first heading, whatever width.
@pytest.mark.parametrize("old, new", [("", ""), ("\n## ", f"\nNot yet released:\n\n- x\n{LONG}\n\n## ")])
def test_the_changelog_starts_at_the_newest_release(tmp_path, old, new):
    done = news(tmp_path, old=old, new=new)
    assert done.returncode == 0, done.stderr
    changelog = (tmp_path / "changelog").read_text().splitlines()
    assert changelog[0] == f"randblocks ({VERSION}) unstable; urgency=medium"
    assert all(len(line) <= 80 for line in changelog if not line.startswith(" -- "))
    assert "x" * 77 not in "".join(changelog)
