# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The machinery's counter: what it takes for code, and which lines it counts.
import runpy
from pathlib import Path
from types import SimpleNamespace

import pytest

weight = SimpleNamespace(**runpy.run_path(str(Path(__file__).with_name("weight"))))


@pytest.mark.parametrize("path, first, lang", [
    ("release/make", "#!/usr/bin/env bash", "bash"),
    ("release/kinds/deb", "# shellcheck shell=bash disable=SC2154", "bash"),
    ("release/epoch", "#!/bin/sh", "sh"),
    ("releasecheck/copyright", "#!/usr/bin/python3", "Python"),
    (".ci/steps.mk", "# SPDX", "make"),
    ("release/bom/write", "#!/usr/bin/env node", "node"),
    ("release/needs", "#!/usr/bin/env -S python3 -B", "Python"),
    ("release/bom/texts.cmake", "# SPDX", "CMake"),
    ("release/packages/pacman/PKGBUILD", "# SPDX", "bash"),
    ("release/packages/randblocks.spec", "# SPDX", "RPM spec"),
    # Code moved beside the program's still counts.
    ("tests/record_test.cmake", "# SPDX", "CMake"),
    ("tests/release_test.py", "# SPDX", "Python"),
    ("cmake/release.cmake", "# SPDX", "CMake"),
    # The program, its build, its suite and data do not.
    ("src/main.cpp", "// SPDX", None),
    ("tests/program_test.cpp", "// SPDX", None),
    ("tests/CMakeLists.txt", "# SPDX", None),
    ("cmake/hardening.cmake", "# SPDX", None),
    ("targets/toolchain.cmake", "# SPDX", None),
    ("programcheck/elf.cmake", "# SPDX", None),
    ("bench/run", "#!/usr/bin/env bash", None),
    ("targets/targets.txt", "# SPDX", None),
    ("release/bom/package-lock.json", "{", None),
    (".shellcheckrc", "# SPDX", None),
    ("releasecheck/reviewed/musl-1.2.4", "# SPDX", None),
    # It fails on a file it cannot tell, naming it.
    ("release/notes", "plain words", ValueError),
    ("release/tool", "#!/usr/bin/perl", ValueError),
])
def test_tells_code_by_its_name_or_first_line(path, first, lang):
    if lang is ValueError:
        with pytest.raises(ValueError, match=path):
            weight.language(path, first)
    else:
        assert weight.language(path, first + "\nmore\n") == lang


@pytest.mark.parametrize("lang, text, count", [
    ("bash", "#!/usr/bin/env bash\n# why\n\nset -e\n  # indented why\necho '#'\n", 2),
    ("CMake", "# why\nset(a 1) # trailing\n\n", 1),
    ("node", "// why\n/* a\n   block */\nconst a = 1; // trailing\n/* one */\nf();\n", 2),
])
def test_counts_neither_blank_nor_comment_lines(lang, text, count):
    assert weight.codelines(lang, text) == count


def test_sums_by_folder_and_language_and_counts_awk_and_sed_apart():
    lines, embedded = weight.weigh({
        "release/a": "#!/bin/sh\nx=$(awk '{print}' f)\nsed -n 1p f\n",
        "release/b.cmake": "set(a 1)\n",
        "src/main.cpp": "int main() {}\n",
        "top": "#!/usr/bin/env bash\necho\n",
    })
    assert lines == {("release", "sh"): 2, ("release", "CMake"): 1, (".", "bash"): 1}
    assert embedded == 2
