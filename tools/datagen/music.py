# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The background music: 64 bars, four sections, a little over two minutes,
looping without a break.

The game's mixer decodes the MP3 file frame by frame and, at the end, goes
on decoding the file again from its first frame without resetting the
decoder. So the file is made as one turn of a circle: the piece is
synthesised on a ring, where whatever rings on past the last bar sounds
over the first, and is encoded with a turn of the ring before it and after
it, so that the encoder sees the music go on at both ends. Of that, exactly
the frames that hold one turn are kept. Encoded without the bit reservoir,
every frame stands on its own, so the cut frames decode as they would have
in the longer stream, and the join is like any other moment of the music.

At 22050 Hz an MP3 frame holds 576 samples, and lame puts 1105 samples of
delay before the first sample it is given. The number of frames is odd:
the mixer works in chunks of 1024 samples, and when a pass ends exactly on
a chunk's end it plays that chunk as silence before starting again, which
an odd count makes happen only once in sixteen passes.
"""

import os
import subprocess
import tempfile

import numpy as np

from .synth import RATE, decay, fm_bell, highpass, lowpass, midi_hz, place, room
from .sounds import write_wav

MP3_FRAME = 576
FRAMES = 4901  # odd: see above
PERIOD = FRAMES * MP3_FRAME  # 2822976 samples, 128.03 s
BARS = 64
BAR = PERIOD / BARS  # 44109 samples: just under 120 beats a minute
BEAT = BAR / 4
ENCODER_DELAY = 1105
LEAD_FRAMES = 4  # frames encoded before the kept ones, for the encoder to settle
BITRATE_KBPS = 64
PEAK_DB = -10.0  # low enough for the danger warning to be heard over it
TAIL = 4 * RATE  # how long a sound may ring on past the end of the ring

CHORDS = {
    "Am": (45, (57, 60, 64)), "F": (41, (57, 60, 65)), "C": (48, (55, 60, 64)),
    "G": (43, (55, 59, 62)), "Dm": (50, (57, 62, 65)), "E": (40, (56, 59, 64)),
    "Em": (40, (55, 59, 64)),
}
VERSE = ["Am", "F", "C", "G", "Am", "F", "Dm", "E"]
BRIDGE = ["F", "G", "Em", "Am", "F", "G", "C", "E"]
# the quiet middle: brighter chords, a bell for a voice, the drums at half time
INTERLUDE = ["F", "C", "Dm", "Am", "F", "C", "G", "E"]
PROGRESSION = VERSE + VERSE + BRIDGE + VERSE + INTERLUDE + INTERLUDE + VERSE + BRIDGE
SECTION_BARS = 16
PART_BARS = 8  # a section is two parts
INTERLUDE_PARTS = (4, 5)  # the third section; the first of its parts is the quiet one

# Melodies by bar, as (beats, MIDI note or None for a rest).
TUNE_VERSE = [
    [(1, 76), (0.5, 72), (0.5, 74), (1, 76), (1, 81)],
    [(1.5, 79), (0.5, 77), (1, 76), (1, 72)],
    [(1, 74), (0.5, 76), (0.5, 79), (2, 76)],
    [(1, 74), (1, 71), (2, 67)],
    [(1, 76), (0.5, 72), (0.5, 74), (1, 76), (1, 81)],
    [(1, 84), (0.5, 83), (0.5, 81), (1, 79), (1, 77)],
    [(1, 77), (0.5, 76), (0.5, 74), (1, 77), (1, 81)],
    [(2, 80), (2, 76)],
]
TUNE_BRIDGE = [
    [(1.5, 81), (0.5, 79), (1, 77), (1, 79)],
    [(1.5, 79), (0.5, 77), (2, 74)],
    [(1, 76), (1, 79), (1, 83), (1, 79)],
    [(3, 81), (1, None)],
    [(0.5, 77), (0.5, 79), (1, 81), (1, 84), (1, 81)],
    [(1, 83), (0.5, 81), (0.5, 79), (2, 74)],
    [(1, 76), (1, 79), (1, 84), (1, 79)],
    [(1, 80), (1, 83), (2, 88)],
]
TUNE_INTERLUDE = [
    [(2, 77), (1, 81), (1, 84)],
    [(3, 79), (1, 76)],
    [(2, 74), (1, 77), (1, 81)],
    [(4, 76)],
    [(1, 81), (1, 79), (1, 77), (1, 81)],
    [(2, 84), (2, 79)],
    [(1, 83), (1, 81), (1, 79), (1, 74)],
    [(2, 80), (2, 83)],
]
# The last bar climbs on the dominant and leads back to the first.
TUNE_ENDING = [(1, 80), (1, 83), (1, 86), (1, 88)]


def _harmonics(freq, n, count, tilt, detune=0.0, vibrato=0.0):
    t = np.arange(n) / RATE
    f = freq * (1 + detune)
    if vibrato:
        depth = vibrato * np.clip((t - 0.15) / 0.2, 0, 1)
        f = f * (1 + depth * np.sin(2 * np.pi * 5.5 * t))
    phase = 2 * np.pi * np.cumsum(np.broadcast_to(f, (n,))) / RATE
    return sum(np.sin(k * phase) / k ** tilt for k in range(1, count + 1))


def _adsr(n, attack, release, sustain=1.0, decay_time=0.1):
    t = np.arange(n) / RATE
    env = np.minimum(1.0, t / attack) if attack > 0 else np.ones(n)
    env = env * (sustain + (1 - sustain) * np.exp(-np.maximum(t - attack, 0) / decay_time))
    rel = int(release * RATE)
    if rel:
        env[-rel:] *= np.linspace(1, 0, rel) ** 2
    return env


def lead(freq, n):
    tone = _harmonics(freq, n, 7, 1.6, vibrato=0.006)
    tone += 0.25 * _harmonics(freq * 2, n, 3, 2.0, detune=0.002)
    return tone * _adsr(n, 0.012, min(0.09, n / RATE / 3), sustain=0.7, decay_time=0.25)


def pad(notes, n):
    tone = np.zeros(n)
    for note in notes:
        for detune in (-0.004, 0.0, 0.0045):
            tone += _harmonics(midi_hz(note), n, 6, 1.3, detune=detune)
    return lowpass(tone, 1400) * _adsr(n, 0.35, 0.45)


def bass(freq, n):
    tone = _harmonics(freq, n, 4, 1.8)
    tone = np.tanh(1.5 * tone) * _adsr(n, 0.005, min(0.06, n / RATE / 3), sustain=0.5,
                                        decay_time=0.12)
    return tone


def arp(freq, n):
    t = np.arange(n) / RATE
    d = decay(n, 0.09)
    tone = np.sin(2 * np.pi * freq * t + 1.1 * d * np.sin(2 * np.pi * freq * 3 * t)) * d
    return tone * _adsr(n, 0.002, 0.02)


def kick(n=int(0.28 * RATE)):
    t = np.arange(n) / RATE
    freq = 45 + 85 * np.exp(-t / 0.035)
    return np.sin(2 * np.pi * np.cumsum(freq) / RATE) * decay(n, 0.09) * _adsr(n, 0.001, 0.03)


def snare(rng, n=int(0.2 * RATE)):
    noise = highpass(lowpass(rng.uniform(-1, 1, n), 5000), 900) * decay(n, 0.05)
    body = np.sin(2 * np.pi * 185 * np.arange(n) / RATE) * decay(n, 0.03)
    return (0.8 * noise + 0.5 * body) * _adsr(n, 0.001, 0.03)


def hat(rng, n=int(0.05 * RATE)):
    return highpass(rng.uniform(-1, 1, n), 6000) * decay(n, 0.012) * _adsr(n, 0.001, 0.01)


def harmony_note(note, chord):
    """The highest tone of the chord at least a minor third under the tune's note."""
    below = note - 3
    while below % 12 not in {c % 12 for c in chord}:
        below -= 1
    return below


def bell(freq, n):
    """The interlude's voice: a soft struck bell that rings on."""
    tone = fm_bell(freq, n, index=1.4, ratio=2.0, tau=0.6)
    tone += 0.3 * fm_bell(freq * 2, n, index=0.6, ratio=3.0, tau=0.25)
    return tone * _adsr(n, 0.004, min(0.12, n / RATE / 3))


def _melody_track(bars_from, tunes, out, gain, harmony=False, voice=lead, legato=0.95):
    for i, bar in enumerate(tunes):
        beat = 0.0
        for beats, note in bar:
            if note is not None:
                n = int(beats * BEAT * legato)
                at = (bars_from + i) * BAR + beat * BEAT
                place(out, gain * voice(midi_hz(note), n), at)
                if harmony:
                    chord = CHORDS[PROGRESSION[bars_from + i]][1]
                    place(out, 0.45 * gain * voice(midi_hz(harmony_note(note, chord)), n), at)
            beat += beats


def crash(rng, n=int(1.2 * RATE)):
    return highpass(rng.uniform(-1, 1, n), 4000) * decay(n, 0.35) * _adsr(n, 0.001, 0.3)


def _roll(out, start, rng, first, last, gain):
    """Snare hits on the sixteenths first..last of the bar, growing louder."""
    for k in range(first, last + 1):
        level = gain * (0.6 + 0.4 * (k - first) / max(1, last - first))
        place(out, level * snare(rng, int(0.08 * RATE)), start + k * BEAT / 4)


def _drums(out, b, start, rng):
    """Kick on the beats one and three, snare on two and four, hats in
    eighths; the opening bars bring them in one by one. A crash opens each
    section and a roll closes every eighth bar. The interlude keeps only a
    soft half-time pulse, which its second half fills out again."""
    part = b // PART_BARS
    if b % SECTION_BARS == 0 and b > 0:
        place(out, 0.07 * crash(rng), start)
    section_end = b % 8 == 7
    if part in INTERLUDE_PARTS:
        quiet = part == INTERLUDE_PARTS[0]
        for k in range(4):
            at = start + k * BEAT
            if k == 0:
                place(out, (0.3 if quiet else 0.42) * kick(), at)
            if k == 2 and not quiet:
                place(out, 0.22 * snare(rng), at)
            place(out, (0.06 if quiet else 0.1) * hat(rng), at + BEAT / 2)
        if b % SECTION_BARS == SECTION_BARS - 1:
            _roll(out, start, rng, 12, 15, 0.3)
        return
    for k in range(8):
        at = start + k * BEAT / 2
        if k % 4 == 0 or (k == 7 and b % 4 == 3 and not section_end):
            place(out, 0.5 * kick(), at)
        if b >= 4 and k % 4 == 2 and not (section_end and k == 6):
            place(out, 0.32 * snare(rng), at)
        if b >= 2:
            place(out, (0.12 if k % 2 else 0.18) * hat(rng), at)
    if section_end and b >= 4:
        _roll(out, start, rng, 12, 15, 0.3)


REVERB_WET = 0.25
REVERB_SECONDS = 0.55  # time for the echo to fall by 60 dB


def _fold(x):
    """Lays what rang on past the end of the ring over its beginning."""
    ring = x[:PERIOD].copy()
    ring[: len(x) - PERIOD] += x[PERIOD:]
    return ring


def _cyclic_room(x, rng):
    """The room's echo of a ring of sound, the end's echo sounding over the start."""
    wet = room(np.concatenate([x, x]), rng, REVERB_SECONDS)
    return wet[PERIOD:]


def arrange():
    """Every voice of the piece mixed, at its own level: one turn of the ring."""
    rng = np.random.default_rng(1225)
    out = np.zeros(PERIOD + TAIL)
    tonal = np.zeros(PERIOD + TAIL)  # the voices that get the room's echo
    for b, name in enumerate(PROGRESSION):
        root, notes = CHORDS[name]
        start = b * BAR
        part = b // PART_BARS
        interlude = part in INTERLUDE_PARTS
        place(tonal, (0.04 if interlude else 0.03) * pad(notes, int(BAR + 0.1 * RATE)), start)
        # the bass walks in eighths: root, root, octave, root...; in the
        # interlude it holds the root and the fifth
        pattern = [0, 0, 12, 0, 7, 0, 12, 7] if not interlude else [0, 7]
        step = BAR / len(pattern)
        for k, interval in enumerate(pattern):
            place(out, 0.22 * bass(midi_hz(root + interval), int(step * 0.9)), start + k * step)
        if b >= 4 and part != INTERLUDE_PARTS[0]:
            tones = sorted(notes) + [notes[0] + 12]
            level = 0.05 if interlude else 0.07
            for k in range(16):
                note = tones[(k * 3 + (b % 2)) % len(tones)] + 12
                place(tonal, level * arp(midi_hz(note), int(BEAT / 2)), start + k * BEAT / 4)
        _drums(out, b, start, rng)
    _melody_track(8, TUNE_VERSE, tonal, 0.26)
    _melody_track(16, TUNE_BRIDGE, tonal, 0.26)
    _melody_track(24, TUNE_VERSE, tonal, 0.26, harmony=True)
    _melody_track(32, TUNE_INTERLUDE, tonal, 0.2, voice=bell, legato=1.3)
    _melody_track(40, TUNE_INTERLUDE, tonal, 0.22, harmony=True, voice=bell, legato=1.3)
    _melody_track(48, TUNE_VERSE, tonal, 0.26, harmony=True)
    _melody_track(56, TUNE_BRIDGE[:7] + [TUNE_ENDING], tonal, 0.26)
    tonal = _fold(tonal)
    ring = _fold(out) + tonal + REVERB_WET * _cyclic_room(tonal, rng)
    # no sound below 20 Hz; filtered over two turns, so that the filter has
    # settled into the ring's own motion at the start of the second
    return highpass(np.concatenate([ring, ring]), 20)[PERIOD:]


def render():
    """One turn of the piece as floats, with its peak at PEAK_DB."""
    x = arrange()
    return x / np.max(np.abs(x)) * 10 ** (PEAK_DB / 20)


def write_mp3(path):
    """Encodes a turn and a bit of the ring before and after it, and keeps
    exactly the FRAMES frames that decode to one turn from its first sample."""
    x = render()
    before = LEAD_FRAMES * MP3_FRAME - ENCODER_DELAY
    stream = np.concatenate([x[-before:], x, x[: LEAD_FRAMES * MP3_FRAME]])
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav, mp3 = os.path.join(tmp, "ring.wav"), os.path.join(tmp, "ring.mp3")
        write_wav(wav, stream)
        # -t: no tag frame, which a plain decoder would play as a frame of
        # silence; --nores: frames that decode on their own
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", str(BITRATE_KBPS), "-t", "--nores",
                        "--noreplaygain", wav, mp3], check=True)
        with open(mp3, "rb") as f:
            frames = split_frames(f.read())
    kept = frames[LEAD_FRAMES:LEAD_FRAMES + FRAMES]
    assert len(kept) == FRAMES, "the encoder wrote fewer frames than a turn"
    with open(path, "wb") as f:
        f.write(b"".join(kept))


LSF_KBPS = (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160)


def split_frames(data):
    """The MPEG-2 layer III frames of a stream, as bytes each."""
    frames, pos = [], 0
    while pos + 4 <= len(data):
        h = int.from_bytes(data[pos:pos + 4], "big")
        assert h >> 21 == 0x7FF, f"no frame sync at byte {pos}"
        size = 72000 * LSF_KBPS[(h >> 12) & 15] // RATE + ((h >> 9) & 1)
        frames.append(data[pos:pos + size])
        pos += size
    return frames
