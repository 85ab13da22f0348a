# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The runner as a script meets it: the last line a failure leaves, and the descriptors a tool it
# runs is given.
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import pytest

from release.commands import TOP, run

HELPER = '''
def helper():
    __tracebackhide__ = True
    run("false", "helped")
'''


@pytest.mark.parametrize("body, says", [
    ('run("false")', "false: status 1"),
    # A helper that hides itself: its caller's line.
    ('helper()', "false helped: status 1"),
    ('require(1 + 1 == 3, "sums: one and one is not three")', "sums: one and one is not three"),
    # A fault of the script itself, not a tool's.
    ('{}["missing"]', "KeyError: 'missing'"),
    # One line, however many the command has.
    ('run("false", "a\\nb")', "false 'a b': status 1"),
])
def test_a_failure_ends_naming_the_line_that_failed(body, says):
    # In the tree, whose own lines a failure names.
    (TOP / "build").mkdir(exist_ok=True)
    with tempfile.TemporaryDirectory(dir=TOP / "build") as folder:
        said(Path(folder) / "script", body, says)


def said(script, body, says):
    text = f"from release.commands import main, require, run\n{HELPER}\ndef body():\n    {body}\nmain(body, 'script')\n"
    script.write_text(text)
    line = text.splitlines().index(f"    {body}") + 1
    done = subprocess.run([sys.executable, "-B", script], capture_output=True, text=True,
                          env={**os.environ, "PYTHONPATH": str(TOP)})
    assert done.returncode == 1
    assert done.stderr.splitlines()[-1] == f"script: failed at {script.relative_to(TOP)}:{line}: {says}"


def test_a_tool_keeps_the_descriptors_it_was_given():
    # As make's job slots reach a build through a step that runs it.
    reading, writing = os.pipe()
    os.set_inheritable(reading, True)
    try:
        run("test", "-e", f"/dev/fd/{reading}")
    finally:
        os.close(reading)
        os.close(writing)


def test_a_reader_that_goes_away_is_no_failure():
    # As head leaves a long listing: quiet, and the status a shell gives a pipe's writer.
    script = "from release.commands import main\nmain(lambda: [print(n) for n in range(100000)], 'script')\n"
    with subprocess.Popen([sys.executable, "-B", "-c", script], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          env={**os.environ, "PYTHONPATH": str(TOP)}) as writer:
        writer.stdout.readline()
        writer.stdout.close()
        assert (writer.wait(), writer.stderr.read()) == (141, b"")
