# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# repo-pacman: the Arch Linux repository as a pacman user meets it, against file:///srv/randblocks/: pacman
# in empty roots, with the lines of the folder's pacman.conf appended to a pacman.conf of their own and a
# keyring of their own (pacman-key --init, the folder's key added and locally signed, as the docs say).
# Each arch installs the first release and runs it, then upgrades to the next; then, on x86_64, each fault
# planted in a fresh copy of the next folder must be refused in pacman's own words, which are printed.
import itertools
import os
import re
import shutil
import subprocess
import time
from pathlib import Path

from release.commands import TOP, require, run
import roots
from roots import holds

REPOSITORY = TOP / "build/ci/repository"
WORK = TOP / "build/ci/repo-pacman"
SERVED = Path("/srv/randblocks")
KEYRING = SERVED / "randblocks-archive-keyring.asc"
# Each arch, with the target whose program it holds, run as targets/run runs that target's.
ARCHES = {"x86_64": "x86_64-linux-musl", "aarch64": "aarch64-linux-musl"}
STAMPS = itertools.count(int(time.time()))


# Each copy served later than the one before, as a publish is an upload later: pacman fetches a
# database only where the server's file is newer than its own, to the second.
def serve(folder):
    shutil.rmtree(SERVED, ignore_errors=True)
    shutil.copytree(folder, SERVED)
    stamp = next(STAMPS)
    for path in SERVED.rglob("*"):
        os.utime(path, (stamp, stamp))


# gpg reading a file alone, in a home of its own, not the user's.
def reading(*args):
    (WORK / "reading").mkdir(mode=0o700, parents=True, exist_ok=True)
    return run("gpg", "--batch", "--homedir", WORK / "reading", *args)


def fingerprints(keyfile):
    listed = reading("--with-colons", "--show-keys", keyfile).splitlines()
    # A key's own fingerprint is the line after its pub or sec line, before any subkey's.
    return [listed[n + 1].split(":")[9] for n, line in enumerate(listed) if line.split(":")[0] in ("pub", "sec")]


def trust(gpgdir, keyring):
    run("pacman-key", "--gpgdir", gpgdir, "--add", keyring)
    for fingerprint in fingerprints(keyring):
        run("pacman-key", "--gpgdir", gpgdir, "--lsign-key", fingerprint)


# pacman's keyring as the docs make it: pacman-key --init, the folder's keys added and locally signed.
# Made once and copied for each client, as --init makes a 4096-bit RSA key in gpg's agent, about a
# second of processor time each that no step's count would show.
def keyring():
    gpgdir = WORK / "keyring"
    if not gpgdir.exists():
        run("pacman-key", "--gpgdir", gpgdir, "--init")
        trust(gpgdir, KEYRING)
        run("gpgconf", "--homedir", gpgdir, "--kill", "all")
    return gpgdir


# A user's machine: an empty root, pacman.conf with the folder's lines appended, and that keyring.
class Client:
    def __init__(self, name, arch):
        self.home, self.arch = WORK / name, arch
        shutil.rmtree(self.home, ignore_errors=True)
        for folder in ("root/var/lib/pacman", "cache"):
            (self.home / folder).mkdir(parents=True)
        (self.home / "pacman.conf").write_text(f"[options]\nArchitecture = {arch}\nSigLevel = Required\n\n"
                                               + (SERVED / "pacman.conf").read_text())
        shutil.copytree(keyring(), self.home / "gnupg", ignore=shutil.ignore_patterns("S.*"))

    # pacman's status and what it said, the prompts it answered by --noconfirm among it.
    def pacman(self, *args):
        done = subprocess.run(["pacman", "--config", self.home / "pacman.conf", "--root", self.home / "root",
                               "--dbpath", self.home / "root/var/lib/pacman", "--gpgdir", self.home / "gnupg",
                               "--cachedir", self.home / "cache", "--noconfirm", *args],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return done.returncode, done.stdout

    def upgrade(self, version):
        status, said = self.pacman("-Syu", "randblocks")
        holds(status == 0, said, f"repo-pacman: pacman -Syu randblocks failed on {self.arch}")
        installed = self.pacman("-Q", "randblocks")[1].strip()
        require(installed == f"randblocks {version}", f"repo-pacman: {self.arch} has {installed}, not {version}")
        listing = run(TOP / "targets/run", ARCHES[self.arch], self.home / "root/usr/bin/randblocks", input=b"")
        run(TOP / ".ci/islisting", input=listing)
        print(f"{self.arch}: pacman -Syu randblocks installed {installed}; it lists its table whole")

    def done(self):
        run("gpgconf", "--homedir", self.home / "gnupg", "--kill", "all")


# The field of the package its database names: VERSION, FILENAME ...
def named(folder, arch, field):
    desc = run("bsdtar", "-xOf", folder / "arch" / arch / "randblocks.db")
    return re.search(f"^%{field}%\n(.+)$", desc, re.M)[1]


# A gpg home holding the throwaway keys, for the faults' signatures: {name: fingerprint}.
def signer():
    home = WORK / "signer"
    shutil.rmtree(home, ignore_errors=True)
    home.mkdir(mode=0o700, parents=True)
    keys = {}
    for name in ("old", "new", "other"):
        run("gpg", "--batch", "--homedir", home, "--import", REPOSITORY / f"keys/{name}.key")
        [keys[name]] = fingerprints(REPOSITORY / f"keys/{name}.key")
    return home, keys


def changebyte(path):
    data = bytearray(path.read_bytes())
    data[len(data) // 2] ^= 1
    path.write_bytes(data)


# The x86_64 database's signature made again, by gpg with these arguments.
def resign(home, *how):
    db = SERVED / "arch/x86_64/randblocks.db"
    Path(f"{db}.sig").unlink()
    run("gpg", "--batch", "--homedir", home, *how, "--detach-sign", "--output", f"{db}.sig", db)


# By the repository's own key, over SHA-1, as the packet says (OpenPGP's hash algorithm 2).
def sha1(home, key):
    resign(home, "--local-user", key, "--digest-algo", "SHA1")
    packets = reading("--list-packets", SERVED / "arch/x86_64/randblocks.db.sig")
    holds("digest algo 2," in packets, packets, "repo-pacman: gpg made no SHA-1 signature")


# The first folder's database and its signature, as a mirror that stopped at the first publish serves them.
def heldback():
    for name in ("randblocks.db", "randblocks.db.sig"):
        shutil.copyfile(REPOSITORY / "first/arch/x86_64" / name, SERVED / "arch/x86_64" / name)


# Each fault: what it is, how it is planted (given the signer's home and keys), and the words pacman must
# refuse it with, every one; None where pacman accepts it: a SHA-1 signature, which gpg still verifies
# (the publisher's check refuses one), and an older database with its own signature, as a pacman
# database's signature has no expiry.
FAULTS = [
    ("a package changed after signing",
     lambda home, keys: changebyte(SERVED / "arch/x86_64" / named(SERVED, "x86_64", "FILENAME")),
     ["signature from", "is invalid", "invalid or corrupted package (PGP signature)"]),
    ("the database changed after signing",
     lambda home, keys: shutil.copyfile(REPOSITORY / "first/arch/x86_64/randblocks.db",
                                        SERVED / "arch/x86_64/randblocks.db"),
     ["signature from", "is invalid", "invalid or corrupted database (PGP signature)"]),
    ("the database's signature removed",
     lambda home, keys: (SERVED / "arch/x86_64/randblocks.db.sig").unlink(),
     ["failed retrieving file 'randblocks.db.sig'"]),
    ("the database signed by another key",
     lambda home, keys: resign(home, "--local-user", keys["other"]),
     ['key "{other}" is unknown', "invalid or corrupted database (PGP signature)"]),
    ("the database signed with SHA-1", lambda home, keys: sha1(home, keys["old"]), None),
    ("the first publish's database and signature, held back", lambda home, keys: heldback(), None),
]


# pacman -Syu randblocks from a fresh client, against the folder as served: refused with every one of
# words ({old} ... filled in), or accepted where words is None.
def refused(name, what, words, keys):
    client = Client(name, "x86_64")
    status, said = client.pacman("-Syu", "randblocks")
    client.done()
    if words is None:
        holds(status == 0, said, f"repo-pacman: {what}: pacman refuses it, where the docs say it accepts it")
        return print(f"{what}: pacman accepts it and installs {client.pacman('-Q', 'randblocks')[1].strip()}")
    print(f"{what}: pacman says", *(line for line in said.splitlines() if "error:" in line), sep="\n  ")
    missing = [each.format(**keys) for each in words if each.format(**keys) not in said]
    holds(status != 0 and not missing, said, f"repo-pacman: {what}: pacman did not refuse it with {missing}")
    return client


def repo_pacman():
    first, following = REPOSITORY / "first", REPOSITORY / "next"
    require(following.is_dir(), f"repo-pacman: no {following.relative_to(TOP)}, which the repository step makes")
    shutil.rmtree(WORK, ignore_errors=True)
    roots.private_srv()
    for arch in ARCHES:
        serve(first)
        client = Client(arch, arch)
        client.upgrade(named(first, arch, "VERSION"))
        serve(following)
        client.upgrade(named(following, arch, "VERSION"))
        client.done()
    home, keys = signer()
    for n, (what, plant, words) in enumerate(FAULTS):
        serve(following)
        plant(home, keys)
        refused(f"fault{n}", what, words, keys)
    # A rotation's database, signed by the old key and the new, is refused until the new key is added
    # and locally signed too, as the docs tell a pacman user to do when the new key is announced.
    serve(following)
    resign(home, "--local-user", keys["old"], "--local-user", keys["new"])
    client = refused("rotation", "a rotation's database, by the old key and the new, where only the old is trusted",
                     ['key "{new}" is unknown', "invalid or corrupted database (PGP signature)"], keys)
    (WORK / "new.asc").write_text(run("gpg", "--batch", "--homedir", home, "--armor", "--export", keys["new"]))
    trust(client.home / "gnupg", WORK / "new.asc")
    client.upgrade(named(following, "x86_64", "VERSION"))
    client.done()
    for each in (home, WORK / "reading"):
        run("gpgconf", "--homedir", each, "--kill", "all")
