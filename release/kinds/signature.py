# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""SHA256SUMS, the sums of every other file, and given a key its minisign
signature, SHA256SUMS.minisig: made last, over the artifacts, and checked
first; no row names it."""
import base64
import binascii
import hashlib
import shutil
import sys
from pathlib import Path

from release.commands import Failed, Refused, run
from release.kinds import Kind, differ


class Signature(Kind):
    name = "signature"
    # Asked for only where there is a key to sign or check with.
    make_tools = check_tools = ("minisign",)

    def files(self, facts=None, folder=None):
        """Its files, or those that folder holds of them."""
        signed = folder is None or (Path(folder) / "SHA256SUMS.minisig").is_file()
        return ["SHA256SUMS"] + (["SHA256SUMS.minisig"] if signed else [])

    # The sums of exactly the files the record names: one made beside them, or one missing, is an error.
    def make(self, release, name, target):
        named = [artifact.name for artifact in release.artifacts]
        made = sorted(file.name for file in release.out.glob("randblocks[-_]*"))
        differ(made, sorted(named), "release: the files made (<) are not those the record names (>)")
        (release.out / "SHA256SUMS").write_text("".join(
            f"{hashlib.sha256((release.out / file).read_bytes()).hexdigest()}  {file}\n" for file in named))
        if not release.key:
            print("release: unsigned: no SHA256SUMS.minisig, as RANDBLOCKS_SIGNING_KEY names no minisign key",
                  file=sys.stderr)
            return
        # A fixed trusted comment in place of minisign's, which holds the time.
        run("minisign", "-S", "-s", release.key, "-m", release.out / "SHA256SUMS", "-x",
            release.out / "SHA256SUMS.minisig", "-c", f"signature of randblocks {release.version}'s SHA256SUMS",
            "-t", f"randblocks {release.version} SHA256SUMS")

    def check(self, check, name=None, target=None):
        """The sums name the files the record does. The signature is checked where there is one
        and a key to check it with; either missing, the check says that it checked none, and
        why, and with --signed it fails. Given a key, a changed SHA256SUMS, a changed file with
        its sum changed too, and a changed file alone must each fail."""
        summed = sorted(line.split(" ", 2)[2] for line in (check.dist / "SHA256SUMS").read_text().splitlines())
        if summed != sorted(a.name for a in check.artifacts):
            raise Refused("SHA256SUMS sums other files than the record names")
        unchecked = None
        if not (check.dist / "SHA256SUMS.minisig").is_file():
            unchecked = "the release has no SHA256SUMS.minisig"
        elif not check.key:
            unchecked = "no public key given"
        else:
            keyid = key_id(check.key)
        if unchecked:
            if check.signed:
                raise Refused(f"--signed, but no signature can be checked: {unchecked}")
            print(f"  SHA256SUMS: no signature checked: {unchecked}")
        if not verified(check.dist, None if unchecked else check.key):
            raise Refused(f"{check.dist}: the signature or the sums do not check")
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
                with open(changed / file, "a") as out:
                    out.write("x")
            if change.endswith("sum"):
                sum = hashlib.sha256((changed / file).read_bytes()).hexdigest()
                sums = f"{sum}  {file}\n" + "".join(line for line in sums.splitlines(True)
                                                     if not line.rstrip("\n").endswith(f" {file}"))
            (changed / "SHA256SUMS").write_text(sums)
            if verified(changed, check.key, quiet=True):
                raise Refused(f"verification passes with a changed {change}")
            print(f"  with a changed {change}: verification fails, as it must")


def key_id(key):
    """The key's ID as minisign names it: its eight bytes after the algorithm, read as a
    little-endian number."""
    try:
        raw = base64.b64decode(Path(key).read_text().splitlines()[-1], validate=True)
    except (OSError, IndexError, binascii.Error):
        raw = b""
    if len(raw) < 10:
        raise Refused(f"{key}: not a minisign public key")
    return f"{int.from_bytes(raw[2:10], 'little'):016X}"


def verified(folder, key, quiet=False):
    """As docs/releases.md tells a user: the signature of SHA256SUMS, given a key, then the sums of
    the files."""
    shown = {"stdout": None, "stderr": None} if not quiet else {}
    try:
        if key:
            run("minisign", "-Vq", "-p", key, "-m", folder / "SHA256SUMS", "-x", folder / "SHA256SUMS.minisig",
                **shown)
        run("sha256sum", "--check", "--strict", "--quiet", "SHA256SUMS", cwd=folder, **shown)
    except Failed:
        return False
    return True
