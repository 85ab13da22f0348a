# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""The bill of materials of each program, beside its archives, written by CycloneDX's own library."""
import hashlib
import json

from release import project, record
from release.commands import TOP, Failed, Refused, run
from release.kinds import Artifact, Kind

# The system of a row, as its package URL's os qualifier and the target's own name say it.
SYSTEMS = {"Linux": "linux", "Darwin": "macos", "Windows": "windows"}


def platform(target):
    """The processors and system the target's program runs on: a row's own, or those of the shares
    the universal program joins."""
    from release.kinds import KINDS
    rows = {row.name: row for row in record.rows()}
    shares = [rows[target]] if target in rows else KINDS["universal"].shares(rows.values())
    return ",".join(row.processor for row in shares), SYSTEMS[shares[0].system]


# What the bill of materials states of the program beside the build's own account of it.
def facts(release, target):
    arch, system = platform(target)
    return json.dumps({"target": target, "version": release.version, "arch": arch, "os": system,
                       "maintainer": project.fact("maintainer"), "homepage": project.fact("homepage")})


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
        run(release.top / "release/bom/write", facts(release, target), program, tarball, release.out / name,
            *linked, env={"NODE_PATH": bom / "node_modules"}, stdout=None, stderr=None)

    def folder(self, name):
        return None

    def before(self, check, name, target):
        """Read first, as the archives and packages are held to what it says (releasecheck/components)."""
        try:
            check.boms[target] = run("node", TOP / "releasecheck/components", check.dist / name).splitlines()
        except Failed as failure:
            raise Refused(failure.stderr.rstrip())
        print(f"  {name}: each component's version its release's, and its purl, CPE and pedigree of it")

    def check(self, check, name, target):
        """It names this version, the source tarball and the program an archive checked before held."""
        program = json.loads((check.dist / name).read_text())["metadata"]["component"]
        source = next(r for r in program["externalReferences"] if r["type"] == "source-distribution")
        said = f"{program['name']} {program['version']} {source['url']} {source['hashes'][0]['content']}" \
               f" {program['hashes'][0]['content']}"
        sums = [hashlib.sha256(file.read_bytes()).hexdigest()
                for file in (check.dist / check.tarball, check.work / "programs" / target)]
        if said != f"randblocks {check.facts.version} {check.tarball} {sums[0]} {sums[1]}":
            raise Refused(f"{name} says: {said}\n{name}: not the bill of materials of {check.facts.version},"
                          " its source and its program")
        print(f"  {name}: randblocks {check.facts.version}, its source tarball and program by their SHA-256")
