# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""What the tests, benchmarks and docs that run the real program share: an X
session of its own (xsession), the program under valgrind's memcheck
(memcheck) and the frames its window must show (frames). The tests find it
through PYTHONPATH, which their CMake properties set to tools/; a script run
by hand puts tools/ on its path once."""
