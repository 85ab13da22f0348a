# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# CI's steps, a function each or a command of COMMANDS (steps.py STEP runs one; .ci/steps.mk orders them).
# A target's step, one for each row of targets/targets.txt, is target(): a row added is a step with nothing more.
import gzip
import hashlib
import importlib
import json
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import roots  # noqa: E402
from release import commands, markdown, project, record  # noqa: E402
from release.commands import TOP, require, run  # noqa: E402
from release.kinds import differ  # noqa: E402

VERSION = project.fact("version")
SOURCETARBALL = TOP / f"build/tarball/randblocks-{VERSION}.tar.gz"
UNPACKED = TOP / "build/ci/unpacked"
# Debian's, with Debian's modules; leaving no cache in the tree for the source tarball.
PYTEST = ["/usr/bin/python3", "-m", "pytest", "-q", "-p", "no:cacheprovider"]


def show(*args, **kwargs):
    __tracebackhide__ = True
    run(*args, stdout=None, stderr=None, **kwargs)


# The status and output of args, which may fail.
def said(*args, **kwargs):
    done = subprocess.run([str(a) for a in args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    return done.returncode, done.stdout


# The program's output judged byte for byte, as a shell's pipe hands it over.
def islisting(*program):
    __tracebackhide__ = True
    show(".ci/islisting", input=run(*program, input=b""))


# HEAD, as a code forge's "download source" gives it, in folder.
def export(folder):
    __tracebackhide__ = True
    run("tar", "-x", "-C", folder, input=run("git", "archive", "HEAD", input=b""))


def sums(folder, *patterns):
    return [f"{hashlib.sha256(path.read_bytes()).hexdigest()}  {path.relative_to(folder)}"
            for pattern in patterns for path in sorted(Path(folder).glob(pattern))]


def sources(*patterns):
    return [path.relative_to(TOP) for pattern in patterns for path in sorted(TOP.glob(pattern))]


# The README's line under heading, run as a newcomer copies it.
def runreadme(heading, cwd=TOP):
    line = "\n".join(markdown.codeblock(TOP / "README.md", f"## {heading}", 1))
    print(line, flush=True)
    show("bash", "-c", line, cwd=cwd)


def underwine(name):
    return any(row.name == name and row.runs == "wine" for row in record.rows())


# As on a machine where Wine never ran: an empty home and no WINEPREFIX, so that the command makes
# the prefix and starts the server itself; a server that ends with the step, as it holds make's slots.
def freshwine(*command):
    with tempfile.TemporaryDirectory() as home:
        try:
            show(*command, env={"HOME": home, "WINEPREFIX": None})
        finally:
            for how in ("--kill", "--wait"):
                said("wineserver", how, env={**os.environ, "WINEPREFIX": f"{home}/.wine"})
    print(f"on a Wine that never ran, in an empty home: {' '.join(map(str, command))}, passed")


# Through release/tested, which records the program that passed for the release to pack; with no -j,
# so that the build takes its share of make's job slots, not the preset's four.
def workflow(preset):
    show("cmake", "--preset", preset, "-DBUILD_TESTING=ON")
    show("cmake", "--build", f"build/{preset}")
    (freshwine if underwine(preset) else show)(TOP / "release/tested", preset)


# Its suite checks its program's headers against its record; a Windows one under Wine is also judged
# by what it writes to a pipe, as every released program's run is.
def target(name):
    workflow(name)
    if underwine(name):
        islisting("targets/run", name, f"build/{name}/randblocks.exe")
        print("under Wine, to a pipe: the whole listing, line feeds alone")


# zig too, so that its builds, the longest, can start with the first of the others.
def packages():
    needed = run("release/needs", "ci").split()
    known = said("dpkg-query", "-W", "-f=${Package} ${Status}\n", *needed)[1].splitlines()
    installed = {line.split()[0] for line in known if line.endswith(" installed")}
    # zig comes from the npm registry; a Node.js not Debian's may bring npm.
    missing = [p for p in needed if p not in installed and not (p == "npm" and shutil.which("npm"))]
    if missing:
        show("apt-get", "update")
        show("apt-get", "install", "-y", "--no-install-recommends", *missing, env={"DEBIAN_FRONTEND": "noninteractive"})
    show("targets/zig/fetch")


def testline(): runreadme("Test")


# The steps that run one command; and those that are a preset's workflow, as a target's step is.
COMMANDS = {
    "reuse": ["reuse", "lint"], "benchbuild": ["bench/run", "--build"], "bench": ["bench/run"],
    "format": ["clang-format", "--dry-run", "--Werror", *sources("src/*.[ch]pp", "tests/*.[ch]pp", "bench/*.cpp")],
    "clang-tidy-posix": ["clang-tidy", "--quiet", "-p", "build/strict",
                         *(f for f in sources("src/*.cpp", "tests/*.cpp", "bench/*.cpp") if "windows" not in f.name)],
    "cppcheck": ["cppcheck", "--std=c++20", "--library=googletest", "--enable=warning,style,performance,portability",
                 "--inline-suppr", "--error-exitcode=1", "--suppress=missingIncludeSystem",
                 "--suppress=unusedStructMember:tests/*", "-q", "-I", "src", "src", "tests", "bench"],
}
WORKFLOWS = ["sanitize", "strict", "libcxx"]


# What runs the step, or None: a function of this file, of roots.py or of a repo*.py beside it, the
# package repository's steps, named as the step is.
def find(step):
    if step in COMMANDS:
        return lambda: show(*COMMANDS[step])
    if step in WORKFLOWS or step in {row.name for row in record.rows()}:
        return lambda: target(step)
    name = step.replace("-", "_")
    found = [getattr(module, name, None) for module in
             [roots, *map(importlib.import_module, sorted(p.stem for p in Path(__file__).parent.glob("repo*.py")))]]
    return next(filter(None, found), None) or globals().get(name)


# The failure failline plants: in this file, after the line that begins so, this line; and the command
# the log's last line must name.
PLANTED = ("release/make", "def build(", '    run("false")', "false: status 1")


# A step failed by a script it runs, through the real mechanism: in an export of HEAD, PLANTED before
# anything is built, and the release step run there. Its log must end naming PLANTED's file and line.
def failline():
    path, after, text, says = PLANTED
    with tempfile.TemporaryDirectory() as tree:
        export(tree)
        lines = Path(tree, path).read_text().splitlines(keepends=True)
        line = next((n for n, each in enumerate(lines, 2) if each.startswith(after)), None)
        require(line, f"failline: {path} has no line that begins {after} to plant a failure after")
        Path(tree, path).write_text("".join(lines[:line - 1] + [text + "\n"] + lines[line - 1:]))
        said(f"{tree}/.ci/step.py", "release")
        last = Path(tree, "build/ci/logs/release.log").read_text().splitlines()[-3:]
    print("the planted step's log ends:", *(f"  {each}" for each in last), sep="\n")
    want = f"run: step release failed at {path}:{line}: {says}"
    require(last[-1] == want, f"failline: the log's last line is not: {want}")


# glibc's getentropy asks getrandom for at most 256 bytes, each answered whole. (The C library's own
# requests, for malloc, are non-blocking ones.)
def getentropy():
    workflow("getentropy")
    with tempfile.NamedTemporaryFile("r") as trace:
        run("strace", "-o", trace.name, "-e", "trace=getrandom", "build/getentropy/randblocks")
        requests = re.findall(r"^getrandom\(.*, ([0-9]+), 0\) = ([0-9]+)$", trace.read(), re.M)
    require(requests, "getentropy: no getrandom request at all")
    for asked, given in requests:
        require(int(asked) <= 256 and asked == given, f"getentropy: not a getentropy request: {asked}, {given}")
    print(f"{len(requests)} getentropy requests of at most 256 bytes")


def libcxx_dynamic():
    workflow("libcxx-dynamic")
    require(re.search(r"NEEDED.*libc\+\+", run("readelf", "-dW", "build/libcxx-dynamic/randblocks")),
            "libcxx-dynamic: not linked with libc++")


# One server for the whole run, to stay, and the prefix made with the helpers the first Wine program
# of a session starts, which would hold a step's output open: they hold only /dev/null.
def wine():
    Path(os.environ["WINEPREFIX"]).mkdir(parents=True, exist_ok=True)
    for command in (["wineserver", "--persistent"], ["wineboot", "--init"]):
        run(*command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# Every file of the tree, build output aside, whose first line says it is of kind.
def scripts(kind):
    listed = run("git", "ls-files", "-z", "--cached", "--others", "--exclude-standard").split("\0")
    found = [f"./{path}" for path in map(Path, sorted(filter(None, listed)))
             if path.is_file() and kind(path, firstline(path))]
    require(found, "no script found")
    return found


def firstline(path):
    with path.open(errors="replace") as opened:
        return opened.readline()


# Known by its first line (a library names its shell there), following what it sources.
def shellcheck():
    found = scripts(lambda path, first: first.startswith("#!") and "sh" in first
                    or first.startswith("# shellcheck shell="))
    show("shellcheck", "-x", *found)
    print(f"shellcheck: {len(found)} scripts, no warning")


# No name imported and unused, none used and undefined, in any Python of the tree.
def pyflakes():
    found = scripts(lambda path, first: path.suffix == ".py" or first.startswith("#!/usr/bin/python3"))
    show("pyflakes3", *found)
    print(f"pyflakes: {len(found)} Python files, no warning")


# With the mingw-w64 C++ library's headers, which clang does not find by itself.
def clang_tidy_windows():
    files = [f for f in sources("src/*.cpp", "tests/*.cpp", "bench/*.cpp") if "windows" in f.name]
    cxx = Path(run("x86_64-w64-mingw32-g++-posix", "-print-libgcc-file-name").strip()).parent / "include/c++"
    show("clang-tidy", "--quiet", "-p", "build/x86_64-windows", "--extra-arg=--target=x86_64-w64-mingw32",
         f"--extra-arg=-isystem{cxx}", f"--extra-arg=-isystem{cxx}/x86_64-w64-mingw32", *files)


# What follows from targets/targets.txt but is written beside it, and each check's failures on copies of
# the tree with one fault made (.ci/test_followrecord.py); every check runs, so that one failure hides no other.
def presets():
    failed = []
    for check in (["targets/presets/generate", "--check"], [".ci/tables"], ["release/needs", "--check"],
                  PYTEST + ["-v", ".ci/test_followrecord.py"]):
        status, output = said(*check, env={**os.environ, "PYTHONDONTWRITEBYTECODE": "1"})
        print(output, end="", flush=True)
        if status:
            failed.append(f"{check[-1] if check[0] == PYTEST[0] else check[0]} says: "
                          f"{(output.strip().splitlines() or [''])[-1]}")
    require(not failed, "presets: " + "; ".join(failed))


# The machinery's own tests, and its weight.
def weight():
    show(*PYTEST, ".ci/test_weight.py", "release", env={"PYTHONDONTWRITEBYTECODE": "1"})
    show(".ci/weight", "71a4c5f", "HEAD")


# Windows through a toolchain file as a distribution's, which says nothing of how to link: the
# program must still need no DLL beside it.
def plain_mingw():
    shutil.rmtree("build/plain-mingw", ignore_errors=True)
    show("cmake", "-S", ".", "-B", "build/plain-mingw", f"-DCMAKE_TOOLCHAIN_FILE={TOP}/.ci/plain-mingw.cmake")
    show("cmake", "--build", "build/plain-mingw", "--target", "randblocks")
    show("ctest", "--test-dir", "build/plain-mingw", "-R", "^ProgramHeaders", "--output-on-failure")
    islisting("targets/run", "x86_64-windows", "build/plain-mingw/randblocks.exe")


def install():
    with tempfile.TemporaryDirectory() as prefix:
        show("cmake", "--install", "build/release", "--prefix", prefix)
        require(os.access(f"{prefix}/bin/randblocks", os.X_OK), "install: no program bin/randblocks")
        require(Path(prefix, "share/man/man1/randblocks.1").is_file(), "install: no manual page")
        lint = run("groff", "-man", "-ww", "-z", f"{prefix}/share/man/man1/randblocks.1", stderr=subprocess.STDOUT)
        print(lint, end="")
        require(not lint, "install: groff finds fault with the manual page")
        islisting(f"{prefix}/bin/randblocks")


# Ten busy loops on the two cores the tests run on, where a spinning wait's processor time looks like
# a poll's: the tests must tell them apart by the calls the program makes. The program passes them
# five times; each spinning copy of it (tests/standin-*-posix.cpp, built in deb's folder) fails five times.
def spinload():
    tests = ["taskset", "-c", "0,1", "build/release/tests/program_tests"]
    only = "--gtest_filter=FullNonBlockingStdout.*"
    show("cmake", "--build", "build/release", "--target", "standin_busywait", "standin_zeropoll")
    with subprocess.Popen(["stress-ng", "--cpu", "10", "--taskset", "0,1", "--timeout", "600"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as load:
        try:
            for _ in range(5):
                show(*tests, only, "--gtest_brief=1")
            for standin in ("busywait", "zeropoll") * 5:
                status, output = said(*tests, only, env={**os.environ, "RANDBLOCKS_TESTS_PROGRAM":
                                                         f"{TOP}/build/release/tests/standin_{standin}"})
                count = re.search(r"^.*count\) <= .*\n.*a spin$", output, re.M)
                print(count[0].split("\n")[0] if status and count else output)
                require(status, f"spinload: standin_{standin} spins, and passed {only} under load")
                require(count, f"spinload: standin_{standin} failed, but not by its count of calls")
        finally:
            load.kill()
    print(f"spinload: the program passed {only} five times under load, each spinning copy failed it five times")


def deb():
    for old in Path("build/release").glob("*.deb"):
        old.unlink()
    show("cmake", "--build", "build/release", "--target", "deb")
    [package] = Path("build/release").glob("randblocks_*.deb")
    show("dpkg-deb", "--info", package)
    show("dpkg-deb", "--contents", package)
    show("releasecheck/staged", package, "deb", "build/release")
    field = {name: run("dpkg-deb", "--field", package, name).strip()
             for name in ["Version", "Maintainer", "Built-Using"]}
    require(field["Version"] == VERSION, f"{package} is version {field['Version']}, not {VERSION}")
    require("randblocks" in field["Maintainer"], f"{package}: its Maintainer names no randblocks")
    with tempfile.TemporaryDirectory() as tree:
        run("dpkg-deb", "-x", package, tree)
        doc = Path(tree, "usr/share/doc/randblocks")
        require(gzip.decompress((doc / "changelog.gz").read_bytes()).decode().startswith(
            f"randblocks ({VERSION}) unstable; urgency=medium\n"), f"the package's changelog starts with no {VERSION}")
        # As Debian's parser reads it: this program holds glibc and libgcc, which no released one does.
        print(*(line for line in run("releasecheck/copyright", doc / "copyright").splitlines()
                if not line.startswith("holder ")), sep="\n")
    # What dpkg-query says of the packages linked from.
    linked = json.loads(Path("build/release/linked.json").read_text())["libraries"]
    froms = sorted({library["debian"]["package"] for library in linked if library.get("debian")})
    builtusing = ", ".join(sorted(set(run("dpkg-query", "-W", "-f=${source:Package} (= ${source:Version})\n",
                                          *froms).splitlines())))
    require(field["Built-Using"] == builtusing, f"{package} says Built-Using: {field['Built-Using']}, not {builtusing}")
    print(f"Built-Using: {builtusing}, as dpkg-query says of {' '.join(froms)}")
    show("releasecheck/lintian", package)


# The source tarball as the release holds it, in a build folder of its own so that it need not wait
# for the Test line, nor the release for it; unpacked in one/, where the Test line runs, and deeper in two/.
def tarball():
    show("cmake", "--preset", "release", "-B", "build/tarball", "-DBUILD_TESTING=OFF")
    SOURCETARBALL.unlink(missing_ok=True)
    show("cmake", "--build", "build/tarball", "--target", "source")
    with tarfile.open(SOURCETARBALL) as archive:
        members = archive.getnames()
    for member in ("CMakeLists.txt", "CMakePresets.json", "README.md", "LICENSE", "man/randblocks.1",
                   "src/main.cpp", "tests/program_test.cpp", "NEWS.md"):
        require(f"randblocks-{VERSION}/{member}" in members, f"{SOURCETARBALL} lacks {member}")
    carried = [m for m in members if re.search(r"/build[^/]*/|(^|/)\.git(/|$)|~$|\.sw[a-z]$|\.(orig|rej)$", m)]
    require(not carried, f"{SOURCETARBALL} carries build output, version control or editor files: {carried}")
    shutil.rmtree(UNPACKED, ignore_errors=True)
    for folder in (UNPACKED / "one", UNPACKED / "two/deeper"):
        folder.mkdir(parents=True)
        run("tar", "-xzf", SOURCETARBALL, "-C", folder)
    runreadme("Test", cwd=UNPACKED / f"one/randblocks-{VERSION}")


# The second tree's files get other times and are group-writable, and it is built under a Debian
# desktop user's umask: the package shows none of it.
def reproducible():
    one, two = UNPACKED / f"one/randblocks-{VERSION}", UNPACKED / f"two/deeper/randblocks-{VERSION}"
    for path in [UNPACKED / "two", *(UNPACKED / "two").rglob("*")]:
        if path.is_file():
            os.utime(path, (1, 1))
        path.chmod(path.stat().st_mode | 0o020)
    os.umask(0o002)
    show("cmake", "--preset", "release", "-DBUILD_TESTING=OFF", cwd=two)
    show("cmake", "--build", "build/release", cwd=two)
    made = []
    for umask, tree in ((0o022, one), (0o002, two)):
        os.umask(umask)
        for old in (tree / "build/release").glob("*.deb"):
            old.unlink()
        run("cmake", "--build", tree / "build/release", "--target", "deb")
        made.append(sums(tree / "build/release", "randblocks", "randblocks_*.deb"))
    show("releasecheck/lintian", *(two / "build/release").glob("randblocks_*.deb"))
    print(*made[0], "", *(made[1] if made[0] != made[1] else []), sep="\n")
    require(made[0] == made[1], "reproducible: the builds differ")


# The tree as a code forge's "download source" gives it (git archive): no history, no SOURCE_DATE_EPOCH
# file, outside any checkout. There the release's program and packages and the Windows program must
# come out the bytes this checkout makes, both built without tests and SOURCE_DATE_EPOCH, each its own.
def exported():
    os.environ.pop("SOURCE_DATE_EPOCH", None)
    with tempfile.TemporaryDirectory() as folder:
        tree = Path(folder, "randblocks")
        tree.mkdir()
        export(tree)
        # In the export's own build folder, which its epoch must not take for a file of the tree.
        made = [exportbuild(TOP, Path(folder, "checkout")), exportbuild(tree, tree / "build")]
    print(*made[0], "", *(made[1] if made[0] != made[1] else []), sep="\n")
    changes = run("git", "status", "--porcelain") and " (this checkout differs from its HEAD, which was exported)"
    require(made[0] == made[1], "exported: the export of HEAD does not make this checkout's bytes" + changes)


def exportbuild(tree, build):
    for preset in ("release", "x86_64-windows"):
        show("cmake", "--preset", preset, "-B", build / preset, "-DBUILD_TESTING=OFF", cwd=tree)
        show("cmake", "--build", build / preset)
    show("cmake", "--build", build / "release", "--target", "deb", "rpm")
    return sums(build, "release/randblocks", "release/randblocks_*.deb", "release/randblocks-*.rpm",
                "x86_64-windows/randblocks.exe")


# Signed with a key pair made for this run alone, and checked as a user checks a downloaded release,
# by the scripts of its own source tarball.
def release():
    with tempfile.TemporaryDirectory() as keys:
        run("minisign", "-G", "-W", "-f", "-p", f"{keys}/randblocks.pub", "-s", f"{keys}/randblocks.key")
        show("release/make", "build/dist", env={"RANDBLOCKS_SIGNING_KEY": f"{keys}/randblocks.key"})
        made = Path(f"build/dist/randblocks-{VERSION}.tar.gz")
        require(made.read_bytes() == SOURCETARBALL.read_bytes(), "the release's source tarball is not the one tested")
        print(Path("build/dist/SHA256SUMS").read_text(), end="")
        run("tar", "-xzf", made, "-C", keys)
        show(f"{keys}/randblocks-{VERSION}/releasecheck/checkrelease", "--signed", "build/dist",
             f"{keys}/randblocks.pub")


# As a rebuilder would, from the source tarball alone, under reprotest on a machine that differs in
# all it can vary here (path, time, umask, locales, time zone, file order, half the cores, home,
# environment, search path, kernel name, address-space randomisation; not the user, which needs a
# second account, nor the host name, whose namespace keeps makepkg from building as nobody): every
# file but the signature as the release holds it. The release is called from another folder than its
# top; its builds take their own -j; zig is named where it is, as home moves.
def rebuild():
    work = TOP / "build/ci/rebuild"
    shutil.rmtree(work, ignore_errors=True)
    (work / "source").mkdir(parents=True)
    run("tar", "-xzf", f"build/dist/randblocks-{VERSION}.tar.gz", "-C", work / "source")
    shutil.copytree("build/dist", work / "control/source-root/build/dist", ignore=shutil.ignore_patterns("*.minisig"))
    cache = roots.CACHE / "randblocks"
    cpus = sorted(os.sched_getaffinity(0))
    show("taskset", "-c", ",".join(map(str, cpus[:(len(cpus) + 1) // 2])), "reprotest", "--verbosity", "1",
         "--no-diffoscope", "--store-dir", work / "store", "--control-build", work / "control",
         "--variations", "+all,-user_group,-domain_host", "-c", "env -C release ./make --untested ../build/dist",
         work / f"source/randblocks-{VERSION}", "build/dist/*",
         env={"SOURCE_DATE_EPOCH": None, "RANDBLOCKS_SIGNING_KEY": None, "MAKEFLAGS": None, "MFLAGS": None,
              "MAKELEVEL": None, "RANDBLOCKS_ZIG": os.environ.get("RANDBLOCKS_ZIG", f"{cache}/zig-0.11.0/zig"),
              "ZIG_GLOBAL_CACHE_DIR": os.environ.get("ZIG_GLOBAL_CACHE_DIR", f"{cache}/zig-cache")})
    # reprotest keeps the sums of what it rebuilt, and fails unless they are the release's.
    rebuilt = (work / "store/SHA256SUMS").read_text().splitlines()
    require(sums(TOP, "build/dist/SHA256SUMS")[0].replace("  ", "  ./") in rebuilt,
            "the rebuilt SHA256SUMS is not the release's")
    print(f"rebuilt from randblocks-{VERSION}.tar.gz alone: SHA256SUMS the same")


# Copies of a bill of materials that CycloneDX's validator must fail: what each replaces, the first
# time, and with what.
BROKENBOMS = [('"type": "application"', '"type": "program"'), ('"purl": "pkg:', '"purl": "pkg//'),
              ('"id": "MIT"', '"id": "MIT-ish"'), ('"expression": "', '"expression": "Unknown-1.0 AND '),
              ("?arch=aarch64&os=linux", "?os=linux"),
              ('"purl": "pkg:generic/clang@16.0.6"', '"purl": "pkg:npm/%40ryoppippi/zig-linux-x64@0.11.0"')]


# Against CycloneDX 1.6's schema by CycloneDX's own library, each purl parsed by packageurl-js and
# each licence held to the SPDX list, all from the npm registry into build/.
def sbom():
    show("npm", "install", "--prefix", "build/cyclonedx", "--no-audit", "--no-fund", "--no-save", "--omit=optional",
         "@cyclonedx/cyclonedx-library@10.5.1", "ajv@8.20.0", "ajv-formats@3.0.1", "ajv-formats-draft2019@1.6.1",
         "packageurl-js@2.0.1")
    os.environ["NODE_PATH"] = f"{TOP}/build/cyclonedx/node_modules"
    boms = sorted(Path("build/dist").glob("*.cdx.json"))
    show("releasecheck/cyclonedx", *boms)
    with tempfile.TemporaryDirectory() as folder:
        for old, new in BROKENBOMS:
            require(old in boms[0].read_text(), f"sbom: {boms[0]} holds no {old}")
            Path(folder, "broken.cdx.json").write_text(boms[0].read_text().replace(old, new, 1))
            status, output = said("releasecheck/cyclonedx", Path(folder, "broken.cdx.json"))
            print(output + (f"with {new}: it fails, as it must" if status else ""))
            require(status, f"sbom: passes with {new}")


# Copies of the release, each with a fault planted and its sums mended: its check, by the scripts of its
# own source tarball, must fail on each, naming it (releasecheck/faults).
# The source RPM rebuilt as a user of an RPM system would, for this machine's processor; its
# build dependencies go unchecked, as Debian's rpm database knows no package. It must make the
# release's RPM for that processor: its licence, what it provides and its files, byte for byte.
def srpm():
    work, release = TOP / "build/ci/srpm", project.fact("release")
    arch = run("rpm", "--eval", "%{_arch}").strip()
    name = f"randblocks-{VERSION}-{release}.{arch}.rpm"
    shutil.rmtree(work, ignore_errors=True)
    show("rpmbuild", "--rebuild", "--nodeps", f"--define=_topdir {work}",
         f"build/dist/randblocks-{VERSION}-{release}.src.rpm")
    rpms, trees = [work / "RPMS" / arch / name, TOP / "build/dist" / name], [work / "rebuilt", work / "released"]
    for rpm, tree in zip(rpms, trees):
        tree.mkdir(parents=True)
        run("bsdtar", "-xf", rpm, "-C", tree)
    said = [run("rpm", "-qp", "--qf", "License: %{LICENSE}\n", rpm) + run("rpm", "-qp", "--provides", rpm)
            for rpm in rpms]
    differ(said[0].splitlines(), said[1].splitlines(), f"srpm: {name}, rebuilt (<), states another licence or"
           " provides other than the release's (>)")
    files = [sorted(str(f.relative_to(tree)) for f in tree.rglob("*") if f.is_file()) for tree in trees]
    differ(files[0], files[1], f"srpm: {name}, rebuilt (<), holds other files than the release's (>)")
    changed = [file for file in files[0] if (trees[0] / file).read_bytes() != (trees[1] / file).read_bytes()]
    require(not changed, f"srpm: {name}, rebuilt, differs from the release's in {' '.join(changed)}")
    print(f"srpm: {name}, rebuilt from the source RPM: its licence, what it provides and its {len(files[0])} files"
          " are the release's")


def releasefaults():
    with tempfile.TemporaryDirectory() as faults:
        run("tar", "-xzf", f"build/dist/randblocks-{VERSION}.tar.gz", "-C", faults)
        show(f"{faults}/randblocks-{VERSION}/releasecheck/faults", "build/dist")


if __name__ == "__main__":
    commands.main(find(sys.argv[1]))
