# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# release/privatetmp gives its command an empty /tmp of its own and a user other than root, or says why it cannot.
import os
import subprocess
import tempfile

import pytest

from release.commands import TOP
from release.test_make import without

PRIVATETMP = TOP / "release/privatetmp"
# Root is needed to run it both as root and as another user, and to take the kernel's rights away.
able = pytest.mark.skipif(os.getuid() != 0 or subprocess.run(["unshare", "--user", "true"]).returncode != 0,
                          reason="needs root, and user namespaces")


@pytest.mark.parametrize("gone, arguments, status, said", [
    ([], [], 2, "usage: privatetmp COMMAND [ARG...]"),
    (["unshare"], ["true"], 127, "privatetmp: unshare missing (Debian: apt install util-linux)"),
    (["setpriv"], ["true"], 127, "privatetmp: setpriv missing (Debian: apt install util-linux)"),
    (["mount"], ["true"], 127, "privatetmp: mount missing (Debian: apt install mount)"),
])
def test_refuses_without_a_command_or_a_tool(tmp_path, gone, arguments, status, said):
    done = subprocess.run([PRIVATETMP, *arguments], capture_output=True, text=True,
                          env={**os.environ, "PATH": without(tmp_path / "bin", *gone)})
    assert (done.returncode, done.stderr) == (status, said + "\n")


@able
@pytest.mark.parametrize("caller, uid", [
    ([], 65534),
    (["setpriv", "--reuid=1234", "--regid=1234", "--clear-groups"], 1234),
])
def test_the_command_runs_in_a_tmp_of_its_own_as_nobody_for_root_else_as_its_caller(caller, uid):
    # What lies in /tmp outside, such as this file, it does not see; what it makes there stays inside.
    with tempfile.NamedTemporaryFile(dir="/tmp"):
        done = subprocess.run([*caller, PRIVATETMP, "sh", "-c", 'ls -A /tmp; pwd; echo "$TMPDIR"; id -u; mktemp'
                               ' && exit 7'], capture_output=True, text=True)
    *said, left = done.stdout.splitlines()
    assert (done.returncode, said, left.startswith("/tmp/")) == (7, ["/tmp", "/tmp", str(uid)], True), done.stdout
    assert not os.path.lexists(left)


@able
@pytest.mark.parametrize("within, said", [
    (["setpriv", "--inh-caps=-sys_admin", "--bounding-set=-sys_admin"],
     "the kernel refuses root a mount namespace with its own /tmp (unshare: unshare failed: Operation not permitted):"
     " run it where root holds CAP_SYS_ADMIN"),
    # One user namespace more may be made below the first: the caller's own, where it is nobody.
    (["unshare", "--user", "--map-root-user", "sh", "-c",
      'echo 1 >/proc/sys/user/max_user_namespaces && exec unshare --user "$@"', "limited"],
     "the kernel refuses nobody the user namespaces that a /tmp of its own takes (unshare: unshare failed:"
     " No space left on device): it always does inside a chroot"),
])
def test_the_kernels_refusal_is_told_apart_from_the_commands_own_failure(within, said):
    done = subprocess.run([*within, PRIVATETMP, "true"], capture_output=True, text=True)
    assert (done.returncode, done.stderr.startswith(f"privatetmp: {said}")) == (2, True), done.stderr
