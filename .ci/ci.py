#!/usr/bin/python3 -B
# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# CI, as it runs on a fresh clone (.ci/run starts it; docs/development.md says what each step proves).
#
#   ci.py                      every step
#   ci.py STEP...              those steps and the steps they come after
#   ci.py --list               the steps, each with the steps it comes after
#
# make orders the steps (.ci/steps.mk). packages runs first, alone; the two steps that mostly wait for
# Debian's mirror while they make a root, and wine, whose server outlives it, run beside make's job
# slots; the benchmark runs last, alone, as beside busy builds its wall times would measure them. Each
# step runs by .ci/step.py.
import os
import re
import subprocess
import sys
import time
from pathlib import Path

sys.path[:0] = [str(Path(__file__).resolve().parents[1]), str(Path(__file__).resolve().parent)]
import steps  # noqa: E402
from step import begun, status  # noqa: E402
from release import commands, record  # noqa: E402
from release.commands import TOP, Refused, run  # noqa: E402

CI = TOP / "build/ci"
BESIDE = ["freshroots", "rebuilder-root", "wine"]
NOMAKE = {name: None for name in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "CMAKE_BUILD_PARALLEL_LEVEL")}


# Told the record's rows: zig's first, with the older macOS, whose first builds make zig's libraries
# for their targets, the longest steps of all; then mingw-w64's, which clang-tidy waits for.
def make(*args, **kwargs):
    rows = record.rows()
    first = sorted(rows, key=lambda row: {"zig": 0, "llvm": 0, "mingw": 1}.get(row.compiler, 2))
    return run("make", "--no-print-directory", "-f", TOP / ".ci/steps.mk", f"TARGETS={' '.join(r.name for r in first)}",
               f"UNDERWINE={' '.join(r.name for r in rows if r.runs == 'wine')}",
               f"RELEASED={' '.join(r.name for r in rows if record.words(r.released))}", *args, cwd=TOP, **kwargs)


# Each step that goals take, in make's order, with the steps it comes after.
def graph(*goals):
    listed = make("-s", "-B", "-j1", "RUN=echo", *goals, env=NOMAKE)
    return {line.split()[0]: line.split()[1:] for line in listed.splitlines()}


def main(args):
    everything = graph()
    for step in args:
        if step not in everything:
            raise Refused(f"run: no step {step} (.ci/run --list names them)", 2)
    for step in everything:
        if not steps.find(step):
            raise Refused(f"run: no function {step.replace('-', '_')} in .ci/steps.py for the step {step}", 2)
    chosen = graph(*args) if args else everything
    # Only the steps that run now start afresh; the others' logs stay.
    for step in chosen:
        (CI / "logs" / f"{step}.log").unlink(missing_ok=True)
        (CI / "status" / step).unlink(missing_ok=True)
    os.environ["RANDBLOCKS_CI_START"] = str(int(time.time()))
    # Wine's prefix and server are this run's own, as another run may be beside it.
    os.environ["WINEPREFIX"] = str(CI / "wine")
    # Every script's python3 is the one CI runs under, Debian's, with the modules the packages step installs.
    (CI / "bin").mkdir(parents=True, exist_ok=True)
    if not (CI / "bin/python3").is_symlink():
        (CI / "bin/python3").symlink_to(sys.executable)
    os.environ["PATH"] = f"{CI / 'bin'}{os.pathsep}{os.environ['PATH']}"
    for name in NOMAKE:
        os.environ.pop(name, None)
    (CI / "logs").mkdir(parents=True, exist_ok=True)
    for step in set(BESIDE) & chosen.keys():
        (CI / "logs" / f"{step}.log").touch()
    # One slot a core this process may run on, as nproc counts them: taskset -c 0,1 is two cores.
    cores = len(os.sched_getaffinity(0))
    print(f"{len(chosen)} steps, {cores} at a time; each step's log is in build/ci/logs", flush=True)
    one = {step: [sys.executable, "-B", TOP / ".ci/step.py", step, *after] for step, after in chosen.items()}
    if "packages" in chosen:
        run(*one["packages"], stdout=None, stderr=None)
    beside = [subprocess.Popen(one[step], stdin=subprocess.DEVNULL) for step in BESIDE if step in chosen]
    inmake = [step for step in chosen if step not in ["packages", "bench", *BESIDE]]
    try:
        if inmake:
            make(f"-j{cores}", *(f"--old-file={s}" for s in ["packages", *BESIDE]), *inmake,
                 stdout=None, stderr=None)
    except commands.Failed:
        print("run: make failed", flush=True)
    for process in beside:
        process.wait()
    if "bench" in chosen:
        run(*one["bench"], stdout=None, stderr=None)
    if "wine" in chosen:
        subprocess.run(["wineserver", "--kill"], stderr=subprocess.DEVNULL)
    report(chosen)


# The README Test line's summary as ctest printed it, the end of each failed step's log, and the table.
def report(chosen):
    testline = CI / "logs/testline.log"
    summary = testline.exists() and re.search(r"^.*tests passed, (.|\n)*?^Total Test time.*$", testline.read_text(),
                                              re.M)
    if summary:
        print(f"\n=== README Test line: ctest says\n{summary[0]}")
    for step in (step for step in chosen if status(step)[0] == "failed"):
        print(f"\n=== {step} failed; the end of build/ci/logs/{step}.log:")
        print(*(CI / "logs" / f"{step}.log").read_text(errors="replace").splitlines()[-40:], sep="\n")
    print(f"\n{'step':<20} {'status':<8} {'wall, s':>8} {'cpu, s':>8}")
    cpu = 0
    for step in chosen:
        outcome, wall, used = (status(step) + ["-", "-"])[:3]
        cpu += int(used) if used.isdigit() else 0
        print(f"{step:<20} {outcome:<8} {wall:>8} {used if used.isdigit() else '-':>8}")
    failed = any(status(step)[0] != "ok" for step in chosen)
    print(f"{'all':<20} {'failed' if failed else 'ok':<8} {int(time.time()) - begun():>8} {cpu:>8}")
    sys.exit(int(failed))


def body():
    if sys.argv[1:2] == ["--list"]:
        for step, after in graph().items():
            print(f"{step:<20} {'after ' + ' '.join(after) if after else ''}".rstrip())
    else:
        main(sys.argv[1:])


if __name__ == "__main__":
    commands.main(body, "run")
