# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The RPM changelog that news.cmake makes from NEWS.md, as rpm reads it in a package built with it, is the
# one the release's check expects of NEWS.md: every release's entry, dated, named and versioned.
import subprocess

import pytest

from release.commands import TOP
from release.kinds.packages import rpm_changelog

MAINTAINER = "A Maintainer <a@example.org>"
SPEC = "Name: randblocks\nVersion: {version}\nRelease: 3\nSummary: t\nLicense: MIT\n%description\nt\n%files\n%changelog\n"


@pytest.mark.parametrize("version, day, news, entries", [
    ("2.0.0", "2028-02-29", "Not yet released:\n\n- Unreleased.\n\n## 2.0.0 (2028-02-29)\n\n- Leap day; 100% of it, in `%{_bindir}`,\n"
     "  on two lines.\n- Second.\n\n## 1.1.0 (2027-01-04)\n\n- Monday.\n\n## 1.0.0 (2026-12-21)\n\n- First.\n",
     ["* Tue Feb 29 2028 A Maintainer <a@example.org> - 2.0.0-3\n- Leap day; 100% of it, in `%{_bindir}`,\n  on two lines.\n- Second.\n",
      "* Mon Jan 04 2027 A Maintainer <a@example.org> - 1.1.0-1\n- Monday.\n",
      "* Mon Dec 21 2026 A Maintainer <a@example.org> - 1.0.0-1\n- First.\n"]),
    ("1.0.0", "2026-03-01", "## 1.0.0 (2026-03-01)\n\n- Only.\n",
     ["* Sun Mar 01 2026 A Maintainer <a@example.org> - 1.0.0-3\n- Only.\n"]),
])
def test_rpm_reads_every_release_of_news_as_the_check_expects(tmp_path, version, day, news, entries):
    (tmp_path / "man").mkdir()
    (tmp_path / "man/randblocks.1").write_text(f'.TH RANDBLOCKS 1 {day} "randblocks {version}" "User Commands"\n')
    (tmp_path / "NEWS.md").write_text(news)
    subprocess.run(["cmake", f"-DPROJECT_SOURCE_DIR={tmp_path}", f"-DPROJECT_BINARY_DIR={tmp_path}",
                    "-DPROJECT_NAME=randblocks", f"-DPROJECT_VERSION={version}", f"-DRANDBLOCKS_MAINTAINER={MAINTAINER}",
                    "-DRANDBLOCKS_PACKAGE_RELEASE=3", "-P", TOP / "cmake/news.cmake"], check=True)
    spec = tmp_path / "randblocks.spec"
    spec.write_text(SPEC.format(version=version) + (tmp_path / "rpm-changelog").read_text())
    built = subprocess.run(["rpmbuild", "-bb", "--define", f"_topdir {tmp_path}/top", spec], check=True,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    assert "warning" not in built.stdout
    package = next((tmp_path / "top/RPMS").rglob("*.rpm"))
    read = subprocess.run(["rpm", "-qp", "--changelog", package], check=True, stdout=subprocess.PIPE, text=True)
    assert read.stdout == "".join(entry + "\n" for entry in entries)
    assert read.stdout == rpm_changelog(news, MAINTAINER, "3")
