#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The media room's checks of the data files, each on a file made here: the
music against the audio device the game opens, the sounds' WAVE headers, the
pictures' PNG files, header and chunks, and what kind of file each data file
is. One run of the checker judges the whole table, without a display.

    file_checks.py MEDIA_CHECK DATA_DIR

A row expects "ok", or a refusal whose reason holds the words given.
"""

import errno
import os
import struct
import subprocess
import sys
import tempfile

from harness import crafted_files
from harness.crafted_files import (DEVICE, NAMED_PIPE, SOCKET, cut_inside_text, special_file,
                                   with_length, with_text, with_wrong_crc, without_end)
from harness.crafted_music import PLAYED, make_music
from harness.xsession import patient, sdl_provider

OK = "ok"
WITHIN = 60  # seconds of an idle machine for the checker to judge the whole table


def wav(tag=1, channels=1, rate=22050, bits=16, chunks=b"", riff=b"RIFF", kind=b"WAVE",
        format_size=16):
    block = channels * bits // 8
    body = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits)
    fmt = b"fmt " + struct.pack("<I", format_size) + body[:format_size]
    data = b"data" + struct.pack("<I", 64) + bytes(64)
    content = kind + chunks + fmt + data
    return riff + struct.pack("<I", len(content)) + content


def png(width, height):
    """A PNG of one grey level: the checks read its header, the image library
    all of a small one."""
    return crafted_files.png(width, height, pixels=width * height < 1 << 16)


SOUNDS = [
    ("16-bit mono PCM", wav(), OK),
    ("8-bit stereo PCM at 44100 Hz", wav(channels=2, bits=8, rate=44100), OK),
    ("a list chunk of odd size before the format", wav(chunks=b"LIST\x03\0\0\0abc\0"), OK),
    ("ADPCM", wav(tag=2), "not plain PCM"),
    ("24-bit samples", wav(bits=24), "24-bit samples"),
    ("no channels", wav(channels=0), "0 channels"),
    ("three channels", wav(channels=3), "3 channels"),
    ("a rate of 1 Hz", wav(rate=1), "rate of 1 Hz"),
    ("a rate of a billion", wav(rate=10 ** 9), "outside 4000 to 192000"),
    ("a format chunk cut short", wav(format_size=8), "cut short"),
    ("RIFF but no WAVE", wav(kind=b"AVI "), "not a WAVE file"),
    ("an Ogg stream", b"OggS" + bytes(60), "not a WAVE file"),
    ("no format chunk", b"RIFF\x0c\0\0\0WAVEdata\0\0\0\0", "no format chunk"),
    # Of no kind the mixer converts: the mixer refuses it itself.
    ("text", b"not a sound at all\n" * 4, OK),
]

PICTURES = [
    ("a picture of the background's size", "picture", png(195, 515), OK),
    ("a picture of the sheet's size", "picture", png(256, 256), OK),
    ("a picture one pixel wider than any of the game's", "picture", png(257, 64), "257 x 64"),
    ("a picture one pixel higher than any of the game's", "picture", png(64, 516), "64 x 516"),
    ("a picture of 8000 x 8000", "picture", png(8000, 8000), "8000 x 8000"),
    ("a picture of 4 billion pixels a side", "picture", png(2 ** 32 - 1, 2 ** 32 - 1),
     "larger than"),
    ("an icon of 512 x 512", "icon", png(512, 512), OK),
    ("an icon of 10000 x 10000", "icon", png(10000, 10000), "10000 x 10000"),
    ("text", "picture", b"not a picture\n" * 8, "not a PNG file"),
    ("a PNG signature alone", "picture", png(32, 32)[:8], "no header chunk"),
    ("a PNG whose first chunk is no header", "picture",
     png(32, 32)[:12] + b"IDAT" + png(32, 32)[16:], "no header chunk"),
    ("a PNG with a text comment", "picture", with_text(png(32, 32)), OK),
    ("a PNG cut off inside its text comment", "picture", cut_inside_text(png(32, 32)),
     "the PNG file ends inside the tEXt chunk"),
    ("an icon cut off inside its text comment", "icon", cut_inside_text(png(32, 32)),
     "the PNG file ends inside the tEXt chunk"),
    ("a PNG cut off inside its pixels", "picture", png(64, 64)[:60],
     "the PNG file ends inside the IDAT chunk"),
    ("a PNG whose pixels' length runs past the file", "picture",
     with_length(png(32, 32), b"IDAT", 1 << 30), "the PNG file ends inside the IDAT chunk"),
    ("a PNG whose chunk claims 4 GiB", "picture", with_length(png(32, 32), b"IDAT", 2 ** 32 - 1),
     "more than a PNG chunk holds"),
    ("a PNG whose text's CRC is wrong", "picture", with_wrong_crc(with_text(png(32, 32)), b"tEXt"),
     "the CRC of the tEXt chunk is wrong"),
    ("a PNG whose header's CRC is wrong", "picture", with_wrong_crc(png(32, 32), b"IHDR"),
     "the CRC of the IHDR chunk is wrong"),
    ("a PNG with no end chunk", "picture", without_end(png(32, 32)), "ends before its IEND"),
    ("a PNG cut off in a chunk's length", "picture", without_end(png(32, 32)) + b"\0\0",
     "ends inside a chunk's length"),
]


def make_special_files(folder):
    """(name, path, expected) of data files that are no regular file."""
    fifo = os.path.join(folder, "fifo")
    special_file(fifo, "pipe")
    sock = os.path.join(folder, "socket")
    special_file(sock, "socket")
    regular = os.path.join(folder, "regular")
    with open(regular, "wb") as f:
        f.write(b"x")
    link = os.path.join(folder, "link")
    os.symlink(regular, link)
    return [
        ("a regular file", regular, OK),
        ("a link to a regular file", link, OK),
        ("a named pipe", fifo, NAMED_PIPE),
        ("a socket", sock, SOCKET),
        ("a character device", "/dev/null", DEVICE),
        ("a folder", folder, os.strerror(errno.EISDIR)),
        ("nothing", os.path.join(folder, "missing"), os.strerror(errno.ENOENT)),
    ]


def judged(outcome, expected):
    if expected in (OK, PLAYED):
        return outcome == OK
    return outcome.startswith("refused: ") and expected in outcome


def main():
    checker, data_dir = sys.argv[1:3]
    provider = sdl_provider("libSDL-1.2.so.0")
    with tempfile.TemporaryDirectory(prefix="brivet-media-") as folder:
        rows = [("music", "the game's own track", os.path.join(data_dir, "mp3", "track-01.mp3"),
                 OK)]
        rows += [(check, "the game's own %s" % name, os.path.join(data_dir, "img", name), OK)
                 for check, name in (("icon", "icon.png"), ("picture", "game.png"),
                                     ("picture", "background.png"), ("picture", "help.png"))]
        rows += [("music", m.name, m.path, m.expected(provider)) for m in make_music(folder)]
        made = []
        for kind, table in (("sound", [(n, "sound", d, e) for n, d, e in SOUNDS]),
                            ("picture", PICTURES)):
            for name, check, data, expected in table:
                path = os.path.join(folder, "%s-%d" % (kind, len(made)))
                made.append(path)
                with open(path, "wb") as f:
                    f.write(data)
                rows.append((check, name, path, expected))
        special = os.path.join(folder, "special")
        os.mkdir(special)
        files = make_special_files(special)
        # Every check refuses a file that is not one before opening it.
        for check in ("file", "music", "sound", "picture", "icon"):
            rows += [(check, "%s as %s" % (name, check), path, expected)
                     for name, path, expected in files
                     if check == "file" or expected != OK]
        result = subprocess.run([checker] + ["%s:%s" % (row[0], row[2]) for row in rows],
                                capture_output=True, text=True, timeout=patient(WITHIN))
    outcomes = result.stdout.splitlines()
    if result.returncode != 0 or len(outcomes) != len(rows):
        print("the checker ended with status %d and %d lines for %d files:\n%s" % (
            result.returncode, len(outcomes), len(rows), result.stderr))
        return 1
    failures = 0
    print("on %s SDL 1.2" % provider)
    for (check, name, _, expected), outcome in zip(rows, outcomes):
        if judged(outcome, expected):
            print("ok   %-7s %-62s %s" % (check, name, outcome))
        else:
            failures += 1
            print("FAIL %-7s %s: got %r, want %r" % (check, name, outcome, expected))
    print("%d passed, %d failed" % (len(rows) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
