# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# repo-apt: the APT repository as a user meets it, in the Debian 12, Debian 13 (whose apt verifies by sqv,
# not gpgv) and Debian 12 i386 roots that freshroots kept, against file:///srv/randblocks/: the keyring
# package and randblocks installed by the docs' block in Debian 12, by dpkg and apt in the others, and run,
# then upgraded to the next release; each
# copy of the folder that apt must refuse, refused in apt's own words; and in Debian 13, the key's rotation,
# which a user who trusted the old key alone follows by apt upgrade. The step removes the roots.
import re
import shutil
import subprocess
import tempfile
import time
from datetime import datetime, timezone
from pathlib import Path

import roots
from release import markdown, project
from release.commands import TOP, require, run
from release.repo import key

REPOSITORY = TOP / "build/ci/repository"
KEYS = REPOSITORY / "keys"
URL = "file:///srv/randblocks/"
SRV = "srv/randblocks"
DISTS = "deb/dists/stable"
POOL = "deb/pool/main/r"
KEYRING = "usr/share/keyrings/randblocks-archive-keyring.pgp"
# Debian's own indexes would cost each update the mirror's time and a parse of them.
DEBIAN_SOURCES = ("etc/apt/sources.list", "etc/apt/sources.list.d/debian.sources")
DAY = 86400
# The tools the docs' block runs that a bare root lacks.
DOCS_TOOLS = ["curl", "gpg"]


def apt(root, *args):
    done = subprocess.run(["chroot", root, "env", "-i", "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LANG=C.UTF-8",
                           "DEBIAN_FRONTEND=noninteractive", "apt-get", "-q", "-y", "-o", "Dpkg::Use-Pty=0", *args],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


def passes(root, *args):
    __tracebackhide__ = True
    status, said = apt(root, *args)
    roots.holds(status == 0 and not re.search(r"^(W|E|Err):", said, re.M), said, f"apt-get {' '.join(args)} failed")
    return said


# folder as the root's /srv/randblocks; a client that never read it before, where fresh.
def publish(root, folder, fresh=False):
    shutil.rmtree(root / SRV, ignore_errors=True)
    shutil.copytree(folder, root / SRV, copy_function=shutil.copy)
    for listed in (root / "var/lib/apt/lists").glob("*_*") if fresh else []:
        listed.unlink()


def version(root, package):
    return run("chroot", root, "dpkg-query", "-W", "-f=${Version}", package)


def fingerprints(keyring):
    lines = run("gpg", "--batch", "--show-keys", "--with-colons", keyring).splitlines()
    return [line.split(":")[9] for before, line in zip(lines, lines[1:]) if before.startswith("pub:")]


def signs(file):
    with key.keys(file) as keys:
        return keys.fingerprints


# folder signed by keyfile (at --at EPOCH), indexed from dist over previous first where dist is given.
def release(folder, keyfile, *at, previous=None, dist=None, epoch=None):
    env = {"RANDBLOCKS_REPOSITORY_KEY": str(keyfile), "RANDBLOCKS_REPOSITORY_URL": URL}
    if dist:
        env["SOURCE_DATE_EPOCH"] = str(epoch)
        run(TOP / "release/repository", "index", dist, previous, folder, env=env)
    run(TOP / "release/repository", "sign", folder, *at, env=env)


def changed_deb(folder, work, root):
    for deb in (folder / POOL / "randblocks").glob("randblocks_*.deb"):
        data = bytearray(deb.read_bytes())
        data[len(data) // 2] ^= 1
        deb.write_bytes(data)


# Every copy of each Packages that the Release names, changed alike, as one who cannot sign would.
def changed_packages(folder, work, root):
    for listed in (folder / DISTS / "main").glob("binary-*"):
        plain = listed / "Packages"
        was = {name: (listed / name).read_bytes() for name in ("Packages", "Packages.gz")}
        plain.write_text(plain.read_text().replace("\nVersion: ", "\nVersion: 9:"))
        (listed / "Packages.gz").write_bytes(run("gzip", "-9n", "-c", plain, input=b""))
        for copy in listed.glob("by-hash/*/*"):
            for name, bytes in was.items():
                if copy.read_bytes() == bytes:
                    shutil.copyfile(listed / name, copy)


def unsigned(folder, work, root):
    for name in ("InRelease", "Release.gpg"):
        (folder / DISTS / name).unlink()


def by_other(folder, work, root):
    release(folder, KEYS / "other.key")


# Signed by the repository's key, but over a SHA-1 digest.
def sha1(folder, work, root):
    dists = folder / DISTS
    with key.keys(KEYS / "old.key") as keys:
        keys.gpg("--yes", "--digest-algo", "SHA1", "-o", dists / "InRelease", "--clearsign", dists / "Release")
        keys.gpg("--yes", "--digest-algo", "SHA1", "--armor", "-o", dists / "Release.gpg", "--detach-sign",
                 dists / "Release")


# Signed 22 days ago, past its 21 days, by a key made before then, which the client is made to trust.
def lapsed(folder, work, root):
    release(folder, work / "aged.key", "--at", str(int(time.time()) - 22 * DAY))
    with key.keys(work / "aged.key") as keys:
        keys.public(root / KEYRING, armor=False)


# What each refusal is, what breaks the copy, what apt is asked and its words, by gpgv (apt 2.6) and sqv (apt 3).
REFUSALS = [
    ("a .deb changed after signing", changed_deb, ["install", "--reinstall", "randblocks"],
     r"^E: Failed to fetch .*randblocks_.*\.deb  Hash Sum mismatch$", None),
    ("a Packages changed", changed_packages, ["update"], r"^E: Failed to fetch \S+/binary-\S+  Hash Sum mismatch$", None),
    ("InRelease and Release.gpg removed", unsigned, ["update"], r"^E: The repository '.*' is not signed\.$", None),
    ("signed by another key", by_other, ["update"], r"^W: GPG error: .*NO_PUBKEY [0-9A-F]+$",
     r"^W: OpenPGP signature verification failed: .*Missing key [0-9A-F]+, which is needed to verify signature\.$"),
    ("a SHA-1 signature", sha1, ["update"], r"^W: GPG error: .*The following signatures were invalid: [0-9A-F]+$",
     r"^W: OpenPGP signature verification failed: .*SHA1 is not considered secure.*$"),
    ("Valid-Until passed", lapsed, ["update"], r"^E: Release file for .* is expired \(invalid since .*\)\..*$", None),
]


def refusals(root, later, work, sqv):
    trusted = (root / KEYRING).read_bytes()
    for what, breaking, args, gpgv_words, sqv_words in REFUSALS:
        copy = work / "copy"
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(later, copy)
        breaking(copy, work, root)
        publish(root, copy, fresh=True)
        if args[0] != "update":
            passes(root, "update")
        status, said = apt(root, *args)
        (root / KEYRING).write_bytes(trusted)
        words = re.findall(sqv_words if sqv and sqv_words else gpgv_words, said, re.M)
        roots.holds(status != 0 and words, said, f"apt-get {' '.join(args)} did not refuse {what} for that reason")
        print(f"refused, {what}:", *words, sep="\n  ")


# The docs' block as a user runs it, from the folder's address, as root (its sudo left out); the key it
# shows must be the one the folder is signed by.
def bydocs(root):
    block = markdown.joined(markdown.codeblock(TOP / "docs/repository.md", "## Debian and Ubuntu", 1))
    line = "\n".join(block).replace(project.fact("homepage") + "repository/", URL).replace("sudo ", "")
    require("randblocks-archive-keyring" in line, "repo-apt: docs/repository.md's Debian block fetches no keyring")
    print("\n".join(f"# {each}" for each in line.splitlines()), flush=True)
    # A person answers apt's question.
    (root / "etc/apt/apt.conf.d/90yes").write_text('APT::Get::Assume-Yes "true";\n')
    done = subprocess.run(["chroot", root, "env", "-i", "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LANG=C.UTF-8", "HOME=/root",
                           "DEBIAN_FRONTEND=noninteractive", "bash", "-e", "-c", f"cd /tmp\n{line}"],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    roots.holds(done.returncode == 0, done.stdout, "repo-apt: the docs' Debian block failed")
    shown = signs(KEYS / "old.key")
    roots.holds(all(f in done.stdout.replace(" ", "") for f in shown), done.stdout,
                "repo-apt: the docs' block did not show the key the folder is signed by")
    print(f"the docs' block showed the key {' '.join(shown)}, installed the keyring and randblocks")


def client(root, name, work):
    first, later = REPOSITORY / "first", REPOSITORY / "next"
    print(f"\n--- {name}: {run('chroot', root, 'apt-get', '--version').splitlines()[0]}", flush=True)
    if name == "bookworm":
        passes(root, "update")
        passes(root, "install", "--no-install-recommends", *DOCS_TOOLS)
    for path in DEBIAN_SOURCES:
        (root / path).unlink(missing_ok=True)
    publish(root, first, fresh=True)
    if name == "bookworm":
        bydocs(root)
    else:
        keyring = next((root / SRV / POOL / "randblocks-archive-keyring").glob("*.deb"))
        run("chroot", root, "dpkg", "-i", f"/{keyring.relative_to(root)}")
        passes(root, "update")
        passes(root, "install", "randblocks")
        print("keyring installed by dpkg -i, randblocks by apt install")
    run(TOP / ".ci/islisting", input=run("chroot", root, "/usr/bin/randblocks"))
    print(f"keyring {version(root, 'randblocks-archive-keyring')}, randblocks {version(root, 'randblocks')}:"
          " its output the whole listing")
    publish(root, later)
    passes(root, "update")
    passes(root, "upgrade")
    upgraded = version(root, "randblocks")
    wanted = run("dpkg-deb", "--field", next(REPOSITORY.glob("next-dist/randblocks_*_amd64.deb")), "Version").strip()
    require(upgraded == wanted, f"{name}: apt upgrade left randblocks {upgraded}, not {wanted}")
    run(TOP / ".ci/islisting", input=run("chroot", root, "/usr/bin/randblocks"))
    print(f"the next release published: apt update, apt upgrade: randblocks {upgraded}, its output the whole listing")
    refusals(root, later, work, name == "trixie")


# Trusting old.key alone, the folder is published signed by old.key and new.key, with a keyring of both on a
# later day, which apt upgrade installs; then signed by new.key alone, with a keyring of it alone.
def rotation(root, work):
    old, new = KEYS / "old.key", KEYS / "new.key"
    both = work / "both.key"
    both.write_bytes(old.read_bytes() + new.read_bytes())
    previous = REPOSITORY / "next"
    publish(root, previous, fresh=True)
    passes(root, "update")
    # A later day than the keyring the client has, so that the rotation's keyring upgrades it.
    had = datetime.strptime(version(root, "randblocks-archive-keyring"), "%Y.%m.%d").replace(tzinfo=timezone.utc)
    epoch = int(had.timestamp())
    require(fingerprints(root / KEYRING) == signs(old), "rotation: the client does not trust old.key alone")
    for step, (keyfile, days) in enumerate([(both, 1), (new, 2)]):
        folder = work / f"rotation{step}"
        release(folder, keyfile, previous=previous, dist=REPOSITORY / "next-dist", epoch=epoch + days * DAY)
        publish(root, folder)
        passes(root, "update")
        passes(root, "upgrade")
        trusted = fingerprints(root / KEYRING)
        require(trusted == signs(keyfile), f"rotation: after apt upgrade the client trusts {trusted}")
        previous = folder
        print(f"rotation: signed by {len(signs(keyfile))} key(s): apt update passed; apt upgrade installed keyring"
              f" {version(root, 'randblocks-archive-keyring')}, which holds {' '.join(trusted)}")
    passes(root, "update")
    passes(root, "install", "--reinstall", "randblocks")
    print("rotation: trusting new.key alone, apt update passed and apt install --reinstall randblocks passed")


def repo_apt():
    require((REPOSITORY / "next").is_dir(), f"repo-apt: no {REPOSITORY}/next (the repository step makes it)")
    require(roots.KEPT.is_dir(), f"repo-apt: no roots in {roots.KEPT} (the freshroots step keeps them)")
    work = Path(tempfile.mkdtemp(dir=TOP / "build/ci", prefix="repo-apt."))
    try:
        run(TOP / "release/repository", "newkey", work / "aged.key", "730", "30")
        for name in roots.FRESH:
            root = roots.KEPT / name
            with roots.mounted(root):
                client(root, name, work)
                if name == "trixie":
                    rotation(root, work)
    finally:
        shutil.rmtree(work)
        roots.removeall(roots.KEPT)
