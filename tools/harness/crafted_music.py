# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Music files made for the tests with lame from a tone of our own: every rate
MPEG audio has, mono and stereo, and files crafted from them the way real
files go wrong (joined files, frames the decoder skips, ID3v2 tags of every
shape), and a file copied over with another while the game plays it. Each
comes with what the game must do with it on each SDL 1.2 library: play it,
or refuse it with a reason holding the words given.

    from harness.crafted_music import make_music
    for music in make_music(folder): music.name, music.path, music.expected(provider)
"""

import os
import subprocess
import wave

import numpy as np

RATES = (8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000)
SOURCE_RATE = 44100
SECONDS = 2
# The left channel's tone and the right one's, a fifth above: the mix a
# mono device plays holds both, each at the music's own speed.
TONES = (440.0, 660.0)
LEVEL = 0.2
PLAYED = "played"

# kbit/s of layer III by bit rate index, for MPEG-1 and for the lower rates.
LAYER3_BIT_RATES = {
    3: (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320),
    2: (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160),
}
SAMPLE_RATES = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}

# The refusals' words, as the game says them.
TOO_BIG = "more than the mixer's"
WRONG_SPEED = "times its speed"
PART_SAMPLES = "part samples"
CHANGES = "which the mixer would play as the first"
NO_FRAME = "no MPEG audio frame"

# What SDL's converter does with each rate, measured: classic SDL converts
# only by doubling and halving, and plays the rest at the wrong speed;
# sdl12-compat converts every rate, but needs more room than the mixer has
# for some, and gives others frames of part samples.
CLASSIC_PLAYS = {11025, 22050, 44100}
COMPAT_REFUSES = {(8000, 1): TOO_BIG, (8000, 2): TOO_BIG, (16000, 1): PART_SAMPLES,
                  (16000, 2): PART_SAMPLES, (32000, 1): PART_SAMPLES, (32000, 2): TOO_BIG,
                  (44100, 2): TOO_BIG, (48000, 2): TOO_BIG}


def channels_name(channels):
    return "mono" if channels == 1 else "stereo"


def rate_outcome(rate, channels, provider):
    if provider == "classic":
        return PLAYED if rate in CLASSIC_PLAYS else WRONG_SPEED
    return COMPAT_REFUSES.get((rate, channels), PLAYED)


class Music:
    """One file: its name, path, the tones it holds (None: not judged by
    ear) and the outcome on each library, "played" or the refusal's words."""

    def __init__(self, name, path, classic, compat, tones=TONES, then=None):
        self.name, self.path, self.tones = name, path, tones
        self.outcomes = {"classic": classic, "sdl12-compat": compat}
        # A file copied over this one, into the same file as cp does, once
        # the game plays it: the game goes on playing what it checked.
        self.then = then

    def expected(self, provider):
        return self.outcomes[provider]


def tone(channels):
    t = np.arange(SECONDS * SOURCE_RATE) / SOURCE_RATE
    fade = np.minimum(1, np.minimum(t, SECONDS - t) / 0.05)
    pcm = np.stack([np.sin(2 * np.pi * hz * t) * fade * LEVEL for hz in TONES[:channels]], axis=1)
    return np.round(pcm * 32767).astype("<i2").tobytes()


def encode(folder, rate, channels, crc=False):
    """The tone as lame makes it at `rate`, its bytes."""
    source = os.path.join(folder, "tone%d.wav" % channels)
    if not os.path.exists(source):
        with wave.open(source, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(2)
            w.setframerate(SOURCE_RATE)
            w.writeframes(tone(channels))
    path = os.path.join(folder, "%d-%d%s.mp3" % (rate, channels, "-crc" if crc else ""))
    if not os.path.exists(path):
        subprocess.run(["lame", "--quiet", "-m", "m" if channels == 1 else "j", "--resample",
                        str(rate / 1000)] + (["-p"] if crc else []) + [source, path], check=True)
    with open(path, "rb") as f:
        return f.read()


def frames(data):
    """(offset, length, protected) of each layer III frame of a file that is
    nothing but frames."""
    at = 0
    while at + 4 <= len(data):
        h = data[at:at + 4]
        if h[0] != 0xFF or h[1] & 0xE0 != 0xE0:
            raise ValueError("no frame at %d" % at)
        version = (h[1] >> 3) & 3
        bit_rate = LAYER3_BIT_RATES[3 if version == 3 else 2][h[2] >> 4] * 1000
        rate = SAMPLE_RATES[version][(h[2] >> 2) & 3]
        length = (144 if version == 3 else 72) * bit_rate // rate + ((h[2] >> 1) & 1)
        yield at, length, (h[1] & 1) == 0
        at += length


def wrong_crcs(data):
    """Every frame's CRC, which follows its header, made wrong."""
    out = bytearray(data)
    for at, _, protected in frames(data):
        assert protected, "lame wrote a frame without a CRC"
        out[at + 4] ^= 0xFF
    return bytes(out)


def syncsafe(size):
    return bytes((size >> shift) & 0x7F for shift in (21, 14, 7, 0))


def id3_tag(content, version=3, flags=0, size=None):
    """An ID3v2 tag holding `content` in one private frame; with flag 0x10 on
    version 4, the footer that flag announces."""
    body = b"PRIV" + len(content + b"brivet\0").to_bytes(4, "big") + b"\0\0" + b"brivet\0" + content
    header = b"ID3" + bytes((version, 0, flags)) + syncsafe(len(body) if size is None else size)
    footer = b"3DI" + header[3:] if version == 4 and flags & 0x10 else b""
    return header + body + footer


def make_music(folder):
    """Every file of the table, made in `folder`."""
    table = []

    def add(name, data, classic, compat, tones=TONES, then=None):
        path = os.path.join(folder, "%02d.mp3" % len(table))
        with open(path, "wb") as f:
            f.write(data)
        table.append(Music(name, path, classic, compat, tones, then))

    for channels in (1, 2):
        for rate in RATES:
            add("%d Hz %s" % (rate, channels_name(channels)), encode(folder, rate, channels),
                rate_outcome(rate, channels, "classic"), rate_outcome(rate, channels, "sdl12-compat"),
                TONES[:channels])
    mono = encode(folder, 22050, 1)
    add("two 22050 Hz mono files joined", mono + mono, PLAYED, PLAYED, TONES[:1])
    add("22050 Hz mono joined to 44100 Hz mono", mono + encode(folder, 44100, 1), CHANGES, CHANGES)
    add("11025 Hz mono joined to 48000 Hz stereo",
        encode(folder, 11025, 1) + encode(folder, 48000, 2), TOO_BIG, TOO_BIG)
    add("8000 Hz mono joined to 48000 Hz stereo",
        encode(folder, 8000, 1) + encode(folder, 48000, 2), WRONG_SPEED, TOO_BIG)
    add("22050 Hz mono frames with wrong CRCs before 44100 Hz stereo",
        wrong_crcs(encode(folder, 22050, 1, crc=True)) + encode(folder, 44100, 2),
        PLAYED, TOO_BIG, TONES)
    add("48000 Hz stereo frames with wrong CRCs before 22050 Hz mono",
        wrong_crcs(encode(folder, 48000, 2, crc=True)) + mono, PLAYED, PLAYED, TONES[:1])
    add("44100 Hz stereo frames inside an ID3v2 tag before 22050 Hz mono",
        id3_tag(encode(folder, 44100, 2)[:20000]) + mono, CHANGES, TOO_BIG)
    add("two ID3v2 tags before the frames",
        id3_tag(b"first tag " * 20) + id3_tag(b"second tag " * 20) + mono, PLAYED, PLAYED,
        TONES[:1])
    add("bytes before the first frame", b"not a frame yet " * 64 + mono, PLAYED, PLAYED, TONES[:1])
    add("an ID3v2.3 tag with the footer flag only v2.4 has",
        id3_tag(b"text " * 20, version=3, flags=0x10) + mono, PLAYED, PLAYED, TONES[:1])
    add("an ID3v2.4 tag with its footer", id3_tag(b"text " * 20, version=4, flags=0x10) + mono,
        PLAYED, PLAYED, TONES[:1])
    add("an ID3v2 tag whose size runs past the file",
        id3_tag(b"text " * 20, size=0x0FFFFFFF) + mono, PLAYED, PLAYED, TONES[:1])
    add("an ID3v2 tag and no frame", id3_tag(b"text " * 200), NO_FRAME, NO_FRAME, None)
    # Played from disk, the second file's frames would overflow the mixer's
    # buffer, converted as the first's.
    encode(folder, 48000, 2)
    add("11025 Hz mono with 48000 Hz stereo copied over it as it plays",
        encode(folder, 11025, 1), PLAYED, PLAYED, TONES[:1],
        then=os.path.join(folder, "48000-2.mp3"))
    return table
