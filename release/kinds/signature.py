# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""SHA256SUMS, the sums of every other file, and given a key its minisign
signature, SHA256SUMS.minisig: made last, over the artifacts, and checked
first; no row names it."""
from pathlib import Path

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
