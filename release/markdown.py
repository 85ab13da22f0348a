# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The one reader of the commands the docs give, so that what CI runs is what they say.
import re
from pathlib import Path


# The lines of the wanted'th code block (from 1) below the line heading, up to the next heading;
# none if there is none.
def codeblock(path, heading, wanted):
    lines, on, inside, at = [], False, False, 0
    for line in Path(path).read_text().splitlines():
        if line == heading:
            on = True
        elif not on:
            continue
        elif not inside and re.match(r"#+ ", line):
            break
        elif line.startswith("```"):
            if inside and at == wanted:
                break
            inside = not inside
            at += inside
        elif inside and at == wanted:
            lines.append(line)
    return lines


# The lines with each one that ends in a backslash joined to the next, as the shell reads them.
def joined(lines):
    return "\n".join(lines).replace("\\\n", "").split("\n")
