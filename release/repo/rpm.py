# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The repository's rpm-md part, for dnf and zypper: the release's RPMs signed in their headers by
# rpmsign, with the newest release before them, indexed by createrepo_c; repomd.xml signed apart.
import functools
import os
import re
import shutil
import struct
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from release.commands import TOP, Failed, Refused, insist, run

REPODATA = "{http://linux.duke.edu/metadata/repo}"
# rpmsign runs gpg itself: Debian's rpm names a gpg2 it does not ship; SHA-512 over the header.
SIGNING = {"__gpg": "/usr/bin/gpg", "_gpg_digest_algo": "sha512"}
# The signature header's padding that a signature takes its room from.
RESERVEDSPACE = 1008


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


# A package's lead, its signature header as entries (tag, type, count, value), and the rest: the
# header and payload that the signature and digests cover. The reserved space's zeros count only
# as zeros: rpm 4.18.0's --delsign does not give back the room a signature took from it (4.18.1
# does).
def parts(data):
    start = 96
    count, size = struct.unpack(">II", data[start + 8:start + 16])
    store = start + 16 + 16 * count
    entries = sorted(struct.unpack(">IIII", data[start + 16 + 16 * i:start + 32 + 16 * i]) for i in range(count))
    offsets = sorted(offset for _, _, offset, _ in entries)
    values = {offset: data[store + offset:store + end] for offset, end in zip(offsets, offsets[1:] + [size])}
    header = [(tag, kind, None, any(values[offset])) if tag == RESERVEDSPACE
              else (tag, kind, number, values[offset]) for tag, kind, offset, number in entries]
    return data[:start], header, data[store + size + (-size % 8):]


# Each signed package verifies by the folder's keys, in a database of its own, and is the release's
# package byte for byte but for its signature: its lead and the rest as they are (--delsign
# rewrites the lead with this machine's architecture), its signature header once rpmsign deleted
# the signature.
def check(repo):
    rpms = repo.out / "rpm"
    with tempfile.TemporaryDirectory() as work:
        run("rpmkeys", "--dbpath", work, "--import", repo.out / "randblocks-archive-keyring.asc")
        for path in packages(repo.dist):
            signed = rpms / path.name
            insist(signed.is_file(), f"repository: {signed} is missing", 1)
            said = subprocess.run(["rpmkeys", "--dbpath", work, "--checksig", "--verbose", signed], text=True,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            good = re.search(r"Header V4 (EdDSA|RSA)/SHA(256|384|512) Signature, key ID \w+: OK", said.stdout)
            insist(said.returncode == 0 and good,
                   f"{said.stdout}repository: {signed} is not signed by the folder's keys with SHA-256 or stronger", 1)
            bare = Path(work, path.name)
            shutil.copyfile(signed, bare)
            run("rpmsign", "--delsign", bare)
            (lead, _, rest), (_, header, _), release = parts(signed.read_bytes()), parts(bare.read_bytes()), \
                parts(path.read_bytes())
            insist((lead, header, rest) == release, f"repository: {signed}, its signature deleted, is not {path}", 1)
        # rpmlint reads rpm's database from the macros of its home: this one, which trusts the folder's keys.
        Path(work, ".rpmmacros").write_text(f"%_dbpath {work}\n")
        try:
            run("rpmlint", "--strict", "-c", TOP / "release/packages/rpmlint.toml", *packages(rpms), env={"HOME": work},
                stderr=subprocess.STDOUT)
        except Failed as failure:
            raise Refused(f"{failure.stdout}rpmlint fails the signed packages of {rpms}")
    print(f"rpm: {len(packages(repo.dist))} signed packages, each the release's but for its signature; rpmlint clean")
