# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""SHA256SUMS, the sums of every other file, and given a key its minisign
signature, SHA256SUMS.minisig: made last, over the artifacts, and checked
first; no row names it."""
import hashlib
import sys
from pathlib import Path

from release.commands import Refused, run
from release.kinds import Kind


class Signature(Kind):
    name = "signature"
    # Asked for only where there is a key to sign or check with.
    make_tools = check_tools = ("minisign",)

    def files(self, facts=None, folder=None):
        """Its files, or those that folder holds of them."""
        signed = folder is None or (Path(folder) / "SHA256SUMS.minisig").is_file()
        return ["SHA256SUMS"] + (["SHA256SUMS.minisig"] if signed else [])

    def folder(self, name):
        return None

    # The sums of exactly the files the record names: one made beside them, or one missing, is an error.
    def make(self, release, name, target):
        named = [artifact.name for artifact in release.artifacts]
        made = sorted(file.name for file in release.out.glob("randblocks[-_]*"))
        if made != sorted(named):
            sys.stderr.writelines([*(f"< {file}\n" for file in sorted(set(made) - set(named))),
                                   *(f"> {file}\n" for file in sorted(set(named) - set(made)))])
            raise Refused("release: the files made (<) are not those the record names (>)")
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
