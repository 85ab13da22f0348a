# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The Arch Linux repository: arch/<arch>/ with the packages, each with its detached .sig, and
# repo-add's databases, which name the newest release alone (a pacman database holds one version
# of a package); the release before it stays beside, for a client whose database is a publish old
# and for pacman -U of the older version.
import gzip
import io
import shutil
import tarfile
import tempfile
from functools import cmp_to_key

from release.commands import insist, run

ARCHES = ("x86_64", "aarch64")
# What pacman fetches (randblocks.db, and randblocks.files for pacman -F), and the names repo-add
# gives them; copies, not repo-add's links, as a static web host or its upload may not keep a link.
DATABASES = {"randblocks.db": "randblocks.db.tar.gz", "randblocks.files": "randblocks.files.tar.gz"}


def package(version, arch):
    return f"randblocks-{version}-{arch}.pkg.tar.zst"


def index(repo):
    this = f"{repo.version}-{repo.release}"
    for arch in ARCHES:
        folder = repo.out / "arch" / arch
        folder.mkdir(parents=True, exist_ok=True)
        made = repo.dist / package(this, arch)
        insist(made.is_file(), f"repository: {repo.dist} has no {made.name}", 2)
        shutil.copyfile(made, folder / made.name)
        before = kept(repo.previous / "arch" / arch if repo.previous else None, this, arch)
        if before:
            shutil.copyfile(repo.previous / "arch" / arch / before, folder / before)
        # The release kept is signed again, as the key that signed it may be retired and gone from the keyring.
        for name in filter(None, (made.name, before)):
            repo.keys.detach(folder / name, folder / f"{name}.sig", armor=False, at=repo.epoch, every=False)
        databases(folder, made.name, repo.epoch)
    (repo.out / "pacman.conf").write_text(
        "# randblocks: append to /etc/pacman.conf\n"
        f"[randblocks]\nSigLevel = Required\nServer = {repo.url}arch/$arch\n")


# The newest release in folder older than this one, or None.
def kept(folder, this, arch):
    names = [path.name for path in folder.glob(package("*", arch))] if folder else []
    older = [name for name in names if vercmp(version(name, arch), this) < 0]
    return max(older, key=cmp_to_key(lambda a, b: vercmp(version(a, arch), version(b, arch))), default=None)


def version(name, arch):
    return name.removeprefix("randblocks-").removesuffix(f"-{arch}.pkg.tar.zst")


def vercmp(a, b):
    return int(run("vercmp", a, b))


# repo-add's databases of the one package beside its .sig, each repacked with SOURCE_DATE_EPOCH's
# time and root's owner, as repo-add stamps its entries with the run's time and the builder's ids.
def databases(folder, name, epoch):
    # Each entry carries its package's signature (%PGPSIG%), which so comes inside the signed database,
    # none fetched apart; what Arch saves by leaving them out is nothing for one package. pacman 6.1's
    # repo-add puts them in only when asked, 6.0's always.
    sigs = ["--include-sigs"] if "--include-sigs" in run("repo-add", "--help") else []
    with tempfile.TemporaryDirectory() as work:
        run("repo-add", "--quiet", *sigs, f"{work}/randblocks.db.tar.gz", folder / name, env={"TMPDIR": work})
        for link, made in DATABASES.items():
            data = repack(f"{work}/{made}", epoch)
            for each in (link, made):
                (folder / each).write_bytes(data)


def repack(path, epoch):
    out = io.BytesIO()
    with tarfile.open(path) as made, gzip.GzipFile(fileobj=out, mode="wb", filename="", mtime=epoch) as packed, \
            tarfile.open(fileobj=packed, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        for member in sorted(made.getmembers(), key=lambda m: m.name):
            data = made.extractfile(member) if member.isfile() else None
            member.mtime, member.uid, member.gid, member.uname, member.gname = epoch, 0, 0, "root", "root"
            member.mode = 0o755 if member.isdir() else 0o644
            tar.addfile(member, data)
    return out.getvalue()


# The databases' signatures by every key, at the time of signing.
def sign(repo):
    for arch in ARCHES:
        folder = repo.out / "arch" / arch
        for each in (name for pair in DATABASES.items() for name in pair):
            repo.keys.detach(folder / each, folder / f"{each}.sig", armor=False, at=repo.now)
