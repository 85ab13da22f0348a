# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# repo-rpm: the repository's rpm-md part as dnf and zypper meet it, each in an empty root of its own,
# against file:///srv/randblocks/: the key imported into rpm's database and the folder's .repo added,
# as docs/repository.md tells a user, randblocks installed and run, and upgraded to the next release,
# whose signed packages are held to its own and to rpmlint first.
# Then each fault below, planted in a copy of the first folder, as each client refuses it, in its own
# words, at its strictest settings. The folder is served from /srv of a mount namespace of this
# step alone, so that the other client steps' copies there are their own.
import gzip
import re
import shutil
import subprocess
import tempfile
from datetime import datetime, timezone
from pathlib import Path

from release.commands import TOP, require, run
from release.repo import key, rpm

import roots

WORK = TOP / "build/ci/repository"
SERVED = Path("/srv/randblocks")
URL = "file:///srv/randblocks/"
# dnf reads the host's dnf.conf where the root has none, and Debian's skips a repository that fails.
DNFCONF = "[main]\ngpgcheck=1\nrepo_gpgcheck=1\nlocalpkg_gpgcheck=1\nskip_if_unavailable=0\n"


def serve(folder):
    shutil.rmtree(SERVED, ignore_errors=True)
    shutil.copytree(folder, SERVED, symlinks=True)


# The status and the words of a client's command.
def said(*args):
    done = subprocess.run([str(a) for a in args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


# Where each keeps the root's rpm database: dnf where this machine's rpm does (None), zypper where a
# SUSE system does.
# What each says as it first installs: dnf imports the key for the repository's metadata itself, from
# the .repo's gpgkey, though rpm's database holds it; zypper takes rpm's.
class Dnf:
    name, database = "dnf", None
    says = r"Importing GPG key 0x[0-9A-F]{8}:"

    def __init__(self, root):
        self.root = root
        (root / "etc/yum.repos.d").mkdir(parents=True)
        (root / "etc/dnf/dnf.conf").parent.mkdir(parents=True)
        (root / "etc/dnf/dnf.conf").write_text(DNFCONF)
        run("rpm", "--root", root, "--import", SERVED / "randblocks-archive-keyring.asc")
        shutil.copyfile(SERVED / "randblocks.repo", root / "etc/yum.repos.d/randblocks.repo")

    def __call__(self, *args):
        return said("dnf", "-y", f"--installroot={self.root}", f"--config={self.root}/etc/dnf/dnf.conf",
                    f"--setopt=reposdir={self.root}/etc/yum.repos.d", "--releasever=1", *args)

    def install(self):
        return self("install", "randblocks")

    def upgrade(self):
        return self("--refresh", "upgrade", "randblocks")


class Zypper:
    name, database = "zypper", "/var/lib/rpm"
    says = r"Retrieving package randblocks-"

    def __init__(self, root):
        self.root = root
        run("rpm", "--root", root, "--import", SERVED / "randblocks-archive-keyring.asc")
        run("zypper", "--non-interactive", "--root", root, "addrepo", "--refresh", "--gpgcheck-strict",
            f"{URL}randblocks.repo")

    def __call__(self, *args):
        return said("zypper", "--non-interactive", "--root", self.root, *args)

    def install(self):
        return self("install", "randblocks")

    def upgrade(self):
        status, words = self("refresh")
        return (status, words) if status else self("update", "randblocks")


CLIENTS = (Dnf, Zypper)


def installed(client, root):
    database = ["--dbpath", client.database] if client.database else []
    return run("rpm", "--root", root, *database, "-q", "--qf", "%{VERSION}-%{RELEASE}", "randblocks")


def installs(client, first, following):
    with tempfile.TemporaryDirectory(dir=WORK) as root:
        serve(first)
        each = client(Path(root))
        status, words = each.install()
        roots.holds(status == 0, words, f"repo-rpm: {client.name} did not install randblocks")
        require(re.search(client.says, words), f"repo-rpm: {client.name} did not say /{client.says}/ as it installed")
        run(TOP / ".ci/islisting", input=run(Path(root, "usr/bin/randblocks"), input=b""))
        was = installed(client, root)
        serve(following)
        status, words = each.upgrade()
        roots.holds(status == 0, words, f"repo-rpm: {client.name} did not upgrade randblocks")
        run(TOP / ".ci/islisting", input=run(Path(root, "usr/bin/randblocks"), input=b""))
        now = installed(client, root)
        require(rpm.vercmp(now, was) > 0, f"repo-rpm: {client.name} upgraded {was} to {now}")
        print(f"{client.name}: installed {was}, whose run printed the listing; upgraded to {now}, which did too")


# The next release published during a key rotation: over the first folder, its repomd.xml signed by the
# old key and the new, its new packages by the new key alone (an RPM header holds one signature).
def rotated(folder):
    both = folder.with_suffix(".key")
    both.write_bytes(b"".join((WORK / f"keys/{name}.key").read_bytes() for name in ("old", "new")))
    # A day after the first folder's, as a rotation's keyring package is of a later day than the one before.
    keyring = next((WORK / "first/deb/pool/main/r/randblocks-archive-keyring").glob("*.deb"))
    day = datetime.strptime(keyring.name.split("_")[1], "%Y.%m.%d").replace(tzinfo=timezone.utc)
    env = {"RANDBLOCKS_REPOSITORY_KEY": both, "RANDBLOCKS_REPOSITORY_URL": URL,
           "SOURCE_DATE_EPOCH": str(int(day.timestamp()) + 86400)}
    run(TOP / "release/repository", "index", WORK / "next-dist", WORK / "first", folder, env=env)
    run(TOP / "release/repository", "sign", folder, env=env)
    with key.keys(both) as keys:
        return keys.newest


# A root that trusts the old key alone meets the rotation: dnf asks to import the new key from the
# .repo's gpgkey (-y says yes), zypper refuses the repomd.xml as signed by an unknown key, until the
# user imports the keyring again, as docs/repository.md tells; then each upgrades.
ROTATION = {"dnf": (0, r"Importing GPG key 0x{short}"), "zypper": (4, r"signed with an unknown key '{long}'")}


def rotation(client, first, folder, new):
    with tempfile.TemporaryDirectory(dir=WORK) as root:
        serve(first)
        each = client(Path(root))
        status, words = each.install()
        roots.holds(status == 0, words, f"repo-rpm: {client.name} did not install randblocks")
        serve(folder)
        status, words = each.upgrade()
        wanted, says = ROTATION[client.name]
        lines = [line for line in words.splitlines() if re.search(says.format(short=new[-8:], long=new[-16:]), line)]
        if status != wanted or not lines:
            print(words)
        require(status == wanted and lines, f"repo-rpm: {client.name} met the rotation not as said: status {status}")
        print(f"{client.name}, trusting the old key alone, meets the rotation (status {status}): {lines[0].strip()}")
        run("rpm", "--root", root, "--import", SERVED / "randblocks-archive-keyring.asc")
        status, words = each.upgrade()
        roots.holds(status == 0, words, f"repo-rpm: {client.name}, the keyring imported again, did not upgrade")
        now, wanted = installed(client, root), rpm.evr(next((WORK / "next-dist").glob("*.x86_64.rpm")))
        require(now == wanted, f"repo-rpm: {client.name}, the keyring imported again, upgraded to {now}, not {wanted}")
        print(f"{client.name}, the keyring imported again: upgraded to {now}")


def resign(folder, keys, digest="SHA512"):
    repomd = folder / "rpm/repodata/repomd.xml"
    keys.gpg("--local-user", f"{keys.newest}!", "--digest-algo", digest, "--armor", "--yes", "--output",
             f"{repomd}.asc", "--detach-sign", repomd)


# The x86-64 package's summary, a few bytes of its header that its signature covers.
def changepackage(folder, keys):
    package = next((folder / "rpm").glob("randblocks-*.x86_64.rpm"))
    data = package.read_bytes()
    require(b"Random table" in data, f"repo-rpm: {package} has no summary to change")
    package.write_bytes(data.replace(b"Random table", b"Rigged table", 1))


# As by one who can write the folder and has the repository's key, but not the package's signature.
def tamper(folder, keys):
    changepackage(folder, keys)
    reindex(folder, keys)


def reindex(folder, keys):
    rpm.metadata(folder / "rpm", int(re.search(r"<revision>(\d+)", (folder / "rpm/repodata/repomd.xml").read_text())[1]))
    resign(folder, keys)


def changeprimary(folder, keys):
    primary = next((folder / "rpm/repodata").glob("*-primary.xml.gz"))
    text = gzip.decompress(primary.read_bytes()).replace(b"Random table", b"Rigged table")
    primary.write_bytes(gzip.compress(text, mtime=0))


def changerepomd(folder, keys):
    repomd = folder / "rpm/repodata/repomd.xml"
    repomd.write_text(re.sub(r"<revision>\d+", "<revision>1", repomd.read_text()))


def unsigned(folder, keys):
    (folder / "rpm/repodata/repomd.xml.asc").unlink()


def sha1repomd(folder, keys):
    resign(folder, keys, "SHA1")
    listing = run("gpg", "--list-packets", folder / "rpm/repodata/repomd.xml.asc", env={"GNUPGHOME": str(keys.home)})
    roots.holds(re.search(r"digest algo 2,", listing) is not None, listing,
                "repo-rpm: no SHA-1 signature planted in repomd.xml.asc")


def sha1package(folder, keys):
    for package in (folder / "rpm").glob("randblocks-*.x86_64.rpm"):
        run("rpmsign", "--delsign", package)
        run("rpmsign", "--define", "__gpg /usr/bin/gpg", "--define", "_gpg_digest_algo sha1", "--define",
            f"_gpg_name {keys.newest}", "--addsign", package, env=keys.env)
        told = run("rpm", "-qp", "--qf", "%{DSAHEADER:pgpsig}%{RSAHEADER:pgpsig}", package)
        require("/SHA1," in told, f"repo-rpm: no SHA-1 signature planted in {package}: {told}")
    reindex(folder, keys)


# Each fault, what plants it with which of the keys, and the words each client refuses it with;
# None where the client installs regardless.
FAULTS = [
    ("a package changed after signing", changepackage, "old",
     {"dnf": r"has incorrect checksum", "zypper": r"Signature verification failed"}),
    ("a package changed after signing, indexed and its index signed again", tamper, "old",
     {"dnf": r"GPG check FAILED", "zypper": r"Signature verification failed"}),
    ("primary.xml changed", changeprimary, "old",
     {"dnf": r"checksum doesn't match", "zypper": r"Digest verification failed"}),
    ("repomd.xml changed", changerepomd, "old",
     {"dnf": r"repomd.xml GPG signature verification error: Bad GPG signature",
      "zypper": r"Signature verification failed for file 'repomd.xml'"}),
    ("repomd.xml.asc removed", unsigned, "old",
     {"dnf": r"GPG verification is enabled, but GPG signature is not available", "zypper": r"File 'repomd.xml' from repository 'randblocks' is unsigned"}),
    ("repomd.xml signed by a stranger's key", resign, "other",
     {"dnf": r"repomd.xml GPG signature verification error", "zypper": r"signed with an unknown key"}),
    ("repomd.xml signed with SHA-1 by the repository's key", sha1repomd, "old", {"dnf": None, "zypper": None}),
    ("a package signed with SHA-1 by the repository's key", sha1package, "old", {"dnf": None, "zypper": None}),
]


def refuses(client, folder, what, words):
    with tempfile.TemporaryDirectory(dir=WORK) as root:
        serve(folder)
        status, told = client(Path(root)).install()
    if words is None:
        roots.holds(status == 0, told, f"repo-rpm: {client.name} refused {what}")
        print(f"{client.name} accepts {what}: it installed randblocks")
        return
    lines = [line for line in told.splitlines() if re.search(words, line)]
    if status == 0 or not lines:
        print(told)
    require(status != 0, f"repo-rpm: {client.name} installed randblocks from a folder with {what}")
    require(lines, f"repo-rpm: {client.name} refused {what}, but not saying /{words}/")
    print(f"{client.name} refuses {what}: {lines[0].strip()}")


def repo_rpm():
    first, following = WORK / "first", WORK / "next"
    roots.private_srv()
    for client in CLIENTS:
        installs(client, first, following)
    with tempfile.TemporaryDirectory(dir=WORK) as planted:
        new = rotated(Path(planted, "rotated"))
        for client in CLIENTS:
            rotation(client, first, Path(planted, "rotated"), new)
        for number, (what, plant, signer, words) in enumerate(FAULTS):
            folder = Path(planted, str(number))
            shutil.copytree(first, folder, symlinks=True)
            with key.keys(WORK / f"keys/{signer}.key") as keys:
                plant(folder, keys)
            for client in CLIENTS:
                refuses(client, folder, what, words[client.name])
