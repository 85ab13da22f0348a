# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The repository's OpenPGP keys: the maintainer's secret key file, imported into a GNUPGHOME of
# this run alone and held to what the package managers' verifiers accept for years, not months.
import contextlib
import getpass
import os
import shutil
import sys
import tempfile
import time
from pathlib import Path

from release.commands import Failed, Refused, insist, run

DAY = 86400
# A key that lapses sooner would lock every user out before the next publish is due.
MARGIN_DAYS = 90
RSA, EDDSA = "1", "22"
# SHA-1 signatures are refused by apt's sqv; every signature is made with SHA-512.
DIGEST = ["--digest-algo", "SHA512", "--personal-digest-preferences", "SHA512", "--cert-digest-algo", "SHA512"]
PRESET = "/usr/lib/gnupg/gpg-preset-passphrase"


class Keys:
    def __init__(self, home, records):
        self.home = home
        self.env = {**os.environ, "GNUPGHOME": str(home)}
        self.created = {r["fingerprint"]: r["created"] for r in records}
        self.fingerprints = sorted(self.created, key=self.created.get)
        self.newest = self.fingerprints[-1]

    # gpg on this run's home; at fakes (and freezes) the time, for a signature that is the same on a
    # rerun, though never before a key was made, which every verifier refuses.
    def gpg(self, *args, input=None, at=None):
        faked = [f"--faked-system-time={max(at, *self.created.values())}!"] if at is not None else []
        return run("gpg", "--batch", "--quiet", "--no-tty", "--homedir", self.home, "--no-auto-check-trustdb",
                   *faked, *DIGEST, *args, input=input)

    def signers(self, every):
        return [arg for fpr in (self.fingerprints if every else [self.newest]) for arg in ("--local-user", f"{fpr}!")]

    def detach(self, file, out, armor, at=None, every=True):
        Path(out).unlink(missing_ok=True)
        self.gpg(*self.signers(every), *(["--armor"] if armor else []), "--output", out, "--detach-sign", file, at=at)

    def clearsign(self, file, out, at=None):
        Path(out).unlink(missing_ok=True)
        self.gpg(*self.signers(True), "--output", out, "--clearsign", file, at=at)

    # Only what a verifier needs: the keys, their user IDs and self-signatures.
    def public(self, out, armor):
        Path(out).unlink(missing_ok=True)
        self.gpg("--export-options", "export-minimal", *(["--armor"] if armor else []), "--output", out,
                 "--export", *self.fingerprints)


# The secret keys' records from gpg's colon listing: a key with its signing subkeys.
def listed(home):
    said = run("gpg", "--batch", "--homedir", home, "--with-colons", "--with-keygrip", "--list-secret-keys")
    keys = []
    for fields in (line.split(":") for line in said.splitlines()):
        if fields[0] in ("sec", "ssb"):
            part = {"kind": fields[0], "bits": int(fields[2]), "algorithm": fields[3], "created": int(fields[5]),
                    "expires": int(fields[6] or 0), "uses": fields[11], "curve": fields[16]}
            (keys.append({**part, "parts": [part]}) if fields[0] == "sec" else keys[-1]["parts"].append(part))
        elif fields[0] == "fpr" and keys and "fingerprint" not in keys[-1]:
            keys[-1]["fingerprint"] = fields[9]
        elif fields[0] == "grp" and keys:
            keys[-1]["parts"][-1]["keygrip"] = fields[9]
    return keys


# Why a key must not sign the repository, or None.
def unfit(key, checked_at):
    for part in key["parts"]:
        if part["kind"] == "ssb" and "s" not in part["uses"]:
            continue
        if not (part["algorithm"] == EDDSA and part["curve"] == "ed25519" or part["algorithm"] == RSA
                and part["bits"] >= 3072):
            return "it is neither Ed25519 nor RSA of 3072 bits or more"
        if not part["expires"]:
            return "it has no expiry date"
        if part["expires"] < checked_at + MARGIN_DAYS * DAY:
            lapse = time.strftime("%Y-%m-%d", time.gmtime(part["expires"]))
            return f"it expires on {lapse}, within {MARGIN_DAYS} days (extend it: docs/repository.md)"
    return None


# A protected key's passphrase, asked once and held by this run's agent for every signer,
# rpmsign's gpg among them; an unprotected key is signed with at once.
def unlock(home, keys):
    if opens(home, keys):
        return
    asked = getpass.getpass("repository: the passphrase of the signing key: ") if sys.stdin.isatty() \
        else sys.stdin.readline().rstrip("\n")
    for part in (part for key in keys for part in key["parts"]):
        run(PRESET, "--homedir", home, "--preset", part["keygrip"], input=asked + "\n",
            env={"GNUPGHOME": str(home)})
    insist(opens(home, keys), "repository: that passphrase does not open the signing key", 2)


# Whether every key signs with no passphrase asked; to standard output, as gpg deletes the output
# file of a signature it could not make.
def opens(home, keys):
    try:
        for key in keys:
            run("gpg", "--batch", "--homedir", home, "--pinentry-mode", "error", "--local-user",
                f"{key['fingerprint']}!", "--output", "-", "--detach-sign", input=b"probe")
        return True
    except Failed:
        return False


@contextlib.contextmanager
def keys(path, checked_at=None):
    insist(path and os.access(path, os.R_OK), f"repository: RANDBLOCKS_REPOSITORY_KEY names {path or 'nothing'},"
           " which cannot be read: it must name the OpenPGP secret key file to sign with", 2)
    checked_at = int(time.time()) if checked_at is None else checked_at
    home = Path(tempfile.mkdtemp(prefix="randblocks-gnupg."))
    try:
        home.chmod(0o700)
        (home / "gpg-agent.conf").write_text("allow-preset-passphrase\n")
        try:
            run("gpg", "--batch", "--homedir", home, "--import", path)
        except Failed as failure:
            raise Refused(f"repository: {path} is not an OpenPGP key file gpg can import: "
                          f"{failure.stderr.strip().splitlines()[-1:]}", 2)
        found = listed(home)
        insist(found, f"repository: {path} holds no secret key", 2)
        for key in found:
            why = unfit(key, checked_at)
            insist(not why, f"repository: the key {key['fingerprint']} in {path} is refused: {why}", 2)
        unlock(home, found)
        yield Keys(home, found)
    finally:
        stopped(home)


# The home's agent stopped and the home removed, whatever became of them.
def stopped(home):
    with contextlib.suppress(Failed, FileNotFoundError):
        run("gpgconf", "--homedir", home, "--kill", "all")
    shutil.rmtree(home, ignore_errors=True)


# A throwaway key, as CI and the tests make one: Ed25519, unprotected, made ago days back and
# expiring days from now.
def make(path, days=730, ago=0, name="randblocks archive (throwaway) <randblocks@example.org>"):
    home = Path(tempfile.mkdtemp(prefix="randblocks-gnupg."))
    try:
        made = int(time.time()) - ago * DAY
        run("gpg", "--batch", "--homedir", home, f"--faked-system-time={made}!", "--passphrase", "",
            "--quick-generate-key", name, "ed25519", "sign", f"{days + ago}d")
        Path(path).write_bytes(run("gpg", "--batch", "--homedir", home, "--export-secret-keys", input=b""))
        Path(path).chmod(0o600)
    finally:
        stopped(home)
