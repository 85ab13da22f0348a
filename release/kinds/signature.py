# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# SHA256SUMS, the sums of every other file, and given a key its minisign signature: made last,
# over the artifacts, and checked first; no row names it.
import base64
import binascii
import getpass
import hashlib
import shutil
import sys
import tempfile
from pathlib import Path
from urllib.parse import urlsplit

from release import project
from release.commands import Failed, Refused, insist, run
from release.kinds import Kind, differ

# Names that RFC 2606 and RFC 6761 keep from every real host: a maintainer's address or home page
# at one is a placeholder.
RESERVED_DOMAINS = ("example.org", "example.com", "example.net", "example", "invalid", "test", "localhost")


class Signature(Kind):
    name = "signature"
    # Asked for only where there is a key to sign or check with.
    make_tools = check_tools = ("minisign",)

    # Its files, or those that folder holds of them.
    def files(self, facts=None, folder=None):
        signed = folder is None or (Path(folder) / "SHA256SUMS.minisig").is_file()
        return ["SHA256SUMS"] + (["SHA256SUMS.minisig"] if signed else [])

    # The sums of exactly the files the record names: one made beside them, or one missing, is an error.
    def make(self, release, name, target):
        named = [artifact.name for artifact in release.artifacts]
        made = sorted(file.name for file in release.out.glob("randblocks[-_]*"))
        differ(made, sorted(named), "release: the files made (<) are not those the record names (>)")
        (release.out / "SHA256SUMS").write_text("".join(f"{sha256(release.out / file)}  {file}\n" for file in named))
        if not release.key:
            print("release: unsigned: no SHA256SUMS.minisig, as RANDBLOCKS_SIGNING_KEY names no minisign key",
                  file=sys.stderr)
            return
        # A fixed trusted comment in place of minisign's, which holds the time.
        run("minisign", "-S", "-s", release.key, "-m", release.out / "SHA256SUMS", "-x",
            release.out / "SHA256SUMS.minisig", "-c", f"signature of randblocks {release.version}'s SHA256SUMS",
            "-t", f"randblocks {release.version} SHA256SUMS", input=f"{release.password or ''}\n")

    # The sums name the files the record does. The signature is checked where there is one and a
    # key to check it with; else the check says why it checked none, and with --signed fails.
    # Given a key, a changed SHA256SUMS, a changed file with its sum changed too, and a changed
    # file alone must each fail.
    def check(self, check, name=None, target=None):
        summed = sorted(line.split(" ", 2)[2] for line in (check.dist / "SHA256SUMS").read_text().splitlines())
        insist(summed == sorted(a.name for a in check.artifacts), "SHA256SUMS sums other files than the record names")
        unchecked = "the release has no SHA256SUMS.minisig" if not (check.dist / "SHA256SUMS.minisig").is_file() \
            else None if check.key else "no public key given"
        insist(not (unchecked and check.signed), f"--signed, but no signature can be checked: {unchecked}")
        if unchecked:
            print(f"  SHA256SUMS: no signature checked: {unchecked}")
        else:
            keyid = key_id(check.key)
        insist(verified(check.dist, None if unchecked else check.key),
               f"{check.dist}: the signature or the sums do not check")
        if unchecked:
            return
        print(f"  SHA256SUMS: signature checked with the key {check.key} (minisign key ID {keyid})")
        changed, file = check.work / "changed", check.artifacts[0].name
        for change in "SHA256SUMS", f"{file} and its sum", file:
            shutil.rmtree(changed, ignore_errors=True)
            shutil.copytree(check.dist, changed)
            sums = (changed / "SHA256SUMS").read_text()
            if change == "SHA256SUMS":
                sums = ("1" if sums[0] == "0" else "0") + sums[1:]
            else:
                (changed / file).write_bytes((changed / file).read_bytes() + b"x")
            if change.endswith("sum"):
                sums = "".join(f"{sha256(changed / file)}  {file}\n" if line == f"{line[:64]}  {file}\n" else line
                               for line in sums.splitlines(True))
            (changed / "SHA256SUMS").write_text(sums)
            insist(not verified(changed, check.key, quiet=True), f"verification passes with a changed {change}")
            print(f"  with a changed {change}: verification fails, as it must")


# The password of a secret key that has one, asked once, before any build: from the terminal, or
# else the first line of standard input.
def password(key):
    try:
        raw = base64.b64decode(Path(key).read_text().splitlines()[1], validate=True)
    except (IndexError, binascii.Error, UnicodeDecodeError):
        raw = b""
    insist(raw[:2] == b"Ed" and len(raw) > 4, f"release: {key} is not a minisign secret key", 2)
    if raw[2:4] == b"\0\0":  # made with minisign -W: no password
        return None
    if sys.stdin.isatty():
        return getpass.getpass(f"release: the password of {key}: ")
    return sys.stdin.readline().rstrip("\n")


# The public key line of the secret key, as minisign recreates it; a wrong password stops here.
def public_key(key, password):
    with tempfile.TemporaryDirectory() as folder:
        try:
            run("minisign", "-R", "-s", key, "-p", f"{folder}/key.pub", input=f"{password or ''}\n")
        except Failed as failure:
            said = (failure.stderr.strip().splitlines() or ["status " + str(failure.status)])[-1]
            raise Refused(f"release: minisign cannot open the secret key {key}: {said.removeprefix('Password: ')}", 2)
        return Path(folder, "key.pub").read_text().split()[-1]


# A maintainer's release is signed with the key whose public half the tree carries, and so states
# that this version is released: the reasons it must not be, or none.
def unreleasable(top, key, password):
    mine, public = top / "randblocks.pub", public_key(key, password)
    if not mine.is_file() or mine.read_text().split()[-1] != public:
        return []
    news = (top / "NEWS.md").read_text().split("\n## ", 1)[0]
    reasons = ["NEWS.md lists changes under no release's heading"] if "\n- " in news else []
    maintainer, homepage = project.fact("maintainer", top), project.fact("homepage", top)
    for what, value, host in [("maintainer", maintainer, maintainer.rpartition("@")[2].rstrip(">")),
                              ("homepage", homepage, urlsplit(homepage).hostname or "")]:
        if placeholder(host):
            reasons.append(f"the {what} {value} is a placeholder")
    return reasons


def placeholder(host):
    host = host.lower().rstrip(".")
    return any(host == name or host.endswith(f".{name}") for name in RESERVED_DOMAINS)


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


# The key's ID as minisign names it: its eight bytes after the algorithm, a little-endian number.
def key_id(key):
    try:
        raw = base64.b64decode(Path(key).read_text().splitlines()[-1], validate=True)
    except (OSError, IndexError, binascii.Error):
        raw = b""
    insist(len(raw) >= 10, f"{key}: not a minisign public key")
    return f"{int.from_bytes(raw[2:10], 'little'):016X}"


# As docs/releases.md tells a user: the signature of SHA256SUMS, given a key, then the sums.
def verified(folder, key, quiet=False):
    shown = {} if quiet else {"stdout": None, "stderr": None}
    try:
        if key:
            run("minisign", "-Vq", "-p", key, "-m", folder / "SHA256SUMS", "-x", folder / "SHA256SUMS.minisig",
                **shown)
        run("sha256sum", "--check", "--strict", "--quiet", "SHA256SUMS", cwd=folder, **shown)
    except Failed:
        return False
    return True
