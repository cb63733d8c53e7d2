# SPDX-License-Identifier: MIT
"""The table of common/ in docs/layout.md against the code.

Every file of common/ stands in one row of the table, every file the table names is there,
and a file includes from common/ only files of its own row or of the rows below it.

    check_layout.py SOURCE_DIR
"""

import pathlib
import re
import sys


def rows_of_table(layout):
    """The files of each row of the common/ table, top down."""
    section = layout.split("## `common/`", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        if not line.startswith("| `"):
            continue
        files = []
        for name in re.findall(r"`([^`]+)`", line.split("|")[1]):
            stem, _, endings = name.partition(".{")
            if endings:
                files += [stem + "." + e for e in endings.rstrip("}").split(",")]
            else:
                files.append(name)
        rows.append(files)
    return rows


def problems(source):
    rows = rows_of_table((source / "docs" / "layout.md").read_text())
    row_of = {}
    found = []
    for number, files in enumerate(rows):
        for name in files:
            if name in row_of:
                found.append(f"{name} stands in two rows")
            row_of[name] = number
    common = source / "common"
    present = sorted(p.name for p in common.iterdir() if p.name != "CMakeLists.txt")
    found += [f"common/{name} is in no row" for name in present if name not in row_of]
    found += [f"the table names {name}, which common/ does not hold"
              for name in row_of if name not in present]
    for name in present:
        if name not in row_of or not name.endswith((".h", ".cpp")):
            continue
        text = (common / name).read_text()
        for included in re.findall(r'#include "common/([^"]+)"', text):
            if row_of.get(included, -1) < row_of[name]:
                found.append(f"common/{name} includes {included}, which the table lists above it")
    return found


def main():
    found = problems(pathlib.Path(sys.argv[1]))
    for problem in found:
        print(problem)
    if found:
        sys.exit(1)
    print("docs/layout.md: every file of common/ in its row, each using only its own and those below")


if __name__ == "__main__":
    main()
