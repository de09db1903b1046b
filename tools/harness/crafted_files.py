# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Data files made for the tests the way real ones go wrong: PNG files of any
size, small on disk however large, PNG files cut short or with chunks that
do not add up, and files that are no regular file (a named pipe, a socket, a
device), with the words of the game's refusal of each.

    from harness.crafted_files import DEVICE, NAMED_PIPE, SOCKET, png, special_file
    png(8000, 8000), png(2 ** 32 - 1, 1, pixels=False); special_file(path, "pipe")
    cut_inside_text(open("data/img/game.png", "rb").read())
"""

import os
import socket
import struct
import zlib

GREY = 0
RGBA = 6
CHANNELS = {GREY: 1, RGBA: 4}

# The reasons the game gives for a data file that is no regular file.
NAMED_PIPE = "a named pipe, not a regular file"
SOCKET = "a socket, not a regular file"
DEVICE = "a character device, not a regular file"


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def png(width, height, color_type=GREY, pixels=True):
    """A PNG of `width` x `height` pixels of 8-bit channels, every one 0:
    every row compresses to almost nothing. Without `pixels` its image data
    is empty, for a check that reads the header alone."""
    rows = b""
    if pixels:
        packer = zlib.compressobj(9)
        row = bytes(width * CHANNELS[color_type] + 1)
        rows = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", rows) +
            png_chunk(b"IEND", b""))


def chunks(data):
    """(offset, length, type) of each chunk of a whole PNG file."""
    at = 8
    while at < len(data):
        length, = struct.unpack(">I", data[at:at + 4])
        yield at, length, data[at + 4:at + 8]
        at += 12 + length


def chunk_at(data, kind):
    """The offset and length of the first chunk of `kind`."""
    return next((at, length) for at, length, found in chunks(data) if found == kind)


def with_text(data, text=b"Comment\0" + b"drawn for the game by its own tools " * 8):
    """The PNG with a text comment after its header, as an editor saves it."""
    at, length = chunk_at(data, b"IHDR")
    end = at + 12 + length
    return data[:end] + png_chunk(b"tEXt", text) + data[end:]


def cut_inside_text(data):
    """The PNG with a text comment, cut off inside that comment: the file a
    copy broken off half way leaves."""
    commented = with_text(data)
    at, length = chunk_at(commented, b"tEXt")
    return commented[:at + 8 + length // 2]


def with_length(data, kind, length):
    """The PNG with the first chunk of `kind` claiming `length` bytes."""
    at, _ = chunk_at(data, kind)
    return data[:at] + struct.pack(">I", length) + data[at + 4:]


def with_wrong_crc(data, kind):
    """The PNG with the CRC of the first chunk of `kind` made wrong."""
    at, length = chunk_at(data, kind)
    crc = at + 8 + length
    return data[:crc] + bytes([data[crc] ^ 0xFF]) + data[crc + 1:]


def without_end(data):
    """The PNG with no IEND chunk: every chunk whole, the file ends early."""
    at, _ = chunk_at(data, b"IEND")
    return data[:at]


def special_file(path, kind):
    """Makes `path` a named pipe ("pipe"), a socket ("socket") or a link to
    the device `kind` (a path under /dev)."""
    if kind == "pipe":
        os.mkfifo(path)
    elif kind == "socket":
        # The file stays once the socket is closed, and cannot be opened.
        with socket.socket(socket.AF_UNIX) as listening:
            listening.bind(path)
    else:
        os.symlink(kind, path)
