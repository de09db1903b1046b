#!/usr/bin/python3
"""The real program under valgrind's memcheck for a short scripted session
under Xvfb, up to the earthquake and the volume keys, then Escape: no memory
error and no definitely lost block of our own, and status 0. (`make memcheck`
plays on until the game is lost.)

    memcheck_short.py PROGRAM DATA_DIR
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "tools"))
import memcheck  # noqa: E402

if __name__ == "__main__":
    sys.exit(memcheck.check(sys.argv[1], sys.argv[2]))
