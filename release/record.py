# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# targets/targets.txt, read once into rows with named fields, by the same rules as
# targets/targets.cmake reads it for the build.
from types import SimpleNamespace

from release.commands import TOP, Refused, insist

RECORD = TOP / "targets" / "targets.txt"


# Every row, in the record's order, each field an attribute named by the header line
# ("# name ..."); the last column's words joined by spaces.
def rows(path=RECORD):
    columns, found = None, []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.strip()
        if line.startswith(("# name ", "# name\t")):
            columns = columns or line[1:].split()
        if not line or line.startswith("#"):
            continue
        fields = line.split()
        if not columns:
            raise Refused(f"{path}:{number}: the row {fields[0]} comes before the header line (# name ...)"
                          " that names the columns.", 2)
        if len(fields) < len(columns):
            raise Refused(f"{path}:{number}: the row {fields[0]} lacks its column {columns[len(fields)]}: it has"
                          f" {len(fields)} fields, and the header line names {len(columns)} columns.", 2)
        last = len(columns) - 1
        values = fields[:last] + [" ".join(fields[last:])]
        found.append(SimpleNamespace(**dict(zip(columns, values)), line=number))
    insist(columns, f"{path} has no header line (# name ...) to name its columns.", 2)
    return found


def row(name, path=RECORD):
    for each in rows(path):
        if each.name == name:
            return each
    raise Refused(f'No target named "{name}" in {path}.', 2)


# A list column's words, where "-" means none.
def words(value):
    return [word for word in value.split() if word != "-"]
