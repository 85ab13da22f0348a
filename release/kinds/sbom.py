# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""The bill of materials of a program, beside its archive: one for each
program, however many archives hold it, written in CycloneDX by its own
library (release/bom/write)."""
import shutil
from pathlib import Path

from release.kinds import Artifact, Kind


class Sbom(Kind):
    name = "sbom"
    make_tools, check_tools = ("node", "npm"), ("node",)

    def files(self, facts, target):
        target = getattr(target, "name", target)
        return [Artifact(f"randblocks-{facts.version}-{target}.cdx.json", self.name, target)]

    def folder(self, name):
        return None

    def members(self, path):
        return [Path(path).name]

    def unpack(self, path, tree):
        Path(tree).mkdir(parents=True, exist_ok=True)
        shutil.copy(path, tree)
