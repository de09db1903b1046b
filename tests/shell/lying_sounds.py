#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Sound files whose headers lie: the real program refuses each with the
failure line for a sound that does not load and status 1, never a crash, and
still plays every honest WAVE file it is given.

    lying_sounds.py PROGRAM DATA_DIR PROBE
"""

import os
import struct
import sys

from harness.xsession import Run, game_env, make_workdir, sdl_provider, wait_for

from probe import frame_drawn, probe_env

SOUND = "wav/hurry.wav"  # any one of the eleven
OWN_LINE = "Error loading wav: "
ENDS_WITHIN = 30


def chunk(name, body):
    return name + struct.pack("<I", len(body)) + body


def wave(tag=1, channels=1, rate=22050, bits=16, fmt_size=16, before=b"", riff=b"RIFF",
         kind=b"WAVE", frames=2205):
    block = max(channels * bits // 8, 1) & 0xFFFF
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * block & 0xFFFFFFFF, block, bits)
    body = kind + before + chunk(b"fmt ", fmt[:fmt_size]) + chunk(b"data", b"\x00" * block * frames)
    return riff + struct.pack("<I", len(body)) + body


LIST = chunk(b"LIST", b"INFOISFT" + struct.pack("<I", 6) + b"brivet")
# RIFF pads a chunk of odd size with one byte, which its size does not count.
ODD = b"INFOISFT" + struct.pack("<I", 1) + b"b"
PADDED = b"LIST" + struct.pack("<I", len(ODD)) + ODD + b"\0"
UNPADDED = b"LIST" + struct.pack("<I", len(ODD)) + ODD

# name, the file's bytes, what the reason after the colon names
REFUSED = [
    ("no channels", wave(channels=0), "0 channels"),
    ("three channels", wave(channels=3), "3 channels"),
    ("65535 channels", wave(channels=65535), "65535 channels"),
    ("a rate of 0 Hz", wave(rate=0), " 0 Hz"),
    ("a rate of 10 Hz", wave(rate=10), " 10 Hz"),
    ("a rate of 3999 Hz", wave(rate=3999), " 3999 Hz"),
    ("a rate of 192001 Hz", wave(rate=192001), " 192001 Hz"),
    ("a rate of 2^31 - 1 Hz", wave(rate=2**31 - 1), " 2147483647 Hz"),
    ("a rate of 2^32 - 1 Hz", wave(rate=2**32 - 1), " 4294967295 Hz"),
    ("0-bit samples", wave(bits=0), "0-bit"),
    ("24-bit samples", wave(bits=24), "24-bit"),
    ("float samples", wave(tag=3, bits=32), "0x3"),
    ("the extensible format", wave(tag=0xFFFE), "0xfffe"),
    ("MP3 data in a WAVE file", wave(tag=0x55), "0x55"),
    ("a format chunk cut short", wave(fmt_size=8), "format"),
    ("no format chunk", b"RIFF" + struct.pack("<I", 12) + b"WAVE" + chunk(b"data", b"\0" * 4),
     "format"),
    ("a file ending inside its header", wave()[:30], "format"),
    ("a RIFF file of another kind", wave(kind=b"AVI "), "WAVE"),
    ("an AIFF file", b"FORM" + struct.pack(">I", 4) + b"AIFF" + b"COMM" + b"\0" * 22, "WAVE"),
    ("a LIST chunk before a lying format", wave(channels=0, before=LIST), "0 channels"),
    ("a padded odd chunk before a lying format", wave(channels=0, before=PADDED), "0 channels"),
    # classic SDL 1.2 reads no padding, and would take this format
    ("an unpadded odd chunk before a lying format", wave(channels=0, before=UNPADDED),
     "0 channels"),
    ("a chunk claiming nearly 4 GB", wave(before=b"LIST" + struct.pack("<I", 0xFFFFFFF0)),
     "format"),
]
PLAYED = [
    ("16-bit mono at 22050 Hz", wave()),
    ("8-bit stereo at 44100 Hz", wave(channels=2, rate=44100, bits=8)),
    ("the slowest rate, 4000 Hz", wave(rate=4000)),
    ("the fastest rate, 192000 Hz, stereo", wave(rate=192000, channels=2)),
    ("a LIST chunk before the format", wave(before=LIST)),
]
# SDL2 follows RIFF's padding; classic SDL 1.2 does not, and refuses the file
# itself, with the same line.
PADDED_FILE = ("an odd chunk padded to even length", wave(before=PADDED))


def start(program, data_src, probe, contents, name):
    workdir = make_workdir(data_src, "lying-sounds")
    if contents is not None:
        with open(os.path.join(workdir, "data", SOUND), "wb") as f:
            f.write(contents)
    log = os.path.join(workdir, "probe.log")
    return Run(program, workdir, probe_env(game_env(), probe, log)), log


def check_refused(program, data_src, probe, name, contents, names=""):
    run, _ = start(program, data_src, probe, contents, name)
    try:
        status = run.wait(timeout=ENDS_WITHIN)
        out, err = run.output()
        assert status == 1, "%s: status %s, stderr %r" % (name, status, err)
        assert out == "", "%s: stdout %r (the audio device must open here)" % (name, out)
        assert err.startswith(OWN_LINE) and err.endswith("\n") and err.count("\n") == 1, \
            "%s: stderr %r" % (name, err)
        reason = err[len(OWN_LINE):-1]
        assert names in reason, "%s: the reason %r does not name %r" % (name, reason, names)
        print("ok   %-38s refused: %s" % (name, reason), flush=True)
    finally:
        run.clean_up()


def check_played(program, data_src, probe, name, contents):
    run, log = start(program, data_src, probe, contents, name)
    try:
        wait_for("%s: the first frame" % name, lambda: frame_drawn(log) or not run.running(),
                 timeout=ENDS_WITHIN)
        assert run.running(), "%s: ended with status %s, output %r" % (
            name, run.wait(), run.output())
        run.stop()
        status = run.wait()
        out, err = run.output()
        assert (status, out, err) == (0, "", ""), "%s: status %s, stdout %r, stderr %r" % (
            name, status, out, err)
        print("ok   %-38s played" % name, flush=True)
    finally:
        run.clean_up()


def main():
    program, data_src, probe = sys.argv[1:4]
    check_played(program, data_src, probe, "the game's own sounds", None)
    for name, contents in PLAYED:
        check_played(program, data_src, probe, name, contents)
    if sdl_provider("libSDL-1.2.so.0") == "sdl12-compat":
        check_played(program, data_src, probe, *PADDED_FILE)
    else:
        check_refused(program, data_src, probe, *PADDED_FILE)
    for name, contents, names in REFUSED:
        check_refused(program, data_src, probe, name, contents, names)


if __name__ == "__main__":
    main()
