# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# A repository folder checked before it is uploaded, as its users' package managers will read it:
# each signature read from its packets by sq (not by gpg, which made them), verified by sqv against
# the folder's own keyring as apt does, and every package the release's bytes.
import email.utils
import re
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path
from types import SimpleNamespace

from release.commands import TOP, Failed, Refused, require, run
from release.kinds.packages import lintian

KEYRING = "randblocks-archive-keyring.pgp"
# What sq names the hashes that stay collision resistant; SHA-1 and MD5 are not among them.
STRONG = {"SHA256", "SHA384", "SHA512", "SHA3-256", "SHA3-512"}
DAY = 86400
# An apt that reads a lapsed Release refuses every update; a week leaves time to re-sign.
MARGIN_DAYS = 7
# The files that hold a detached signature of the file named without it; InRelease signs its own text.
DETACHED = {".sig", ".gpg", ".asc"}
# What signs each metadata file and package, where there is one; InRelease and Release.gpg, both, as
# apt takes either.
SIGNED = {"deb/dists/*/Release": ("InRelease", "Release.gpg"), "rpm/repodata/repomd.xml": ("repomd.xml.asc",),
          "arch/*/randblocks.db": ("randblocks.db.sig",), "arch/*/randblocks.files": ("randblocks.files.sig",),
          "arch/*/*.pkg.tar.zst": ("{name}.sig",)}
# The RPM signature header's reserved space, which a signature is taken from.
RESERVED = 1008
# The RPM signature header's signatures: of the header, and the old ones of header and payload.
RPMSIGNATURES = ("RSAHEADER", "DSAHEADER", "SIGPGP", "SIGGPG")


# Each signature packet of a file as sq dumps it: its hash, its issuer's fingerprint (or key ID).
def packets(path):
    dumped = run("sq", "packet", "dump", path)
    found = []
    for block in re.split(r"^(?=\S)", dumped, flags=re.M):
        if block.startswith("Signature Packet"):
            hashed = re.search(r"^    Hash algo: (\S+)", block, re.M)
            issuer = re.search(r"^      Issuer Fingerprint: (\S+)", block, re.M) or \
                re.search(r"^      Issuer: (\S+)", block, re.M)
            found.append(SimpleNamespace(hash=hashed and hashed[1], issuer=issuer and issuer[1]))
    return found


# Each key of the keyring: {fingerprint or key ID of it or of a subkey: its primary key's fingerprint}.
def keyring(path):
    keys, primary = {}, None
    dumped = run("sq", "packet", "dump", path)
    for kind, fingerprint in re.findall(r"^(Public-Key|Public-Subkey) Packet.*\n(?:    .*\n)*?    Fingerprint: (\S+)",
                                        dumped, re.M):
        primary = fingerprint if kind == "Public-Key" else primary
        keys[fingerprint] = keys[fingerprint[-16:]] = primary
    require(primary, f"check: {path} holds no public key")
    return keys


# The signatures of name held by signature (a file, or a signature packet's bytes): each of a strong
# hash by a key of keys; by every one of them where every (metadata is signed by each key, so that a
# rotation's users trust it with either).
def signatures(name, signature, keys, every):
    found = packets(signature)
    require(found, f"check: {name} holds no signature")
    for each in found:
        require(each.hash in STRONG, f"check: {name} has a signature by {each.issuer} with {each.hash}, "
                f"not SHA-256 or stronger")
        require(each.issuer in keys, f"check: {name} is signed by {each.issuer}, no key of {KEYRING}")
    signers = {keys[each.issuer] for each in found}
    missing = set(keys.values()) - signers
    require(not every or not missing, f"check: {name} is not signed by {' '.join(sorted(missing))} of {KEYRING}")
    return f"{len(found)} signature{'s' * (len(found) > 1)}, {' '.join(sorted({e.hash for e in found}))}"


# As apt 3 does: the clearsigned text and its signature apart, the text dash-unescaped, for sqv.
def unclear(path, work):
    text = path.read_text()
    found = re.fullmatch(r"-----BEGIN PGP SIGNED MESSAGE-----\n(?:Hash: .*\n)*\n(.*?)\n"
                         r"(-----BEGIN PGP SIGNATURE-----\n.*-----END PGP SIGNATURE-----\n)", text, re.S)
    require(found, f"check: {path.name} is not a clearsigned message")
    (work / "signed").write_text(re.sub(r"^- ", "", found[1], flags=re.M))
    (work / "signature").write_text(found[2])
    return work / "signed", work / "signature"


def verified(name, signature, signed, keyring_path, count):
    done = subprocess.run(["sqv", "--signatures", count, "--keyring", keyring_path, signature, signed],
                          capture_output=True, text=True)
    said = " ".join(done.stderr.split())
    require(done.returncode == 0, f"check: {name} does not verify against {KEYRING} by sqv: {said}")


# The RPM's signature header entries {tag: (type, count, data)}, and the lead and the rest of the file
# (header and payload) around it.
def rpmparts(path):
    data = path.read_bytes()
    require(data[96:99] == b"\x8e\xad\xe8", f"check: {path} is no RPM package")
    entries, size = struct.unpack(">II", data[104:112])
    index = [struct.unpack(">IIII", data[112 + 16 * n:128 + 16 * n]) for n in range(entries)]
    store = 112 + 16 * entries
    ends = sorted({offset for _, _, offset, _ in index} | {size})
    parts = {tag: (kind, count, data[store + offset:store + ends[ends.index(offset) + 1]])
             for tag, kind, offset, count in index}
    end = store + size + (-(store + size) % 8)
    return parts, data[:96], data[end:]


# A signed RPM is the release's own: rpmsign --delsign gives back its header and payload and every
# signature header entry byte for byte, but not the reserved space the signature was taken from, nor
# the lead's architecture number, which rpmsign writes from its own table (rpm reads the lead no more).
def samerpm(signed, released, work):
    bare = work / signed.name
    bare.write_bytes(signed.read_bytes())
    run("rpmsign", "--delsign", bare)
    (mine, lead, rest), (theirs, lead0, rest0) = rpmparts(bare), rpmparts(released)
    mine.pop(RESERVED, None), theirs.pop(RESERVED, None)
    require((mine, lead[:8] + lead[10:], rest) == (theirs, lead0[:8] + lead0[10:], rest0),
            f"check: {signed.name}, its signature taken off, is not the release's {released.name}")


def rpmsigned(path, keys, work, armored):
    said = []
    for tag in RPMSIGNATURES:
        value = run("rpm", "-qp", "--qf", f"%{{{tag}}}", path).strip()
        if value != "(none)":
            (work / tag).write_bytes(bytes.fromhex(value))
            said.append(signatures(f"{path.name}'s {tag}", work / tag, keys, every=False))
    require(said, f"check: {path} has no signature")
    # Its digests and signature, checked by rpm against the keyring alone, as dnf and zypper do.
    run("rpmkeys", "--dbpath", work / "rpmdb", "--import", armored)
    checked = subprocess.run(["rpmkeys", "--dbpath", work / "rpmdb", "--checksig", "--verbose", path],
                             capture_output=True, text=True)
    told = " ".join((checked.stdout + checked.stderr).split())
    require(checked.returncode == 0 and re.search(r"Header V4 \S+ Signature, key ID \S+: OK", told),
            f"check: rpm does not find {path.name}'s signature good: {told}")
    return "; ".join(said) + ", verified by rpm"


# rpmlint at its strictest, as for the release's RPMs, on the signed copies, whose signatures it checks
# by the rpm database of its home's macros: the one rpmsigned made, which trusts the folder's keys.
def linted(rpms, work):
    (work / ".rpmmacros").write_text(f"%_dbpath {work / 'rpmdb'}\n")
    try:
        run("rpmlint", "--strict", "-c", TOP / "release/packages/rpmlint.toml", *rpms, env={"HOME": str(work)})
    except Failed as failure:
        require(False, f"check: rpmlint fails the signed RPMs: {' '.join(failure.stdout.split())}")
    print(f"check: rpmlint passes the {len(rpms)} signed RPMs")


# When Release's Valid-Until lapses, in seconds since 1970.
def valid_until(release):
    found = re.search(r"^Valid-Until: (.*)$", release.read_text(), re.M)
    require(found, f"check: {release} has no Valid-Until")
    return email.utils.parsedate_to_datetime(found[1]).timestamp()


def check(out, dist):
    out, dist = Path(out).resolve(), Path(dist).resolve()
    keyfile = out / KEYRING
    if not keyfile.is_file():
        raise Refused(f"check: {out} is not a repository folder: it holds no {KEYRING}", 2)
    keys, now = keyring(keyfile), time.time()
    count = str(len(set(keys.values())))
    print(f"check: {KEYRING}: {' '.join(sorted(set(keys.values())))}")
    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        for pattern, names in SIGNED.items():
            for file in out.glob(pattern):
                for each in (name.format(name=file.name) for name in names):
                    require(file.with_name(each).is_file(), f"check: {file.relative_to(out)} is unsigned: no {each}")
        for signature in sorted(p for p in out.rglob("*") if p.suffix in DETACHED or p.name == "InRelease"):
            if signature.name.startswith("randblocks-archive-keyring."):
                continue
            name = str(signature.relative_to(out))
            # A package is signed by the newest key alone, as an RPM's header holds one signature.
            every = not signature.name.endswith(".pkg.tar.zst.sig")
            said = signatures(name, signature, keys, every)
            if signature.name == "InRelease":
                signed, detached = unclear(signature, work)
                release = signature.with_name("Release")
                require(release.is_file() and signed.read_text() == release.read_text().rstrip("\n"),
                        f"check: {name} does not hold the text of its Release")
            else:
                signed, detached = signature.with_suffix(""), signature
                require(signed.is_file(), f"check: {name} signs {signed.name}, which the folder lacks")
            verified(name, detached, signed, keyfile, count if every else "1")
            print(f"check: {name}: {said}, verified by sqv")
        for release in out.glob("deb/dists/*/Release"):
            lapses = valid_until(release)
            when = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime(lapses))
            if lapses < now + MARGIN_DAYS * DAY:
                raise Refused(f"check: {release.relative_to(out)}'s Valid-Until, {when}, is within {MARGIN_DAYS} "
                              f"days: `release/repository sign {out}` renews it", 1)
            print(f"check: {release.relative_to(out)}: valid until {when}, {int((lapses - now) // DAY)} days from now")
        for released in sorted(dist.glob("randblocks*")):
            if not re.search(r"\.deb$|\.pkg\.tar\.zst$|(?<!\.src)\.rpm$", released.name):
                continue
            copies = list(out.rglob(released.name))
            require(copies, f"check: the repository lacks {released.name}")
            for copy in copies:
                if released.suffix == ".rpm":
                    said = rpmsigned(copy, keys, work, out / "randblocks-archive-keyring.asc")
                    samerpm(copy, released, work)
                    said += ", the release's bytes but the signature"
                else:
                    require(copy.read_bytes() == released.read_bytes(),
                            f"check: {copy.relative_to(out)} is not the release's {released.name}")
                    said = "the release's bytes"
                print(f"check: {copy.relative_to(out)}: {said}")
        # The keyring package as the release's .debs are held: by lintian's gate.
        for keyring_deb in sorted(out.glob("deb/pool/main/r/randblocks-archive-keyring/*.deb")):
            lintian(keyring_deb)
            print(f"check: {keyring_deb.relative_to(out)}: lintian passes it")
        signedrpms = sorted(p for p in out.rglob("*.rpm"))
        if signedrpms:
            linted(signedrpms, work)
    print(f"check: {out} is signed as its users' package managers will take it", file=sys.stderr)
