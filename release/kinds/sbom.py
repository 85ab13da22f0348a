# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""The bill of materials of a program, beside its archive: one for each
program, however many archives hold it, written in CycloneDX by its own
library (release/bom/write)."""
import shutil
from pathlib import Path

from release.commands import run
from release.kinds import Artifact, Kind


class Sbom(Kind):
    name = "sbom"
    make_tools, check_tools = ("node", "npm"), ("node",)

    def files(self, facts, target):
        target = getattr(target, "name", target)
        return [Artifact(f"randblocks-{facts.version}-{target}.cdx.json", self.name, target)]

    # From what the program's build read of its link, checked first by sbom.cmake, and the sum of
    # the source tarball, which the source kind made first.
    def make(self, release, name, target):
        from release.kinds import KINDS
        tarball = release.out / KINDS["source"].files(release, None)[0].name
        program = next(file for file in (release.builds[target] / "stage/common/bin").iterdir() if file.is_file())
        linked, bom = release.linked[target], release.top / "build/bom"
        run(release.top / "release/bom/fetch", bom, stdout=None, stderr=None)
        run("cmake", f"-DLINKED={';'.join(map(str, linked))}", "-DORIGINS=ON", "-DRELEASE=ON",
            f"-DLICENSE={release.top / 'LICENSE'}", "-P", release.top / "release/bom/sbom.cmake",
            stdout=None, stderr=None)
        run(release.top / "release/bom/write", target, release.version, program, tarball, release.out / name,
            *linked, env={"NODE_PATH": bom / "node_modules"}, stdout=None, stderr=None)

    def folder(self, name):
        return None

    def members(self, path):
        return [Path(path).name]

    def unpack(self, path, tree):
        Path(tree).mkdir(parents=True, exist_ok=True)
        shutil.copy(path, tree)
