# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The repository's rpm-md part, for dnf and zypper: the release's RPMs signed in their headers by
# rpmsign, with the newest release before them, indexed by createrepo_c; repomd.xml signed apart.
import functools
import os
import re
import shutil
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from release.commands import insist, run

REPODATA = "{http://linux.duke.edu/metadata/repo}"
# rpmsign runs gpg itself: Debian's rpm names a gpg2 it does not ship; SHA-512 over the header.
SIGNING = {"__gpg": "/usr/bin/gpg", "_gpg_digest_algo": "sha512"}


def packages(folder):
    return sorted(path for path in Path(folder).glob("*.rpm") if not path.name.endswith(".src.rpm"))


def evr(path):
    return run("rpm", "-qp", "--nosignature", "--qf", "%{VERSION}-%{RELEASE}", path)


def vercmp(a, b):
    return int(run("rpm", "--eval", f"%{{lua: print(rpm.vercmp('{a}', '{b}'))}}"))


# The signed packages of the newest release in previous older than this one: an older one is dropped.
def kept(previous, this):
    found = {}
    for path in packages(previous / "rpm") if previous else []:
        found.setdefault(evr(path), []).append(path)
    older = sorted((v for v in found if vercmp(v, this) < 0), key=functools.cmp_to_key(vercmp))
    return found[older[-1]] if older else []


# The key ID its header's signature names, or None.
def signer(path):
    said = run("rpm", "-qp", "--nosignature", "--qf", "%{DSAHEADER:pgpsig}%{RSAHEADER:pgpsig}", path)
    found = re.search(r"Key ID ([0-9a-f]{16})", said)
    return found and found[1].upper()


def addsign(repo, path):
    # The time of the release, so that a rerun signs the same bytes (Ed25519's signatures are
    # deterministic), but never before the key was made, which gpg refuses.
    at = max(repo.epoch, repo.keys.created[repo.keys.newest])
    macros = {**SIGNING, "_gpg_name": repo.keys.newest, "_gpg_sign_cmd_extra_args": f"--faked-system-time {at}!"}
    run("rpmsign", *(arg for name, value in macros.items() for arg in ("--define", f"{name} {value}")),
        "--addsign", path, env=repo.keys.env)


def index(repo):
    rpms = repo.out / "rpm"
    rpms.mkdir(parents=True)
    this = f"{repo.version}-{repo.release}"
    ours = packages(repo.dist)
    insist(ours, f"repository: {repo.dist} holds no binary RPM", 2)
    for path in ours:
        shutil.copyfile(path, rpms / path.name)
        addsign(repo, rpms / path.name)
    # A release kept from before its key was retired is signed again, as the keyring lacks that key now.
    for path in kept(repo.previous, this):
        shutil.copyfile(path, rpms / path.name)
        if signer(path) not in {fingerprint[-16:] for fingerprint in repo.keys.fingerprints}:
            run("rpmsign", "--delsign", rpms / path.name)
            addsign(repo, rpms / path.name)
    # createrepo_c records each package's modification time.
    for path in packages(rpms):
        os.utime(path, (repo.epoch, repo.epoch))
    metadata(rpms, repo.epoch)
    # A client that read the previous repomd.xml just before this folder replaced it still finds its files.
    if repo.previous and (repo.previous / "rpm/repodata/repomd.xml").is_file():
        for name in listed(repo.previous / "rpm"):
            if not (rpms / name).exists():
                shutil.copyfile(repo.previous / "rpm" / name, rpms / name)
    (repo.out / "randblocks.repo").write_text(
        f"[randblocks]\nname=randblocks\nbaseurl={repo.url}rpm\nenabled=1\ngpgcheck=1\nrepo_gpgcheck=1\n"
        f"gpgkey={repo.url}randblocks-archive-keyring.asc\n")


# gz, which every dnf and zypper reads; no sqlite databases, which neither needs; the release's time.
def metadata(rpms, epoch):
    run("createrepo_c", "--quiet", "--no-database", "--general-compress-type=gz", f"--revision={epoch}",
        "--set-timestamp-to-revision", rpms)


# The metadata files a repomd.xml names, as paths in its repository.
def listed(folder):
    tree = ElementTree.parse(folder / "repodata/repomd.xml")
    return [where.get("href") for where in tree.iter(f"{REPODATA}location")]


def sign(repo):
    repomd = repo.out / "rpm/repodata/repomd.xml"
    repo.keys.detach(repomd, repomd.with_name("repomd.xml.asc"), armor=True, at=repo.now)
