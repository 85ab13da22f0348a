# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# release/tested runs no suite twice for one program, and knows a changed program or suite.
import shutil
import subprocess
import uuid

import pytest

from release.commands import TOP

# The stamp as the shell wrote it, and CI's folders may still hold: read another way than tested's own.
SHELL_STAMP = r"""cd "$1" && find tests -type f \( -perm -u+x -o -name '*.dll' -o -name '*.cmake' \) -print0 |
  LC_ALL=C sort -z | xargs -0r sha256sum | sha256sum | cut -d' ' -f1 >suite
printf '%s program\n%s suite\n' "$(sha256sum <randblocks | cut -d' ' -f1)" "$(cat suite)" >tested && rm suite"""


@pytest.fixture
def build():
    folder = TOP / "build" / f"test-tested-{uuid.uuid4().hex}"
    (folder / "tests/sub").mkdir(parents=True)
    (folder / "randblocks").write_text("program")
    for name, mode in [("run", 0o700), ("sub/listing_test", 0o755), ("sub/tests.cmake", 0o644),
                       ("sub/b.dll", 0o644), ("notes.txt", 0o644)]:
        (folder / "tests" / name).write_text(name)
        (folder / "tests" / name).chmod(mode)
    subprocess.run(["bash", "-c", SHELL_STAMP, "stamp", folder], check=True)
    yield folder
    shutil.rmtree(folder)


@pytest.mark.parametrize("change, passed", [
    (None, True),
    ("tests/notes.txt", True),
    ("randblocks", False),
    ("tests/sub/tests.cmake", False),
    ("tests/sub/b.dll", False),
    ("tests/sub/listing_test", False),
    ("tests/run", False),
])
def test_a_suite_runs_again_only_for_a_changed_program_or_suite(build, change, passed):
    if change:
        (build / change).write_text("changed")
    done = subprocess.run([TOP / "release/tested", build.name], capture_output=True, text=True)
    # A changed one runs ctest, which finds no preset of that name here.
    assert (done.returncode == 0, (build / "tested").exists()) == (passed, passed)
    assert ("has passed this suite already" in done.stdout) == passed


def test_refuses_a_build_without_a_program(build):
    (build / "randblocks").unlink()
    done = subprocess.run([TOP / "release/tested", build.name], capture_output=True, text=True)
    assert (done.returncode, done.stderr) == (2, f"tested: {build} holds no program: build it first\n")
