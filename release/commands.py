# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# Running tools, and stopping with a reason, for the release's scripts: main() turns a failure
# into the script's last line, naming the line of this tree that ran the tool, so that no failure
# is lost or told without its place.
import os
import shlex
import subprocess
import sys
import traceback
from pathlib import Path

TOP = Path(__file__).resolve().parents[1]


class Failed(Exception):
    def __init__(self, args, status, stderr, stdout=""):
        self.command, self.status, self.stderr, self.stdout = args, status, stderr, stdout
        super().__init__(f"{shlex.join(map(str, args))}: status {status}")


# A check that did not hold: said with the line that checked it.
class Unmet(Exception):
    pass


def require(holds, message):
    if not holds:
        raise Unmet(message)


# Refused with message unless holds.
def insist(holds, message, status=1):
    if not holds:
        raise Refused(message, status)


# A check's or a script's own refusal: its message is the whole story.
class Refused(Exception):
    def __init__(self, message, status=1):
        self.status = status
        super().__init__(message)


# Runs args, returns its standard output (as bytes where input is bytes), raises Failed unless it
# exits 0. env adds to this process's environment; a value of None removes one.
def run(*args, cwd=None, env=None, input=None, stdin=None, stdout=subprocess.PIPE, stderr=subprocess.PIPE):
    environment = {k: v for k, v in {**os.environ, **env}.items() if v is not None} if env else None
    # The descriptors this script inherited go on, as from the shell: make's jobserver among them.
    done = subprocess.run([str(a) for a in args], cwd=cwd, env=environment, input=input, stdin=stdin, close_fds=False,
                          stdout=stdout, stderr=stderr, text=isinstance(input, str) or input is None)
    if done.returncode != 0:
        raise Failed(args, done.returncode, done.stderr if isinstance(done.stderr, str) else "",
                     done.stdout if isinstance(done.stdout, str) else "")
    return "" if done.stdout is None else done.stdout


# The innermost frame of this tree's own code that the error passed through, as PATH:LINE; a
# helper that hides itself as pytest's do (__tracebackhide__) names its caller's line, and so does
# this file for the failures it raises on its caller's behalf, but not for its own faults.
def where(error):
    frames = [(Path(frame.f_code.co_filename).resolve(), line) for frame, line in traceback.walk_tb(error.__traceback__)
              if not frame.f_locals.get("__tracebackhide__")]
    behalf = isinstance(error, (Failed, Unmet))
    mine = [(path, line) for path, line in frames
            if path.is_relative_to(TOP) and not (behalf and path == Path(__file__).resolve())]
    path, line = (mine or frames)[-1]
    return f"{path.relative_to(TOP) if path.is_relative_to(TOP) else path}:{line}"


def main(body, name=None, out=sys.stderr):
    name = name or Path(sys.argv[0]).name
    try:
        body()
    except Refused as refusal:
        print(refusal, file=out, flush=True)
        sys.exit(refusal.status)
    except Unmet as unmet:
        print(f"{name}: failed at {where(unmet)}: {unmet}", file=sys.stderr, flush=True)
        sys.exit(1)
    except Failed as failure:
        if failure.stderr:
            sys.stderr.write(failure.stderr if failure.stderr.endswith("\n") else failure.stderr + "\n")
        # One line, as its reader takes the log's lines.
        print(f"{name}: failed at {where(failure)}: " + str(failure).replace("\n", " "), file=sys.stderr, flush=True)
        sys.exit(1)
    except BrokenPipeError:  # what read its output went away, as head does: no fault of its own
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        sys.exit(141)
    except Exception as error:  # a fault of the script itself: said the same way
        traceback.print_exc()
        print(f"{name}: failed at {where(error)}: {type(error).__name__}: {error}", file=sys.stderr, flush=True)
        sys.exit(1)
