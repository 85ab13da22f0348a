# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""The bill of materials of each program, beside its archives, written by CycloneDX's own library."""
import hashlib
import json

from release.commands import TOP, Failed, Refused, run
from release.kinds import Artifact, Kind, told


REVIEWED = TOP / "releasecheck/reviewed"


def reviewed(name, bom):
    """Each library's licence and copyright statements are those someone read in its source, by hand, for
    that version (releasecheck/reviewed/NAME-VERSION): a new version fails until its file is written."""
    for library in bom.get("components", []):
        who = f"{library.get('name')} {library.get('version')}"
        file = REVIEWED / f"{library.get('name')}-{library.get('version')}"
        if not file.is_file():
            raise Refused(f"{name}: {who} is unreviewed: no {file.relative_to(TOP)} says its licence and"
                          " copyright statements")
        lines = [line for line in file.read_text().splitlines() if not line.startswith("#")]
        licence = " AND ".join(each.get("expression", each.get("license", {}).get("id", "")) for each in
                               library.get("licenses", []))
        if told(lines, "licence") != [licence]:
            raise Refused(f"{name}: {who}: its licence {licence} is not the one reviewed,"
                          f" {' '.join(told(lines, 'licence'))} ({file.relative_to(TOP)})")
        said, statements = library.get("copyright", "").split("\n"), told(lines, "statement")
        for statement in said:
            if statement not in statements:
                raise Refused(f"{name}: {who}: its copyright statement \"{statement}\" is not one reviewed in"
                              f" {file.relative_to(TOP)}")
        for statement in statements:
            if statement not in said:
                raise Refused(f"{name}: {who}: it drops the reviewed copyright statement \"{statement}\"")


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

    def before(self, check, name, target):
        """Read first, as the archives and packages are held to what it says (releasecheck/components)."""
        try:
            check.boms[target] = run("node", TOP / "releasecheck/components", check.dist / name).splitlines()
        except Failed as failure:
            raise Refused(failure.stderr.rstrip())
        reviewed(name, json.loads((check.dist / name).read_text()))
        print(f"  {name}: each component's version its release's, and its purl, CPE and pedigree of it;"
              " each library's licence and copyright statements those reviewed")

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
