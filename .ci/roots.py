# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# CI's steps in fresh Debian roots, made by one way here (bootstrap, mounted), the docs' lines run in them:
#
# freshroots: the README's Run and Test lines as a newcomer meets them: in fresh Debian 12 and 13 roots that
# hold only cmake, g++, make, git and googletest (its source, no built library), run by an ordinary user
# with a clean environment; and in a 32-bit Debian 12 root on this 64-bit kernel, as a container or a
# Raspberry Pi OS on a 64-bit kernel has it, where the kernel names another processor than the compiler
# builds for. Then, in the two 64-bit roots, with googletest taken out again, the Run line must still pass
# and the Test line must fail saying what to install.
#
# rebuilder-root and rebuilder: a release made again on a rebuilder's machine, as docs/releases.md's
# "Rebuilding a release" tells one to: a fresh Debian 12 root with the packages of that section's first
# code block, its install line, and nothing else (made early, as it needs no release), where an ordinary
# user runs its second, the rebuild's lines, in a folder that holds the release; the rebuilt SHA256SUMS
# must be the release's. Both are read from the page itself, so that what is run is what it says.
# RANDBLOCKS_REBUILDER_LEAVES_OUT=PACKAGE leaves that package out of the install line, to see the rebuild
# fail without it. What a real Debian 12 machine has and a bare root lacks is set up here, not in the
# docs: /etc/mtab, a root that is a mount point (pacman asks for both), and this machine's certificate
# authorities for npm, which may reach the registry through a proxy that signs with one of its own.
import contextlib
import ctypes
import os
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

from release import markdown, project
from release.commands import TOP, require, run

MIRROR = "http://deb.debian.org/debian"
# Each named for its suite, and with -i386 for that architecture rather than this machine's: debootstrap's
# arguments, the suite last.
FRESH = {"bookworm": ["bookworm"], "trixie": ["trixie"], "bookworm-i386": ["--arch=i386", "bookworm"]}
WORK = TOP / "build/ci/rebuilder"
# freshroots' roots, kept for repo-apt to try the APT repository in (it removes them), as making three
# more would cost as much again.
KEPT = TOP / "build/ci/freshroots"
ROOT = WORK / "root"
SECTION = "### Rebuilding a release"
CACHE = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache")
CLONE_NEWNS = 0x00020000


# What said, before the line that says what failed.
def holds(ok, said, message):
    __tracebackhide__ = True
    if not ok:
        print(said.rstrip("\n"))
    require(ok, message)


# The roots, {folder: debootstrap's arguments}, made at once, as each mostly waits for the mirror.
def bootstrap(roots):
    __tracebackhide__ = True
    require(shutil.which("debootstrap"), "debootstrap, which makes roots, is missing (Debian: apt install debootstrap)")
    making = [subprocess.Popen(["debootstrap", "--variant=minbase", *args, root, MIRROR], stderr=subprocess.STDOUT,
                               stdout=open(f"{root}.log", "w")) for root, args in roots.items()]
    failed = [each.wait() for each in making]
    holds(not any(failed), "".join(Path(f"{root}.log").read_text() for root in roots), "debootstrap failed")


def unmount(root):
    for at in (root / "dev", root / "proc", root):
        if subprocess.run(["mountpoint", "-q", at]).returncode == 0:
            run("umount", "-l", at)


# Its /proc and /dev, and itself where it must be a mount point; then unmounted, or removed.
@contextlib.contextmanager
def mounted(root, *itself, then=unmount):
    try:
        for args in (itself, ["-t", "proc", "proc", root / "proc"], ["--bind", "/dev", root / "dev"]):
            if args:
                run("mount", *args)
        yield
    finally:
        then(root)


# A /srv of this process's own: a tmpfs over it in a mount namespace of its own (Python 3.11 has no
# os.unshare), so that the repository's client steps, which run at once, each serve their folder there.
def private_srv():
    libc = ctypes.CDLL(None, use_errno=True)
    require(libc.unshare(CLONE_NEWNS) == 0, f"no mount namespace of this step's own: {os.strerror(ctypes.get_errno())}")
    run("mount", "--make-rprivate", "/")
    run("mount", "-t", "tmpfs", "randblocks", "/srv")


# The working tree, as a clone has it, in folder.
def clone(folder):
    files = run("git", "-C", TOP, "ls-files", "-z", "--cached", "--others", "--exclude-standard")
    for path in filter(None, files.split("\0")):
        if (TOP / path).exists():
            (folder / path).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(TOP / path, folder / path, follow_symlinks=False)
    return folder


# As the newcomer, with the umask of a Debian desktop user and nothing in the environment but the basics.
def asnewcomer(root, name, line):
    return subprocess.run(["chroot", "--userspec=newcomer:newcomer", root, "env", "-i", "HOME=/home/newcomer",
                           "LANG=C.UTF-8", "PATH=/usr/local/bin:/usr/bin:/bin", "bash", "-c",
                           f"umask 002 && cd ~/{name} && {line}"], capture_output=True, text=True)


# The Run line's output, in a fresh copy of the tree, which must end with the program's whole listing.
def runs(root, name, line, what):
    __tracebackhide__ = True
    clone(root / "home/newcomer" / name)
    run("chroot", root, "chown", "-R", "newcomer:newcomer", f"/home/newcomer/{name}")
    done = asnewcomer(root, name, line)
    holds(done.returncode == 0, done.stderr, f"{what}: the Run line failed")
    tail = "".join(done.stdout.splitlines(True)[-25:])
    listed = subprocess.run([TOP / ".ci/islisting"], input=tail, text=True).returncode == 0
    holds(listed, done.stdout, f"{what}: the Run line did not end with the listing")
    return done


def newcomer(root, name, runline, testline):
    out = runs(root, "randblocks", runline, name).stdout
    lines = out.splitlines()[-25:]
    print(f"Run line: {lines[0][:60]}...\n   ...    {lines[-1]}")
    # What the build says of its toolchain and the tests' summary, shown as they are: a line
    # missing from either is told by its absence, not a failure.
    links = re.search(r"format=.*", out)
    print(f"what the toolchain links: {links[0] if links else ''}")
    tested = asnewcomer(root, "randblocks", testline)
    holds(tested.returncode == 0, tested.stdout + tested.stderr, f"{name}: the Test line failed")
    print("Test line:", *re.findall(r".*tests passed.*", tested.stdout + tested.stderr))


def withoutgoogletest(root, name, runline, testline):
    name = f"{name}, no googletest"
    run("chroot", root, "dpkg", "--purge", "googletest")
    require("GoogleTest was not found" in runs(root, "without", runline, name).stderr,
            f"{name}: configure gave no warning")
    print("no googletest, Run line: 25 lines, and configure warned")
    tested = asnewcomer(root, "without", testline)
    said = tested.stdout + tested.stderr
    holds(tested.returncode != 0, said, f"{name}: the Test line passed")
    holds("GoogleTest was not found" in said, said, f"{name}: the Test line does not say why")
    print("no googletest, Test line fails with:")
    error = re.search(r"^CMake Error at.*?(?=^ *$)", said, re.M | re.S)
    print(re.sub("(?m)^", "  ", error[0]) if error else "")


def freshroots():
    runline, testline = ("\n".join(markdown.codeblock(TOP / "README.md", f"## {heading}", 1))
                         for heading in ("Run", "Test"))
    require(runline and testline, "freshroots: README lacks its lines")
    removeall(KEPT)
    work, passed = Path(tempfile.mkdtemp(dir="/var/tmp", prefix="freshroots.")), False
    try:
        bootstrap({work / name: ["--include=cmake,g++,make,git,googletest", *args] for name, args in FRESH.items()})
        for name in FRESH:
            root = work / name
            print(f"\n--- {name}: {run('chroot', root, 'cat', '/etc/debian_version').strip()}")
            with mounted(root):
                run("chroot", root, "useradd", "--create-home", "--user-group", "newcomer")
                newcomer(root, name, runline, testline)
                # What googletest's absence does is the same on either processor.
                if not name.endswith("-i386"):
                    withoutgoogletest(root, name, runline, testline)
        passed = True
    finally:
        if passed:
            KEPT.parent.mkdir(parents=True, exist_ok=True)
            work.rename(KEPT)
        else:
            removeall(work)


# Roots in folder, each unmounted first, as rm must never reach the machine's /dev through one.
def removeall(folder):
    for root in folder.glob("*/") if folder.is_dir() else []:
        unmount(root)
    run("rm", "-rf", "--one-file-system", folder)


def block(at):
    return markdown.joined(markdown.codeblock(TOP / "docs/releases.md", SECTION, at))


def remove(root):
    unmount(root)
    run("rm", "-rf", "--one-file-system", root.parent)


def rebuilder_root():
    install = " ".join(" ".join(block(1)).split())
    require(install.startswith("apt-get install --no-install-recommends "),
            f"rebuilder: docs/releases.md's first block under {SECTION} is not its install line")
    leftout = os.environ.get("RANDBLOCKS_REBUILDER_LEAVES_OUT")
    if leftout:
        require(leftout in install.split(), f"rebuilder: the install line has no {leftout} to leave out")
        install = " ".join(word for word in install.split() if word != leftout)
    remove(ROOT)
    WORK.mkdir(parents=True)
    bootstrap({ROOT: ["bookworm"]})
    with mounted(ROOT, "--bind", ROOT, ROOT):
        (ROOT / "etc/mtab").unlink(missing_ok=True)
        (ROOT / "etc/mtab").symlink_to("../proc/self/mounts")
        # The line is a person's, who answers apt's question.
        (ROOT / "etc/apt/apt.conf.d/90rebuilder").write_text('APT::Get::Assume-Yes "true";\n')
        print(f"# {install}", flush=True)
        with open(WORK / "install.log", "w") as log:
            done = subprocess.run(["chroot", ROOT, "env", "-i", "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                   "DEBIAN_FRONTEND=noninteractive", "bash", "-c",
                                   f"apt-get update -q >/dev/null && {install}"], stdout=log, stderr=subprocess.STDOUT)
        said = (WORK / "install.log").read_text()
        holds(done.returncode == 0, said, "rebuilder: the install line failed")
        inroot = len(run("chroot", ROOT, "dpkg-query", "-W").splitlines())
        installed = len(re.findall(r"^Setting up ", said, re.M))
        print(f"{inroot} packages in the root, {installed} of them installed by the line")
        # And what apt said they take: how many, the archives fetched, the disk.
        print(*re.findall(r"^(?:[0-9]+ upgraded, |Need to get |After this operation, ).*$", said, re.M), sep="\n")
        shutil.copy("/etc/ssl/certs/ca-certificates.crt", ROOT / "etc/ssl/this-machine.pem")
        run("chroot", ROOT, "useradd", "--create-home", "--user-group", "rebuilder")


def rebuilder():
    dist, version, home = TOP / "build/dist", project.fact("version"), ROOT / "home/rebuilder"
    require(home.is_dir(), f"rebuilder: no root in {ROOT} (the rebuilder-root step makes it)")
    with mounted(ROOT, "--bind", ROOT, ROOT, then=remove):
        lines = [line.replace("<version>", version) for line in block(2)]
        require(lines[0].startswith(f"tar -xzf randblocks-{version}.tar.gz"),
                f"rebuilder: docs/releases.md's second block under {SECTION} does not unpack the release")
        # zig's first build of a target's C and C++ libraries takes minutes, which CI cannot spare on
        # every run; the root's zig is given a copy of this machine's cache of them, which CI's own builds
        # filled. zig's cache serves only a zig at the path that filled it, so the rebuilder's cache folder
        # (XDG_CACHE_HOME, where targets/zig/fetch puts zig) is at the path of this machine's. The release
        # must come out the same bytes all the same, as the comparison below holds it. (Its folders above,
        # such as root's home, are opened to the rebuilder for that, in this root alone.)
        inroot = ROOT / CACHE.relative_to("/")
        (inroot / "randblocks").mkdir(parents=True, exist_ok=True)
        if (CACHE / "randblocks/zig-cache").is_dir():
            run("cp", "-a", CACHE / "randblocks/zig-cache", inroot / "randblocks/zig-cache")
        run("chroot", ROOT, "chown", "-R", "rebuilder:rebuilder", CACHE)
        for above in list(CACHE.parents)[:-1]:
            (ROOT / above.relative_to("/")).chmod((ROOT / above.relative_to("/")).stat().st_mode | 0o001)
        shutil.copytree(dist, home / "release", copy_function=shutil.copy)
        run("chroot", ROOT, "chown", "-R", "rebuilder:rebuilder", "/home/rebuilder/release")
        print("\n".join(f"$ {line}" for line in lines), flush=True)
        # Entered as a machine of its own is, not by chroot: the kernel gives no user namespace to a
        # chrooted process, and the Arch package is made in a /tmp of its own through one
        # (release/privatetmp). So the root becomes the root of a mount namespace of its own
        # (pivot_root), and the old one is let go before the rebuilder's lines run.
        entered = subprocess.run([
            "unshare", "--mount", "--propagation", "private", "sh", "-c",
            'mount --rbind "$1" "$1" && cd "$1" && pivot_root . mnt && umount -l /mnt && cd / && shift && exec "$@"',
            "sh", ROOT, "setpriv", "--reuid=rebuilder", "--regid=rebuilder", "--init-groups", "env", "-i",
            "HOME=/home/rebuilder", f"XDG_CACHE_HOME={CACHE}", "LANG=C.UTF-8", "PATH=/usr/local/bin:/usr/bin:/bin",
            "NODE_EXTRA_CA_CERTS=/etc/ssl/this-machine.pem", "bash", "-e", "-c", "cd ~/release && " + "\n".join(lines)])
        require(entered.returncode == 0, "rebuilder: the documented lines failed")
        # The docs' own comparison passed; this one does not rest on what they say.
        rebuilt = home / "release/rebuilt/SHA256SUMS"
        same = rebuilt.read_bytes() == (dist / "SHA256SUMS").read_bytes()
        if not same:
            subprocess.run(["diff", rebuilt, dist / "SHA256SUMS"])
        require(same, "rebuilder: the rebuilt SHA256SUMS (<) is not the release's (>)")
    print("rebuilt in a fresh Debian 12 root by the documented packages and lines alone: SHA256SUMS the same")
