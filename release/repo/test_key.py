# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The repository signs only with a key its users' verifiers will take for years: each unfit key is
# refused by the command itself, before anything is written, with the reason.
import io
import subprocess

import pytest

from release.commands import TOP
from release.repo import key

REPOSITORY = TOP / "release/repository"


# A secret key file made by gpg itself, as a maintainer would, in a home of its own.
def gpgkey(folder, name, algorithm, expiry, passphrase=""):
    home = folder / f"{name}.home"
    home.mkdir(mode=0o700)
    gpg = ["gpg", "--batch", "--homedir", home, "--pinentry-mode", "loopback", "--passphrase", passphrase]
    made = subprocess.run([*gpg, "--quick-generate-key", f"{name} <{name}@example.org>", algorithm, "sign", expiry],
                          capture_output=True, text=True)
    assert made.returncode == 0, made.stderr
    key = folder / f"{name}.key"
    key.write_bytes(subprocess.run([*gpg, "--export-secret-keys"], check=True, capture_output=True).stdout)
    subprocess.run(["gpgconf", "--homedir", home, "--kill", "all"])
    return key


def index(tmp_path, key, passphrase=""):
    (tmp_path / "dist").mkdir(exist_ok=True)
    (tmp_path / "dist/randblocks-9.9.9.tar.gz").touch()
    return subprocess.run([REPOSITORY, "index", tmp_path / "dist", tmp_path / "none", tmp_path / "new"],
                          env={"PATH": "/usr/bin:/bin", "RANDBLOCKS_REPOSITORY_KEY": str(key),
                               "SOURCE_DATE_EPOCH": "1767225600", "HOME": str(tmp_path)},
                          input=passphrase + "\n", capture_output=True, text=True)


@pytest.mark.parametrize("algorithm, expiry, refusal", [
    ("ed25519", "30d", r"within 90 days"),
    ("rsa2048", "2y", "neither Ed25519 nor RSA of 3072 bits or more"),
    ("ed25519", "never", "it has no expiry date"),
])
def test_an_unfit_key_is_refused_before_anything_is_written(tmp_path, algorithm, expiry, refusal):
    done = index(tmp_path, gpgkey(tmp_path, "unfit", algorithm, expiry))
    assert done.returncode == 2, done.stderr
    assert refusal in done.stderr.splitlines()[-1]
    assert not (tmp_path / "new").exists()


def test_a_wrong_passphrase_is_refused(tmp_path):
    done = index(tmp_path, gpgkey(tmp_path, "locked", "ed25519", "2y", passphrase="secret"), passphrase="wrong")
    assert done.returncode == 2
    assert done.stderr.splitlines()[-1] == "repository: that passphrase does not open the signing key"


# Fit keys sign what sqv, apt's verifier, takes by the keyring they export, the same bytes at the same
# time; a file of two keys signs with both, as a rotation needs.
@pytest.mark.parametrize("made", [[("ed25519", "")], [("rsa3072", "")], [("ed25519", "secret")],
                                  [("ed25519", ""), ("rsa3072", "")]])
def test_fit_keys_sign_for_sqv_the_same_on_a_rerun(tmp_path, monkeypatch, made):
    files = [gpgkey(tmp_path, f"fit{n}", algorithm, "2y", passphrase) for n, (algorithm, passphrase) in enumerate(made)]
    both = tmp_path / "keys"
    both.write_bytes(b"".join(file.read_bytes() for file in files))
    monkeypatch.setattr("sys.stdin", io.StringIO("secret\n"))
    (tmp_path / "signed").write_text("Suite: stable\n")
    with key.keys(str(both)) as keys:
        assert len(keys.fingerprints) == len(made)
        keys.public(tmp_path / "keyring.pgp", armor=False)
        for name in ("one", "two"):
            keys.detach(tmp_path / "signed", tmp_path / name, armor=False, at=1767225600)
        keys.clearsign(tmp_path / "signed", tmp_path / "clear")
    assert (tmp_path / "one").read_bytes() == (tmp_path / "two").read_bytes()
    # apt 3 verifies by sqv, apt 2.6 by gpgv, which checks a clearsigned file whole.
    for verifier in (["sqv", "--signatures", str(len(made)), "--keyring", tmp_path / "keyring.pgp", tmp_path / "one",
                      tmp_path / "signed"], ["gpgv", "--keyring", tmp_path / "keyring.pgp", tmp_path / "clear"]):
        done = subprocess.run(verifier, capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
    assert done.stderr.count("Good signature") == len(made)
