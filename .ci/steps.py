# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
"""CI's steps, one function each (steps.py STEP runs one; .ci/steps.mk orders
them). A target's step, one for each row of targets/targets.txt, is target(),
so that a row added is a step with nothing more."""
import gzip
import hashlib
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
from release import commands, project, record  # noqa: E402
from release.commands import TOP, Failed, Refused, require, run  # noqa: E402

CI = TOP / "build" / "ci"
VERSION = project.fact("version")
SOURCETARBALL = TOP / f"build/tarball/randblocks-{VERSION}.tar.gz"
UNPACKED = CI / "unpacked"
SHOWN = {"stdout": None, "stderr": None}


def show(*args, **kwargs):
    """args run with their output in the step's log."""
    __tracebackhide__ = True
    run(*args, cwd=kwargs.pop("cwd", TOP), **SHOWN, **kwargs)


def tool(name, package):
    __tracebackhide__ = True
    if not shutil.which(name):
        raise Refused(f"run: {name} is missing (Debian: apt install {package})", 127)


def piped(producer, consumer):
    """producer's output into consumer, as a shell's pipe hands it over, byte for byte."""
    __tracebackhide__ = True
    with subprocess.Popen([str(a) for a in producer], stdout=subprocess.PIPE, close_fds=False, cwd=TOP) as first:
        show(*consumer, stdin=first.stdout)
    if first.returncode:
        raise Failed(producer, first.returncode, "")


def islisting(*program):
    __tracebackhide__ = True
    piped(program, [TOP / ".ci/islisting"])


def readmeline(heading):
    return run(TOP / ".ci/readmeline", heading).strip()


def sums(folder, *patterns):
    return [f"{hashlib.sha256(path.read_bytes()).hexdigest()}  {path.relative_to(folder)}"
            for pattern in patterns for path in sorted(Path(folder).glob(pattern))]


def underwine(name):
    return any(row.name == name and row.runs == "wine" for row in record.rows())


def freshwine(*command):
    """command with an empty home and no WINEPREFIX, as on a machine where Wine never ran: it
    must make the prefix and start its server itself. That server ends with the step."""
    with tempfile.TemporaryDirectory() as home:
        try:
            show(*command, env={"HOME": home, "WINEPREFIX": None})
        finally:
            for how in ("--kill", "--wait"):
                subprocess.run(["wineserver", how], env={**os.environ, "WINEPREFIX": f"{home}/.wine"},
                               stderr=subprocess.DEVNULL)
    print(f"on a Wine that never ran, in an empty home: {' '.join(map(str, command))}, passed")


def workflow(preset):
    """A preset's workflow as `cmake --workflow` runs it, through release/tested, which records
    the program that passed for the release to pack; with its tests, and with no -j, so that the
    build takes its share of make's job slots instead of the preset's four."""
    show("cmake", "--preset", preset, "-DBUILD_TESTING=ON")
    show("cmake", "--build", f"build/{preset}")
    (freshwine if underwine(preset) else show)(TOP / "release/tested", preset)


def target(name):
    """Its workflow, whose tests check its program's headers against its record; and for a
    Windows one under Wine, what it writes to a pipe, judged as every released program's run is."""
    workflow(name)
    program = TOP / f"build/{name}/randblocks.exe"
    if program.exists() and underwine(name):
        islisting(TOP / "targets/run", name, program)
        print("under Wine, to a pipe: the whole listing, line feeds alone")


def packages():
    """What release/needs ci names, installed; and zig, so that its builds, the longest, are
    ready to start with the first of the others."""
    needed = run(TOP / "release/needs", "ci").split()
    known = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Status}\n", *needed],
                           capture_output=True, text=True).stdout
    installed = {line.split()[0] for line in known.splitlines() if line.endswith(" installed")}
    # zig comes from the npm registry; a Node.js not Debian's may bring npm.
    missing = [p for p in needed if p not in installed and not (p == "npm" and shutil.which("npm"))]
    if missing:
        show("apt-get", "update")
        show("apt-get", "install", "-y", "--no-install-recommends", *missing,
             env={"DEBIAN_FRONTEND": "noninteractive"})
    show(TOP / "targets/zig/fetch")


def testline():
    """The README's Test line as a newcomer copies it; its preset gives the build four jobs."""
    line = readmeline("Test")
    print(line, flush=True)
    show("bash", "-c", line)


def freshroots():
    show(TOP / ".ci/freshroots")


# The failure failline plants: the file, the line it goes after, and the line.
PLANTED = ("release/make", "build() {", "false")


def failline():
    """A step that a script it runs fails through the real mechanism: in an export of HEAD,
    PLANTED, before anything is built, and the release step run there by the export's own
    .ci/run. Its log must end naming the planted file, line and command, not the step's."""
    path, after, text = PLANTED
    with tempfile.TemporaryDirectory() as planted:
        tree = Path(planted) / "tree"
        tree.mkdir()
        piped(["git", "archive", "HEAD"], ["tar", "-x", "-C", tree])
        lines = (tree / path).read_text().splitlines(keepends=True)
        require(after + "\n" in lines, f"failline: {path} has no line {after!r} to plant a failure after")
        line = lines.index(after + "\n") + 2
        lines.insert(line - 1, text + "\n")
        (tree / path).write_text("".join(lines))
        subprocess.run([tree / ".ci/run", "--step", "release"], close_fds=False)
        last = (tree / "build/ci/logs/release.log").read_text().splitlines()
        print("the planted step's log ends:", *(f"  {said}" for said in last[-3:]), sep="\n")
        want = f"run: step release failed at {path}:{line}: {text}"
        require(last[-1] == want, f"failline: the log's last line is not: {want}")
    print(f"failline: the log of a step failed in {path} ends naming {path}:{line}: {text}")


def sanitize():
    workflow("sanitize")


def strict():
    workflow("strict")


def getentropy():
    """The program draws through getentropy: glibc's requests to getrandom of at most 256
    bytes, each answered whole. (The C library's own, for malloc, are non-blocking ones.)"""
    workflow("getentropy")
    with tempfile.NamedTemporaryFile("r") as trace:
        run("strace", "-o", trace.name, "-e", "trace=getrandom", TOP / "build/getentropy/randblocks")
        requests = re.findall(r"^getrandom\(.*, ([0-9]+), 0\) = ([0-9]+)$", trace.read(), re.M)
    require(requests, "getentropy: no getrandom request at all")
    for asked, given in requests:
        require(int(asked) <= 256 and asked == given, f"getentropy: not a getentropy request: {asked}, {given}")
    print(f"{len(requests)} getentropy requests of at most 256 bytes")


def libcxx():
    workflow("libcxx")


def libcxx_dynamic():
    workflow("libcxx-dynamic")
    dynamic = run("readelf", "-dW", TOP / "build/libcxx-dynamic/randblocks")
    require(re.search(r"NEEDED.*libc\+\+", dynamic), "libcxx-dynamic: not linked with libc++")


def wine():
    """One Wine server for the whole run, to stay, and its prefix made with the helpers the
    first Wine program of a session starts, which would otherwise hold a step's output open;
    they hold nothing of CI's but /dev/null, and end with the server when the run ends."""
    tool("wineserver", "wine")
    tool("wineboot", "wine")
    Path(os.environ.get("WINEPREFIX", Path.home() / ".wine")).mkdir(parents=True, exist_ok=True)
    for command in (["wineserver", "--persistent"], ["wineboot", "--init"]):
        run(*command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def sources(*patterns):
    return [path.relative_to(TOP) for pattern in patterns for path in sorted(TOP.glob(pattern))]


def format():
    show("clang-format", "--dry-run", "--Werror",
         *sources("src/*.cpp", "src/*.hpp", "tests/*.cpp", "tests/*.hpp", "bench/*.cpp"))


def shellcheck():
    """Every shell script of the tree, known by its first line (a library names its shell
    there), following what each sources, with the checks .shellcheckrc adds."""
    scripts = []
    for folder, folders, files in os.walk(TOP):
        folders[:] = sorted(f for f in folders if Path(folder, f) not in (TOP / "build", TOP / ".git"))
        for path in sorted(Path(folder, file) for file in files):
            with path.open(errors="replace") as opened:
                first = opened.readline()
            if first.startswith("#!") and "sh" in first or first.startswith("# shellcheck shell="):
                scripts.append(f"./{path.relative_to(TOP)}")
    require(scripts, "shellcheck: no shell script found")
    show("shellcheck", "-x", *scripts)
    print(f"shellcheck: {len(scripts)} scripts, no warning")


def clang_tidy_posix():
    files = [f for f in sources("src/*.cpp", "tests/*.cpp", "bench/*.cpp") if "windows" not in f.name]
    show("clang-tidy", "--quiet", "-p", "build/strict", *files)


def clang_tidy_windows():
    """With the mingw-w64 C++ library's headers, which clang does not find by itself."""
    files = [f for f in sources("src/*.cpp", "tests/*.cpp", "bench/*.cpp") if "windows" in f.name]
    libgcc = Path(run("x86_64-w64-mingw32-g++-posix", "-print-libgcc-file-name").strip())
    cxx = libgcc.parent / "include/c++"
    show("clang-tidy", "--quiet", "-p", "build/x86_64-windows", "--extra-arg=--target=x86_64-w64-mingw32",
         f"--extra-arg=-isystem{cxx}", f"--extra-arg=-isystem{cxx}/x86_64-w64-mingw32", *files)


def reuse():
    show("reuse", "lint")


# Copies of docs/releases.md that release/needs --check must fail on: what the message says of
# the package, and the change (by the start of a command or of the section, which rewrapping
# the lists leaves where it was).
BROKENDOCS = [
    ("name foo", r"^(apt-get install --no-install-recommends )googletest ", r"\1googletest foo "),
    ("lack googletest", r"^(apt-get install --no-install-recommends )googletest ", r"\1"),
    ("name foo", r"^(### Rebuilding a release\n(?:.*\n)*?```\n)", r"\1apt-get install -y foo\n"),
]


def presets():
    """What follows from targets/targets.txt but is written down beside it; every check runs,
    so that one failure does not hide another."""
    failed = []
    for check in (["targets/presets/generate", "--check"], [".ci/tables"], ["release/needs", "--check"]):
        if subprocess.run(check, cwd=TOP, close_fds=False).returncode:
            failed.append(" ".join(check))
    docs = (TOP / "docs/releases.md").read_text()
    with tempfile.TemporaryDirectory() as folder:
        broken = Path(folder) / "releases.md"
        for says, pattern, replacement in BROKENDOCS:
            verb, package = says.split()
            broken.write_text(re.sub(pattern, replacement, docs, count=1, flags=re.M))
            if broken.read_text() == docs:
                failed.append(f"docs/releases.md has nothing that {pattern} changes")
                continue
            said = subprocess.run([TOP / "release/needs", "--check", broken], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True)
            found = re.search(f"'s packages for .* {verb} ([^,]+ )?{package}( [^,]+)?, which", said.stdout)
            if said.returncode == 1 and found:
                print(f"release/needs --check, given docs that {says}: fails, as it must:")
            else:
                print(f"release/needs --check, given docs that {says}: status {said.returncode}, and no such message:")
                failed.append(f"release/needs --check passes docs that {says}")
            print("\n".join(f"    {line}" for line in said.stdout.splitlines()))
    require(not failed, "presets: " + "; ".join(failed))


def weight():
    """The machinery's weight beside the program, before its rewrite into one language began
    and now; the counter's own tests first, leaving no cache in the tree for the source tarball."""
    show("/usr/bin/python3", "-m", "pytest", "-q", "-p", "no:cacheprovider", ".ci", "release",
         env={"PYTHONDONTWRITEBYTECODE": "1"})
    show(".ci/weight", "71a4c5f", "HEAD")


def cppcheck():
    show("cppcheck", "--std=c++20", "--library=googletest", "--enable=warning,style,performance,portability",
         "--inline-suppr", "--error-exitcode=1", "--suppress=missingIncludeSystem",
         "--suppress=unusedStructMember:tests/*", "-q", "-I", "src", "src", "tests", "bench")


def plain_mingw():
    """Windows through a toolchain file as a distribution would have it, knowing nothing about
    how to link: the program must still need no DLL beside it."""
    build = TOP / "build/plain-mingw"
    shutil.rmtree(build, ignore_errors=True)
    show("cmake", "-S", ".", "-B", build, f"-DCMAKE_TOOLCHAIN_FILE={TOP}/.ci/plain-mingw.cmake")
    show("cmake", "--build", build, "--target", "randblocks")
    show("ctest", "--test-dir", build, "-R", "^ProgramHeaders", "--output-on-failure")
    islisting(TOP / "targets/run", "x86_64-windows", build / "randblocks.exe")


def install():
    with tempfile.TemporaryDirectory() as prefix:
        show("cmake", "--install", "build/release", "--prefix", prefix)
        program, page = Path(prefix) / "bin/randblocks", Path(prefix) / "share/man/man1/randblocks.1"
        require(os.access(program, os.X_OK), "install: no program bin/randblocks")
        require(page.is_file(), "install: no manual page share/man/man1/randblocks.1")
        lint = run("groff", "-man", "-ww", "-z", page, stderr=subprocess.STDOUT)
        print(lint, end="")
        require(not lint, "install: groff finds fault with the manual page")
        islisting(program)


def spinload():
    """The wait on a full non-blocking output under load, ten busy loops on the two cores its
    tests run on: there a spinning wait's processor time looks like a poll's, and the tests must
    tell them apart by the calls the program makes. The program passes them five times; each
    spinning copy of it (tests/standin-*-posix.cpp), built in deb's folder, fails them five times."""
    tool("stress-ng", "stress-ng")
    tool("taskset", "util-linux")
    cores, tests, only = "0,1", TOP / "build/release/tests/program_tests", "--gtest_filter=FullNonBlockingStdout.*"
    show("cmake", "--build", "build/release", "--target", "standin_busywait", "standin_zeropoll")
    with subprocess.Popen(["stress-ng", "--cpu", "10", "--taskset", cores, "--timeout", "600"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as load:
        try:
            for _ in range(5):
                show("taskset", "-c", cores, tests, only, "--gtest_brief=1")
            print(f"spinload: the program passed {only} five times under load")
            for standin in ("busywait", "zeropoll"):
                for _ in range(5):
                    said = subprocess.run(["taskset", "-c", cores, tests, only], text=True,
                                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                          env={**os.environ, "RANDBLOCKS_TESTS_PROGRAM":
                                               str(TOP / f"build/release/tests/standin_{standin}")})
                    output = said.stdout.splitlines()
                    at = next((n for n, line in enumerate(output) if "count) <= " in line), -2)
                    if not (said.returncode and output[at + 1:at + 2] and output[at + 1].endswith("a spin")):
                        print(said.stdout)
                    require(said.returncode, f"spinload: standin_{standin} spins, and passed {only} under load")
                    require(output[at + 1:at + 2] and output[at + 1].endswith("a spin"),
                            f"spinload: standin_{standin} failed, but not by its count of calls")
                    print(output[at])
        finally:
            load.kill()
    print(f"spinload: each spinning copy failed {only} five times under load, by its count of calls")


def deb():
    tool("node", "nodejs")
    for old in (TOP / "build/release").glob("*.deb"):
        old.unlink()
    show("cmake", "--build", "build/release", "--target", "deb")
    [package] = (TOP / "build/release").glob("randblocks_*.deb")
    show("dpkg-deb", "--info", package)
    show("dpkg-deb", "--contents", package)
    show("releasecheck/staged", package, "deb", "build/release")

    def field(name):
        return run("dpkg-deb", "--field", package, name).strip()
    require(field("Version") == VERSION, f"{package} is version {field('Version')}, not {VERSION}")
    with tempfile.TemporaryDirectory() as tree:
        run("dpkg-deb", "-x", package, tree)
        doc = Path(tree) / "usr/share/doc/randblocks"
        first = gzip.decompress((doc / "changelog.gz").read_bytes()).decode().split("\n", 1)[0]
        require(first == f"randblocks ({VERSION}) unstable; urgency=medium",
                f"the package's changelog does not start with version {VERSION}")
        require("randblocks" in field("Maintainer"), f"{package}: its Maintainer, {field('Maintainer')}, does not name randblocks")
        # This program holds glibc and libgcc, which no released one does.
        said = run("releasecheck/copyright", doc / "copyright", cwd=TOP)
        print("".join(line for line in said.splitlines(keepends=True) if not line.startswith("holder ")), end="")
    # Its Built-Using is what dpkg-query says of the packages linked from.
    linked = json.loads((TOP / "build/release/linked.json").read_text())["libraries"]
    froms = sorted({library["debian"]["package"] for library in linked if library.get("debian")})
    named = run("dpkg-query", "-W", "-f=${source:Package} (= ${source:Version})\n", *froms)
    builtusing = ", ".join(sorted(set(named.splitlines())))
    require(field("Built-Using") == builtusing,
            f"{package} says Built-Using: {field('Built-Using')}, where dpkg-query says {builtusing}")
    print(f"Built-Using: {builtusing}, as dpkg-query says of {' '.join(froms)}")
    show("releasecheck/lintian", package)


def tarball():
    """The source tarball, as the release holds it, unpacked twice for the steps after it: in
    one/, where the README's Test line runs, and two folders deeper in two/. It is made in a
    build folder of its own, so that it need not wait for the Test line, nor the release for it."""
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
    line = readmeline("Test")
    print(line, flush=True)
    show("bash", "-c", line, cwd=UNPACKED / f"one/randblocks-{VERSION}")


def reproducible():
    """The second tree's files get other times and are group-writable, and it is built under the
    umask of a Debian desktop user: the package shows none of it."""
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
    print(*made[0], sep="\n")
    if made[0] != made[1]:
        print("the second build made:", *made[1], sep="\n")
    require(made[0] == made[1], "reproducible: the builds differ")


def exported():
    """The tree as `git archive` exports it, as a code forge's "download source" gives it: no
    history, no SOURCE_DATE_EPOCH file, outside any checkout. There the release preset's program
    and packages and the Windows program must build, and come out the bytes this checkout makes;
    both built here without their tests and with SOURCE_DATE_EPOCH unset, each taking its own."""
    with tempfile.TemporaryDirectory() as folder:
        export = Path(folder) / "randblocks"
        export.mkdir()
        piped(["git", "archive", "HEAD"], ["tar", "-x", "-C", export])
        # The export is built in its own build folder, which its epoch must not take for a file of the tree.
        made = [exportbuild(TOP, Path(folder) / "checkout"), exportbuild(export, export / "build")]
    print(*made[0], sep="\n")
    if made[0] != made[1]:
        print("the export made:", *made[1], sep="\n")
    changes = " (this checkout differs from its HEAD, which was exported)" if run("git", "status", "--porcelain") else ""
    require(made[0] == made[1], "exported: the export of HEAD does not make this checkout's bytes" + changes)
    print("exported by git archive: the same program, packages and Windows program")


def exportbuild(tree, build):
    """tree's release and x86_64-windows presets built into build/PRESET, and the release's
    packages; their sums."""
    for preset in ("release", "x86_64-windows"):
        show("cmake", "--preset", preset, "-B", build / preset, "-DBUILD_TESTING=OFF", cwd=tree,
             env={"SOURCE_DATE_EPOCH": None})
        show("cmake", "--build", build / preset, env={"SOURCE_DATE_EPOCH": None})
    show("cmake", "--build", build / "release", "--target", "deb", "rpm", env={"SOURCE_DATE_EPOCH": None})
    return sums(build, "release/randblocks", "release/randblocks_*.deb", "release/randblocks-*.rpm",
                "x86_64-windows/randblocks.exe")


def release():
    """The release, made from this tree, signed with a key pair made for this run alone, and
    checked as a user checks a downloaded one, by the scripts of its own source tarball."""
    tool("minisign", "minisign")
    with tempfile.TemporaryDirectory() as keys:
        run("minisign", "-G", "-W", "-f", "-p", f"{keys}/randblocks.pub", "-s", f"{keys}/randblocks.key")
        show("release/make", "build/dist", env={"RANDBLOCKS_SIGNING_KEY": f"{keys}/randblocks.key"})
        made = TOP / f"build/dist/randblocks-{VERSION}.tar.gz"
        require(made.read_bytes() == SOURCETARBALL.read_bytes(),
                "the release's source tarball is not the one the tarball step tested")
        print((TOP / "build/dist/SHA256SUMS").read_text(), end="")
        run("tar", "-xzf", made, "-C", keys)
        show(f"{keys}/randblocks-{VERSION}/releasecheck/checkrelease", "--signed", "build/dist", f"{keys}/randblocks.pub")


def rebuild():
    """The release made again as a rebuilder would, from its source tarball alone, under
    reprotest on a machine that differs in every way it can vary here (the build path, time,
    umask, locales, time zone, file order, number of cores (half of them), home, environment,
    search path, kernel's name and address-space randomisation; not the user, which needs a
    second account, nor the host name, whose namespace keeps makepkg from building as
    nobody): every file must come out as the release holds it but the signature. The release
    is called from another folder than its top, as it builds its own tree from any."""
    tool("reprotest", "reprotest")
    work = CI / "rebuild"
    shutil.rmtree(work, ignore_errors=True)
    control = work / "control/source-root/build/dist"
    control.mkdir(parents=True)
    (work / "source").mkdir()
    run("tar", "-xzf", f"build/dist/randblocks-{VERSION}.tar.gz", "-C", work / "source", cwd=TOP)
    for made in (TOP / "build/dist").iterdir():
        if made.name != "SHA256SUMS.minisig":
            shutil.copy(made, control)
    cache = Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache")) / "randblocks"
    cpus = sorted(os.sched_getaffinity(0))
    # Its builds take their own -j: reprotest's build does not inherit make's job slots. zig
    # is named where it is, as home moves.
    show("taskset", "-c", ",".join(map(str, cpus[:(len(cpus) + 1) // 2])),
         "reprotest", "--verbosity", "1", "--no-diffoscope", "--store-dir", work / "store",
         "--control-build", work / "control", "--variations", "+all,-user_group,-domain_host",
         "-c", "env -C release ./make --untested ../build/dist", work / f"source/randblocks-{VERSION}", "build/dist/*",
         env={"SOURCE_DATE_EPOCH": None, "RANDBLOCKS_SIGNING_KEY": None, "MAKEFLAGS": None, "MFLAGS": None,
              "MAKELEVEL": None, "RANDBLOCKS_ZIG": os.environ.get("RANDBLOCKS_ZIG", str(cache / "zig-0.11.0/zig")),
              "ZIG_GLOBAL_CACHE_DIR": os.environ.get("ZIG_GLOBAL_CACHE_DIR", str(cache / "zig-cache"))})
    # reprotest keeps the sums of what it rebuilt, and fails unless they are the release's.
    mine = hashlib.sha256((TOP / "build/dist/SHA256SUMS").read_bytes()).hexdigest()
    require(f"{mine}  ./build/dist/SHA256SUMS" in (work / "store/SHA256SUMS").read_text().splitlines(),
            "the rebuilt SHA256SUMS is not the release's")
    print(f"rebuilt from randblocks-{VERSION}.tar.gz alone: SHA256SUMS the same")


def rebuilder_root():
    """A fresh Debian 12 root with a rebuilder's packages alone (.ci/rebuilder), made while the
    release is built."""
    show(".ci/rebuilder", "--root")


def rebuilder():
    show(".ci/rebuilder", "build/dist")


# Copies of a bill of materials that CycloneDX's validator must fail: what each replaces,
# the first time, and with what.
BROKENBOMS = [('"type": "application"', '"type": "program"'), ('"purl": "pkg:', '"purl": "pkg//'),
              ('"id": "MIT"', '"id": "MIT-ish"'), ('"expression": "', '"expression": "Unknown-1.0 AND ')]


def sbom():
    """Each bill of materials validated against CycloneDX 1.6's schema by CycloneDX's own library,
    each purl parsed by packageurl-js and each licence held to the SPDX list, all from the npm
    registry into build/; and copies of one with a fault of each kind, which must fail."""
    tool("npm", "npm")
    tool("node", "nodejs")
    validator = TOP / "build/cyclonedx"
    show("npm", "install", "--prefix", validator, "--no-audit", "--no-fund", "--no-save", "--omit=optional",
         "@cyclonedx/cyclonedx-library@10.5.1", "ajv@8.20.0", "ajv-formats@3.0.1", "ajv-formats-draft2019@1.6.1",
         "packageurl-js@2.0.1")
    os.environ["NODE_PATH"] = str(validator / "node_modules")
    boms = sorted((TOP / "build/dist").glob("*.cdx.json"))
    show("releasecheck/cyclonedx", *boms)
    text = boms[0].read_text()
    with tempfile.TemporaryDirectory() as folder:
        broken = Path(folder) / "broken.cdx.json"
        for old, new in BROKENBOMS:
            require(old in text, f"sbom: {boms[0]} holds no {old}")
            broken.write_text(text.replace(old, new, 1))
            require(subprocess.run([TOP / "releasecheck/cyclonedx", broken]).returncode, f"sbom: passes with {new}")
            print(f"with {new}: it fails, as it must")


def mended(bom, name, change):
    """The bill of materials bom with change made to its component name."""
    document = json.loads(bom.read_text())
    change(next(c for c in document["components"] if c["name"] == name))
    bom.write_text(json.dumps(document, indent=2, ensure_ascii=False))


def notice(file, old, new):
    """old for new in LICENSE.musl of the tar.gz archive file."""
    with tempfile.TemporaryDirectory() as tree:
        run("tar", "-xzf", file, "-C", tree)
        [licence] = Path(tree).glob("*/LICENSE.musl")
        licence.write_text(licence.read_text().replace(old, new))
        run("tar", "-czf", file, "--", *sorted(p.name for p in Path(tree).iterdir()), cwd=tree)


def licencetext(file, name, old, new):
    """The line old for new in LICENSE.name of the zip archive file, and its sum in the bill of
    materials beside it mended."""
    with tempfile.TemporaryDirectory() as tree:
        run("unzip", "-q", file, "-d", tree)
        [licence] = Path(tree).glob(f"*/LICENSE.{name}")
        licence.write_text(re.sub(f"^{re.escape(old)}$", new, licence.read_text(), flags=re.M))
        file.unlink()
        run("zip", "-X", "-D", "-q", "-r", file, "--", *sorted(p.name for p in Path(tree).iterdir()), cwd=tree)
        digest = hashlib.sha256(licence.read_bytes()).hexdigest()
    mended(file.with_name(file.name.removesuffix(".zip") + ".cdx.json"), name, lambda c: next(
        r for r in c["externalReferences"] if r["type"] == "license")["hashes"][0].update(content=digest))


def debpackage(file, change):
    """change made to the unpacked Debian package file, which is then packed again."""
    with tempfile.TemporaryDirectory() as tree:
        run("dpkg-deb", "-R", file, tree)
        change(Path(tree))
        run("dpkg-deb", "-b", tree, file)


def control(file, field):
    """field added to the Debian package file's control, after its Section."""
    def add(tree):
        path = tree / "DEBIAN/control"
        path.write_text(re.sub(r"^(Section:.*\n)", rf"\1{field}\n", path.read_text(), flags=re.M))
    debpackage(file, add)


def copyright(file, line):
    """line added after each Comment: line of the Debian package file's copyright."""
    def add(tree):
        path = tree / "usr/share/doc/randblocks/copyright"
        path.write_text(re.sub(r"^(Comment:.*\n)", rf"\1{line}\n", path.read_text(), flags=re.M))
    debpackage(file, add)


def upstreampurl(file, name):
    """name's purl in the bill of materials file of its upstream version, not its package's."""
    mended(file, name, lambda c: c.update(purl=re.sub(r"@[^?#]*", "@" + c["version"], c["purl"], count=1)))


def version(file, name, text):
    mended(file, name, lambda c: c.update(version=text))


# Faults planted one at a time in a copy of the release, its sums mended, as a release made
# wrongly and signed would be: the fault, the file, how it is planted and with what, and
# words of the check's last line.
RELEASEFAULTS = [
    ("a notice's body changed", f"randblocks-{VERSION}-x86_64-linux-musl.tar.gz",
     notice, ("Rich Felker", "Rich Felkner"), "is not the notice its bill of materials names"),
    ("a notice with another licence's text, its sum mended", f"randblocks-{VERSION}-x86_64-windows.zip",
     licencetext, ("libgcc", "==> /usr/share/common-licenses/GPL-2", "==> /usr/share/common-licenses/LGPL-2"),
     "the text under LGPL-2 begins"),
    ("a Built-Using naming a binary package", f"randblocks_{VERSION}_i386.deb",
     control, ("Built-Using: libc6-dev (= 2.36-9+deb12u15)",), "says Built-Using: libc6-dev (= 2.36-9+deb12u15)"),
    ("a Debian purl of the upstream version", f"randblocks-{VERSION}-x86_64-windows.cdx.json",
     upstreampurl, ("libgcc",), "as its purl says"),
    ("a copyright Debian's parser rejects", f"randblocks_{VERSION}_amd64.deb",
     copyright, ("   ",), "python3-debian cannot read it"),
    ("a version that is no release's", f"randblocks-{VERSION}-x86_64-windows.cdx.json",
     version, ("libgcc", "12-posix"), "its version is no release's version"),
]


def releasefaults():
    """The release's check, by the scripts of its own source tarball, must fail on each of
    RELEASEFAULTS, naming it."""
    with tempfile.TemporaryDirectory() as faults:
        run("tar", "-xzf", TOP / f"build/dist/randblocks-{VERSION}.tar.gz", "-C", faults)
        copy = Path(faults) / "copy"
        for fault, file, plant, values, words in RELEASEFAULTS:
            shutil.rmtree(copy, ignore_errors=True)
            shutil.copytree(TOP / "build/dist", copy)
            (copy / "SHA256SUMS.minisig").unlink()
            plant(copy / file, *values)
            names = [line.split(None, 1)[1] for line in (copy / "SHA256SUMS").read_text().splitlines()]
            (copy / "SHA256SUMS").write_text("".join(f"{line}\n" for line in sums(copy, *names)))
            said = subprocess.run([f"{faults}/randblocks-{VERSION}/releasecheck/checkrelease", copy],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            last = said.stdout.splitlines()[-1] if said.stdout else ""
            if not (said.returncode and words in last):
                print(said.stdout)
            require(said.returncode, f"releasefaults: the check passes a release with {fault}")
            require(words in last, f"releasefaults: with {fault}, the check fails, but not saying: {words}")
            print(f"with {fault}: {last}")


def benchbuild():
    """The benchmark's builds, beside the other steps; its measuring alone, after them all."""
    show("bench/run", "--build")


def bench():
    show("bench/run")


if __name__ == "__main__":
    step = sys.argv[1]
    commands.main(lambda: target(step) if step in {row.name for row in record.rows()}
                  else globals()[step.replace("-", "_")]())
