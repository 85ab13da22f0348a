# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# index and sign, as release/repository runs them: what every format is handed, and the keys opened once.
import os
import re
import sys
import time
from pathlib import Path
from types import SimpleNamespace

from release import project, repo
from release.commands import TOP, Failed, Refused, insist, run
from release.repo import key


# The version a release folder holds, as its source tarball names it.
def version(dist):
    found = [m[1] for m in (re.fullmatch(r"randblocks-([0-9.]+)\.tar\.gz", f.name) for f in dist.iterdir()) if m]
    insist(len(found) == 1, f"repository: {dist} is not a release folder: it holds no one randblocks-VERSION.tar.gz", 2)
    return found[0]


def namespace(out, keys, **more):
    homepage = project.fact("homepage")
    url = os.environ.get("RANDBLOCKS_REPOSITORY_URL") or homepage + "repository/"
    return SimpleNamespace(top=TOP, out=out, keys=keys, url=url.rstrip("/") + "/", homepage=homepage,
                           maintainer=project.fact("maintainer"), release=project.fact("release"), **more)


# formats: the names of the formats made, every one but in tests of one.
def index(dist, previous, out, formats=repo.NAMES):
    dist, previous, out = Path(dist).resolve(), Path(previous).resolve(), Path(out).resolve()
    insist(dist.is_dir(), f"repository: no release folder {dist}", 2)
    insist(not out.exists() or not any(out.iterdir()), f"repository: {out} is not empty: index writes a new folder", 2)
    try:
        os.environ["SOURCE_DATE_EPOCH"] = run(TOP / "release/epoch").strip()
    except Failed as failure:
        raise Refused(failure.stderr.rstrip(), failure.status)
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    with key.keys(os.environ.get("RANDBLOCKS_REPOSITORY_KEY")) as keys:
        out.mkdir(parents=True, exist_ok=True)
        made = namespace(out, keys, dist=dist, previous=previous if previous.is_dir() and any(previous.iterdir())
                         else None, epoch=epoch, version=version(dist), now=epoch)
        keys.public(out / "randblocks-archive-keyring.pgp", armor=False)
        keys.public(out / "randblocks-archive-keyring.asc", armor=True)
        for name, module in repo.formats(formats).items():
            module.index(made)
            print(f"repository: {name}: indexed", file=sys.stderr)


def sign(out, at=None, formats=repo.NAMES):
    out = Path(out).resolve()
    insist((out / "randblocks-archive-keyring.pgp").is_file(), f"repository: {out} is not a repository folder", 2)
    now = int(time.time()) if at is None else int(at)
    with key.keys(os.environ.get("RANDBLOCKS_REPOSITORY_KEY"), checked_at=int(time.time())) as keys:
        made = namespace(out, keys, now=now)
        for name, module in repo.formats(formats).items():
            module.sign(made)
            print(f"repository: {name}: signed", file=sys.stderr)
