# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The versions of the tools whose output ends up in the data's bytes.

Pillow draws and anti-aliases the pictures and zlib packs them, numpy
computes every sample, lame encodes the music and the DejaVu fonts give the
letters. Another version of any of them may make slightly different bytes
from the same code.
"""

import re
import shutil
import subprocess
import sys
import zlib

import numpy
import PIL


def _command(args):
    if not shutil.which(args[0]):
        return "missing"
    out = subprocess.run(args, capture_output=True, text=True).stdout.strip()
    return out.splitlines()[0] if out else "unknown"


def tools():
    """(name, version) of each tool, in a fixed order."""
    return [
        ("python", "%d.%d" % sys.version_info[:2]),
        ("pillow", PIL.__version__),
        ("zlib", zlib.ZLIB_RUNTIME_VERSION),
        ("numpy", numpy.__version__),
        ("lame", re.sub(r".*version (\S+).*", r"\1", _command(["lame", "--version"]))),
        ("fonts-dejavu", _command(["dpkg-query", "-W", "-f", "${Version}", "fonts-dejavu-core"])),
    ]


def record():
    return "".join(f"{name} {version}\n" for name, version in tools())
