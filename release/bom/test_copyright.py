# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The copyright statements texts.cmake reads from a copyright file, as cmake runs it.
import subprocess
import tempfile
from pathlib import Path

import pytest

TEXTS = Path(__file__).resolve().parent / "texts.cmake"

DEP5 = """Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: lib

Files: *
Copyright: 2009-2016 the lib project
License: ZPL-2.1
 Redistribution and use ...

Files: crt/*
       misc/*
Copyright: public-domain
License: public-domain

Files: gdtoa/*
Copyright: 2004, 2005 David M. Gay
           1998, 2000 Lucent Technologies
License: Lucent
 Permission to use ...

Files: googlemock/*
Copyright: 2016-2020, Google Inc.
 Permission is hereby granted, free of charge, to any person obtaining a copy
 of this software
 .
 The above copyright notice and this permission notice shall be included in

License: MIT
 Permission is hereby granted ...
"""

CASES = [
    # A list of statements joined by "or", one that ends where a clause on the code begins, one
    # whose holder is on the next line, a sentence's end, and an initial that is no end.
    ("""Copyright © 2005-2020 Rich Felker, et al.

The TRE regular expression implementation is Copyright © 2001-2008 Ville Laurikari and licensed
under a 2-clause BSD license.

Much of the math library code is
Copyright © 1993,2004 Sun Microsystems or
Copyright © 2008 Stephen L. Moshier or
Copyright © 2017-2018 Arm Limited
and labelled as such in comments in the individual source files.

The ARM memcpy code is Copyright © 2008
The Android Open Source Project and is licensed under a two-clause BSD

The implementation of DES is
Copyright © 1994 David Burren. It is licensed under a BSD license.
""", "", ["Copyright © 2005-2020 Rich Felker, et al.", "Copyright © 2001-2008 Ville Laurikari",
          "Copyright © 1993,2004 Sun Microsystems", "Copyright © 2008 Stephen L. Moshier",
          "Copyright © 2017-2018 Arm Limited", "Copyright © 2008 The Android Open Source Project",
          "Copyright © 1994 David Burren."]),
    # Years over three lines, a statement that ends with its line, "All rights reserved" kept, a
    # comment's stars gone, a line that only speaks of copyright; and a licence document's own
    # notice, which is no holder.
    ("""GCC is Copyright (C) 1986, 1987,
1988, 2019
Free Software Foundation, Inc.

log10q.c:
   Copyright 1984, 1991 by Stephen L. Moshier
   Adapted for glibc November, 2001

remaining files:
 * Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
 * Developed at SunPro.

The above copyright notice and this permission notice shall be included.

GCC RUNTIME LIBRARY EXCEPTION

Copyright (C) 2009 Free Software Foundation, Inc. <http://fsf.org/>

Everyone is permitted to copy and distribute verbatim copies of this
license document, but changing it is not allowed.
""", "", ["Copyright (C) 1986, 1987, 1988, 2019 Free Software Foundation, Inc.",
          "Copyright 1984, 1991 by Stephen L. Moshier",
          "Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved."]),
    # Only the text between two lines, where the program holds that part alone.
    ("""Copyright (C) 2000 Packager

COPYRIGHT STATEMENTS

Copyright (C) 1986 Free Software Foundation, Inc.

The libbacktrace library is licensed under the following terms:

Copyright (C) 2012 Other Holder
""", "from COPYRIGHT STATEMENTS;to The libbacktrace library", ["Copyright (C) 1986 Free Software Foundation, Inc."]),
    # Debian's format: each Copyright field's lines, none for public-domain, and only the first
    # line of a paragraph that lost its License field, whose Copyright runs on into the licence.
    (DEP5, "", ["2009-2016 the lib project", "2004, 2005 David M. Gay", "1998, 2000 Lucent Technologies",
                "2016-2020, Google Inc."]),
    # Only the Files paragraphs of what the program holds, by their first pattern.
    (DEP5, "files *;files crt/*", ["2009-2016 the lib project"]),
    (DEP5, "files gdtoa/*", ["2004, 2005 David M. Gay", "1998, 2000 Lucent Technologies"]),
]


@pytest.mark.parametrize("text, parts, statements", CASES)
def test_statements(text, parts, statements):
    with tempfile.TemporaryDirectory() as folder:
        (Path(folder) / "copyright").write_text(text)
        script = Path(folder) / "read.cmake"
        script.write_text(f"cmake_minimum_required(VERSION 3.25)\ninclude({TEXTS})\n"
                          f"file(READ {folder}/copyright text)\nrandblocks_copyright_lines(lines \"${{text}}\" \"{parts}\")\n"
                          "file(WRITE ${OUT} \"${lines}\")\n")
        subprocess.run(["cmake", f"-DOUT={folder}/out", "-P", script], check=True)
        assert (Path(folder) / "out").read_text().split("\n") == statements


ORIGINS = TEXTS.parent / "origins.cmake"


# Each member the program holds must be of a part someone has read; a library without "holds"
# rows is its whole copyright file's.
@pytest.mark.parametrize("members, parts, error", [
    (["libmingw32.a(crt1.o)", "libkernel32.a(libkernel32s00282.o)"], "holds ^libmingw32\\\\.a\\\\(;holds s[0-9]+\\\\.o", ""),
    (["libmingw32.a(crt1.o)", "libmingwex.a(pformat.o)"], "files *;holds ^libmingw32\\\\.a\\\\(",
     "lib: the program holds libmingwex.a(pformat.o), which no part of release/bom/parts.txt covers"),
    (["libmingwex.a(pformat.o)"], "files *", ""),
])
def test_parts_hold(members, parts, error):
    with tempfile.TemporaryDirectory() as folder:
        script = Path(folder) / "hold.cmake"
        entry = '{"name": "lib", "members": [%s]}' % ", ".join(f'"{member}"' for member in members)
        script.write_text(f"cmake_minimum_required(VERSION 3.25)\ninclude({ORIGINS})\n"
                          f"randblocks_parts_hold(error [[{entry}]] \"{parts}\")\nfile(WRITE ${{OUT}} \"${{error}}\")\n")
        subprocess.run(["cmake", f"-DOUT={folder}/out", "-P", script], check=True)
        assert (Path(folder) / "out").read_text() == error
