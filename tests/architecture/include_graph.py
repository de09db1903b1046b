#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The program's folders depend one way only: every project header a source
file includes lies in its own folder or in one the folder may use, and the
platforms reach the program only through its contract.

    include_graph.py SOURCE_DIR
"""

import os
import re
import sys

# What each folder of src/ may include besides itself.
MAY_USE = {
    "game": set(),
    "media": {"game"},
    "view": {"media", "game"},
    "program": {"view", "media", "game"},
    "shell": {"program"},
    "web": {"program"},
}
# The program's contract, the only headers of the program a platform includes:
# all else of the layers below reaches it through program.h. Its paces need
# no SDL, for the browser's clock.
CONTRACT = {"program/program.h", "program/pace.h"}
PLATFORMS = {"shell", "web"}
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"(([a-z_]+)/[^"]+)"', re.M)


def main():
    src = os.path.join(sys.argv[1], "src")
    wrong = []
    folders = sorted(name for name in os.listdir(src) if os.path.isdir(os.path.join(src, name)))
    unknown = [name for name in folders if name not in MAY_USE]
    assert not unknown, "folders with no place in the graph: %s" % unknown
    checked = 0
    for folder in folders:
        for root, _, files in os.walk(os.path.join(src, folder)):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, name)
                with open(path) as f:
                    for header, used in PROJECT_INCLUDE.findall(f.read()):
                        if used == folder:
                            continue
                        if used not in MAY_USE[folder]:
                            wrong.append("%s includes %s/" % (os.path.relpath(path, src), used))
                        elif folder in PLATFORMS and header not in CONTRACT:
                            wrong.append("%s includes %s, not the program's contract"
                                         % (os.path.relpath(path, src), header))
                checked += 1
    assert checked > 0, "no source files under %s" % src
    assert not wrong, "includes against the direction of the graph:\n  " + "\n  ".join(wrong)
    print("ok   %d files in %s include only down the graph, the platforms only %s"
          % (checked, ", ".join(folders), " and ".join(sorted(CONTRACT))))


if __name__ == "__main__":
    main()
