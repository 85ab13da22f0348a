# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# release/tested runs no suite twice for one program, and knows a changed program or suite.
import shutil
import subprocess
import uuid
from pathlib import Path

import pytest

from release.commands import TOP
from release.test_make import standing_in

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


# Each change: a file's new text, None to remove it, or a Path for a link to it.
@pytest.mark.parametrize("changes, passed", [
    ({}, True),
    ({"tests/notes.txt": "changed"}, True),
    ({"tests/sub/link": Path("../run")}, True),
    # A Windows build's program is randblocks.exe.
    ({"randblocks": None, "randblocks.exe": "program"}, True),
    ({"randblocks.exe": "changed"}, False),
    ({"randblocks": "changed"}, False),
    ({"tests/sub/tests.cmake": "changed"}, False),
    ({"tests/sub/b.dll": "changed"}, False),
    ({"tests/sub/listing_test": "changed"}, False),
    ({"tests/run": "changed"}, False),
])
def test_a_suite_runs_again_only_for_a_changed_program_or_suite(build, changes, passed):
    for change, text in changes.items():
        if text is None:
            (build / change).unlink()
        elif isinstance(text, Path):
            (build / change).symlink_to(text)
        else:
            (build / change).write_text(text)
    done = subprocess.run([TOP / "release/tested", build.name], capture_output=True, text=True)
    # A changed one runs ctest, which finds no preset of that name here.
    assert (done.returncode == 0, (build / "tested").exists()) == (passed, passed)
    assert ("has passed this suite already" in done.stdout) == passed


@pytest.mark.parametrize("args, says", [
    (["{name}"], "tested: {build} holds no program: build it first\n"),
    ([], "usage: tested PRESET\n"),
    (["{name}", "{name}"], "usage: tested PRESET\n"),
])
def test_refuses_a_build_without_a_program_or_a_preset(build, args, says):
    (build / "randblocks").unlink()
    done = subprocess.run([TOP / "release/tested", *(a.format(name=build.name) for a in args)],
                          capture_output=True, text=True)
    assert (done.returncode, done.stderr) == (2, says.format(build=build))


# Its suite run by a ctest that writes a file of the suite, as gtest's discovery does, and exits with status.
@pytest.mark.parametrize("status", [0, 3])
def test_a_suite_that_passed_is_stamped_as_its_run_left_it_and_one_that_failed_not_at_all(build, tmp_path, status):
    (build / "randblocks").write_text("changed")
    done = subprocess.run([TOP / "release/tested", build.name], capture_output=True, text=True, env=standing_in(
        tmp_path, ctest=f'echo "$*" >"{build}/tests/found.cmake"\nexit {status}\n'))
    assert (build / "tests/found.cmake").read_text() == f"--preset {build.name}\n"
    if status:
        line = next(n for n, text in enumerate((TOP / "release/tested").open(), 1) if 'run("ctest"' in text)
        assert (done.returncode, done.stderr.splitlines()[-1], (build / "tested").exists()) == (
            1, f"tested: failed at release/tested:{line}: ctest --preset {build.name}: status 3", False)
    else:
        stamped = (build / "tested").read_text()
        subprocess.run(["bash", "-c", SHELL_STAMP, "stamp", build], check=True)
        assert (done.returncode, stamped) == (0, (build / "tested").read_text())
