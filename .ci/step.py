#!/usr/bin/python3 -B
# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# step.py STEP AFTER...: one step of CI (a function of .ci/steps.py), once every step AFTER passed, as
# .ci/steps.mk and .ci/ci.py start it: its log in build/ci/logs/STEP.log, whose last line names where
# it failed, and its outcome, wall and processor seconds in build/ci/status/STEP.
import os
import re
import resource
import subprocess
import sys
import time
from pathlib import Path

sys.path[0] = str(Path(__file__).resolve().parents[1])
from release import commands  # noqa: E402
from release.commands import TOP  # noqa: E402

CI = TOP / "build/ci"


def status(step):
    path = CI / "status" / step
    return path.read_text().split() if path.exists() else ["missing"]


def begun():
    return int(os.environ["RANDBLOCKS_CI_START"])


def say(text):
    print(f"[{int(time.time()) - begun():4d} s] {text}", flush=True)


# Its processor seconds are those of its process's children: its builds' compilers among them.
def runstep(step, after):
    for folder in ("logs", "status"):
        (CI / folder).mkdir(parents=True, exist_ok=True)
    for before in after:
        # A step beside make's job slots that this run began, as its fresh log says, may still run.
        log = CI / "logs" / f"{before}.log"
        while log.exists() and log.stat().st_mtime >= begun() and status(before) == ["missing"]:
            time.sleep(2)
        if status(before)[0] != "ok":
            (CI / "status" / step).write_text(f"skipped - after {before}\n")
            return say(f"skipped {step}, as {before} did not pass")
    say(f"started {step}")
    started, log = time.time(), CI / "logs" / f"{step}.log"
    with log.open("w") as out:
        failed = subprocess.run([sys.executable, "-B", "-u", TOP / ".ci/steps.py", step], cwd=TOP, close_fds=False,
                                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT).returncode
    # The first script that said where it failed is the innermost; the scripts around it said theirs after.
    inner = re.search(r"^[^ :]+: failed at ([^ ]+:[0-9]+: .*)$", log.read_text(errors="replace"), re.M)
    if failed and inner:
        with log.open("a") as out:
            print(f"run: step {step} failed at {inner[1]}", file=out)
    used, wall = resource.getrusage(resource.RUSAGE_CHILDREN), round(time.time() - started)
    outcome = "failed" if failed else "ok"
    (CI / "status" / step).write_text(f"{outcome} {wall} {round(used.ru_utime + used.ru_stime)}\n")
    say(f"{outcome:<7} {step}, {wall} s")



if __name__ == "__main__":
    os.environ.setdefault("RANDBLOCKS_CI_START", str(int(time.time())))
    commands.main(lambda: runstep(sys.argv[1], sys.argv[2:]), "run")
