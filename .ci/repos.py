# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# CI's package repository, published as the maintainer publishes it (docs/repository.md) with keys
# made for the run: build/dist as the first folder, then the next release over it, each checked as its
# users' package managers will read it; what the client steps (repo-apt, repo-rpm, repo-pacman) serve:
#
#   build/ci/repository/keys/{old,new,other}.key   the repository's key, a rotation's, a stranger's
#   build/ci/repository/first/                     build/dist, indexed and signed by old.key
#   build/ci/repository/next/                      the next release indexed over first/, signed by old.key
#   build/ci/repository/next-dist/                 that release: a copy of the tree, its version raised
#
# index must make the same bytes again at another path, at another time, from folders read in another
# order; a key that the package managers would stop trusting too soon is refused as the maintainer
# meets it, and so is a folder left unsigned until its Release nearly lapsed.
import os
import re
import shutil
import subprocess
import tempfile
import time
from contextlib import contextmanager
from pathlib import Path

from release import project
from release.commands import TOP, require, run
from roots import clone

WORK = TOP / "build/ci/repository"
REPOSITORY = TOP / "release/repository"
URL = "file:///srv/randblocks/"
DAY = 86400
# What sign writes, at the time of signing; every other file is index's, a function of what it read.
SIGNED = {"Release", "InRelease", "Release.gpg", "repomd.xml.asc", "randblocks.db.sig", "randblocks.files.sig",
          "randblocks.db.tar.gz.sig", "randblocks.files.tar.gz.sig"}
# Keys that index must refuse: how gpg makes each, and the reason it must give.
UNFIT = {
    "a key expiring in 30 days": (["ed25519", "sign", "30d"], "it expires on .*, within 90 days"),
    "an RSA key of 2048 bits": (["rsa2048", "sign", "2y"], "it is neither Ed25519 nor RSA of 3072 bits or more"),
    "a key without an expiry date": (["ed25519", "sign", "never"], "it has no expiry date"),
}


def show(*args, **kwargs):
    __tracebackhide__ = True
    run(*args, stdout=None, stderr=None, **kwargs)


def using(key, epoch):
    return {"RANDBLOCKS_REPOSITORY_KEY": str(key), "RANDBLOCKS_REPOSITORY_URL": URL, "SOURCE_DATE_EPOCH": str(epoch)}


def publish(key, dist, previous, out, epoch):
    __tracebackhide__ = True
    show(REPOSITORY, "index", dist, previous, out, env=using(key, epoch))
    show(REPOSITORY, "sign", out, env=using(key, epoch))
    show(REPOSITORY, "check", out, dist)


def edit(path, pattern, replacement):
    text = path.read_text()
    changed = re.sub(pattern, replacement, text, count=1, flags=re.M)
    require(changed != text, f"repository: {path.name} has no {pattern} to raise the version in")
    path.write_text(changed)


# The release after this one, made as a maintainer makes one: from a copy of the tree with its version
# raised where the release reads it, a day later. Its suites are the release step's, untouched here.
def nextrelease(out, epoch):
    tree = WORK / "tree"
    shutil.rmtree(tree, ignore_errors=True)
    tree.mkdir(parents=True)
    clone(tree)
    version = project.fact("version")
    raised = re.sub(r"[0-9]+$", lambda last: str(int(last[0]) + 1), version)
    day = time.strftime("%Y-%m-%d", time.gmtime(epoch))
    edit(tree / "CMakeLists.txt", rf"^(project\(randblocks VERSION ){re.escape(version)} ", rf"\g<1>{raised} ")
    edit(tree / "NEWS.md", r"^(?=## )", f"## {raised} ({day})\n\n- The release after {version}, to upgrade to.\n\n")
    edit(tree / "man/randblocks.1", r'^\.TH RANDBLOCKS 1 \S+ "randblocks [0-9.]+"',
         f'.TH RANDBLOCKS 1 {day} "randblocks {raised}"')
    show(tree / "release/make", "--untested", out, env={"SOURCE_DATE_EPOCH": str(epoch)})


# folder as a file system that lists each folder's entries in another order each time.
@contextmanager
def disordered(folder):
    with tempfile.TemporaryDirectory(dir=WORK) as mount:
        run("disorderfs", "--shuffle-dirents=yes", "--multi-user=no", "--quiet", folder, mount)
        try:
            yield Path(mount)
        finally:
            run("umount", mount)


# Every file of the folder but those sign writes, with its bytes (a link, with where it points).
def unsigned(folder):
    return {str(path.relative_to(folder)): os.readlink(path) if path.is_symlink() else path.read_bytes()
            for path in sorted(folder.rglob("*")) if path.name not in SIGNED and not path.is_dir()}


def rebuilt(key, dist, previous, published, epoch):
    again = WORK / "again/at/another/path"
    with disordered(dist) as shuffled, disordered(previous) as before:
        # The clock moved on, not the files: without NO_FAKE_STAT, libfaketime shifts what stat says too.
        show("faketime", "-f", "+3d", REPOSITORY, "index", shuffled, before, again,
             env={**using(key, epoch), "NO_FAKE_STAT": "1"})
    made, remade = unsigned(published), unsigned(again)
    differ = sorted(name for name in made.keys() | remade.keys() if made.get(name) != remade.get(name))
    require(not differ, f"repository: index, run again, made other bytes of {' '.join(differ)}")
    print(f"repository: index run again at another path, three days on, from folders listed in another order:"
          f" the same {len(made)} unsigned files, byte for byte")


# The published folder as sign left it 15 days ago, as a maintainer who forgot to re-sign meets it.
def lapsing(key, dist, published):
    old = WORK / "lapsing"
    shutil.copytree(published, old, symlinks=True)
    show(REPOSITORY, "sign", old, "--at", int(time.time()) - 15 * DAY, env=using(key, 0))
    done = subprocess.run([REPOSITORY, "check", old, dist], capture_output=True, text=True)
    last = (done.stderr.strip().splitlines() or [""])[-1]
    print(f"signed 15 days ago: status {done.returncode}: {last}")
    require(done.returncode == 1 and re.search(r"Valid-Until, .*, is within 7 days: .* renews it", last),
            "repository: check took a folder whose Release lapses within a week")


# A key the repository must not be signed with, made as the maintainer would make it with gpg.
def unfitkey(path, how):
    with tempfile.TemporaryDirectory() as home:
        run("gpg", "--batch", "--homedir", home, "--passphrase", "", "--quick-generate-key",
            "unfit <unfit@example.org>", *how)
        path.write_bytes(run("gpg", "--batch", "--homedir", home, "--export-secret-keys", input=b""))
        run("gpgconf", "--homedir", home, "--kill", "all")


def refusals(dist):
    for at, (what, (how, reason)) in enumerate(UNFIT.items()):
        key = WORK / "keys" / f"unfit{at}.key"
        unfitkey(key, how)
        done = subprocess.run([REPOSITORY, "index", dist, WORK / "none", WORK / "unfit"], capture_output=True,
                              text=True, env={**os.environ, **using(key, 0)})
        last = (done.stderr.strip().splitlines() or [""])[-1]
        print(f"{what}: status {done.returncode}: {last}")
        require(done.returncode == 2 and re.search(f"is refused: {reason}", last),
                f"repository: index took {what}, or refused it for another reason")
        require(not (WORK / "unfit").exists(), f"repository: index refused {what}, but wrote a folder")


def repository():
    shutil.rmtree(WORK / "again", ignore_errors=True)
    for made in ("keys", "first", "next", "next-dist", "unfit", "lapsing"):
        shutil.rmtree(WORK / made, ignore_errors=True)
    (WORK / "keys").mkdir(parents=True)
    keys = {name: WORK / "keys" / f"{name}.key" for name in ("old", "new", "other")}
    for key in keys.values():
        show(REPOSITORY, "newkey", key)
    dist, epoch = TOP / "build/dist", int(run(TOP / "release/epoch").strip())
    # A day later, but never after now: no verifier takes a signature made in the future.
    later = min(epoch + DAY, int(time.time()))
    refusals(dist)
    publish(keys["old"], dist, WORK / "none", WORK / "first", epoch)
    nextrelease(WORK / "next-dist", later)
    publish(keys["old"], WORK / "next-dist", WORK / "first", WORK / "next", later)
    rebuilt(keys["old"], WORK / "next-dist", WORK / "first", WORK / "next", later)
    lapsing(keys["old"], WORK / "next-dist", WORK / "next")
