"""The background music: 32 bars at 120 beats a minute, 64 s, looping.

The loop is made for an MP3 decoder that plays every frame it finds, as the
game's mixer does. At 22050 Hz an MP3 frame holds 576 samples; lame puts
1105 samples of delay before the first sample we give it, and for an input of
64 s less 1152 samples it writes exactly 2450 frames, 64 s to the sample. So
every voice dies away within the input, and decoded, the file is exactly 32
bars long: the beat goes on unbroken over the seam, and the join falls in a
breath of about 70 ms between the last bar's roll and the first downbeat,
where the signal is silent and nothing can click.
"""

import os
import subprocess
import tempfile

import numpy as np

from .synth import RATE, decay, highpass, lowpass, midi_hz, place, room
from .sounds import write_wav

BPM = 120
BEAT = RATE * 60 // BPM  # 11025 samples
BAR = 4 * BEAT
BARS = 32
PERIOD = BARS * BAR  # 1411200 samples, 64 s
MP3_FRAME = 576
SEAM_REST = 2 * MP3_FRAME
INPUT_LENGTH = PERIOD - SEAM_REST
BITRATE_KBPS = 48
PEAK_DB = -3.0

CHORDS = {
    "Am": (45, (57, 60, 64)), "F": (41, (57, 60, 65)), "C": (48, (55, 60, 64)),
    "G": (43, (55, 59, 62)), "Dm": (50, (57, 62, 65)), "E": (40, (56, 59, 64)),
    "Em": (40, (55, 59, 64)),
}
VERSE = ["Am", "F", "C", "G", "Am", "F", "Dm", "E"]
BRIDGE = ["F", "G", "Em", "Am", "F", "G", "C", "E"]
PROGRESSION = VERSE + VERSE + BRIDGE + VERSE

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
# The last bar rings out on the dominant and leads back to the first.
TUNE_ENDING = [(1, 80), (1, 83), (1.5, 76), (0.5, None)]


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


def _melody_track(bars_from, tunes, out, gain, harmony=False):
    for i, bar in enumerate(tunes):
        beat = 0.0
        for beats, note in bar:
            if note is not None:
                n = int(beats * BEAT * 0.95)
                at = (bars_from + i) * BAR + beat * BEAT
                place(out, gain * lead(midi_hz(note), n), at)
                if harmony:
                    chord = CHORDS[PROGRESSION[bars_from + i]][1]
                    place(out, 0.45 * gain * lead(midi_hz(harmony_note(note, chord)), n), at)
            beat += beats


def crash(rng, n=int(1.2 * RATE)):
    return highpass(rng.uniform(-1, 1, n), 4000) * decay(n, 0.35) * _adsr(n, 0.001, 0.3)


def _roll(out, start, rng, first, last, gain):
    """Snare hits on the sixteenths first..last of the bar, growing louder."""
    for k in range(first, last + 1):
        level = gain * (0.6 + 0.4 * (k - first) / max(1, last - first))
        place(out, level * snare(rng, int(0.08 * RATE)), start + k * BEAT // 4)


def _drums(out, b, start, rng):
    """Kick on the beats one and three, snare on two and four from bar five,
    hats in eighths from bar three; a crash opens each verse and a roll
    closes every eighth bar."""
    if b in (8, 16, 24):
        place(out, 0.07 * crash(rng), start)
    section_end = b % 8 == 7
    for k in range(8):
        at = start + k * BEAT // 2
        if k % 4 == 0 or (k == 7 and b % 4 == 3 and not section_end):
            place(out, 0.5 * kick(), at)
        if b >= 4 and k % 4 == 2 and not (section_end and k == 6):
            place(out, 0.32 * snare(rng), at)
        if b >= 2:
            place(out, (0.12 if k % 2 else 0.18) * hat(rng), at)
    if section_end and b >= 4:
        _roll(out, start, rng, 12, 15, 0.3)


def _ending(out, start, rng):
    """The last bar: a kick under the held chord, then a light roll of snare
    and hats whose last hit has died away before the seam."""
    place(out, 0.5 * kick(), start)
    for k in range(8, 16):
        place(out, (0.1 + 0.02 * (k - 8)) * hat(rng), start + k * BEAT // 4)
    _roll(out, start, rng, 12, 14, 0.24)


REVERB_WET = 0.25
REVERB_SECONDS = 0.55  # time for the echo to fall by 60 dB


def arrange():
    """Every voice of the piece mixed, at its own level, INPUT_LENGTH samples."""
    rng = np.random.default_rng(1225)
    out = np.zeros(PERIOD)
    tonal = np.zeros(PERIOD)  # the voices that get the room's echo; drums and bass stay dry
    last = BARS - 1
    for b, name in enumerate(PROGRESSION):
        root, notes = CHORDS[name]
        start = b * BAR
        ending = b == last
        pad_len = BAR if not ending else int(2.5 * BEAT)
        place(tonal, 0.03 * pad(notes, pad_len + int(0.1 * RATE)), start)
        # the bass walks in eighths: root, root, octave, root...
        pattern = [0, 0, 12, 0, 7, 0, 12, 7] if not ending else [0, None, None, None]
        step = BAR // len(pattern)
        for k, interval in enumerate(pattern):
            if interval is not None:
                place(out, 0.22 * bass(midi_hz(root + interval), int(step * 0.9)), start + k * step)
        if ending:
            _ending(out, start, rng)
            continue
        if b >= 4:
            tones = sorted(notes) + [notes[0] + 12]
            for k in range(16):
                note = tones[(k * 3 + (b % 2)) % len(tones)] + 12
                place(tonal, 0.07 * arp(midi_hz(note), BEAT // 2), start + k * BEAT // 4)
        _drums(out, b, start, rng)
    _melody_track(8, TUNE_VERSE, tonal, 0.26)
    _melody_track(16, TUNE_BRIDGE, tonal, 0.26)
    _melody_track(24, TUNE_VERSE[:7] + [TUNE_ENDING], tonal, 0.26, harmony=True)
    # short enough that the last bar's notes have died away before the seam
    out += tonal + REVERB_WET * room(tonal, rng, REVERB_SECONDS)
    out = highpass(out, 20)
    x = out[:INPUT_LENGTH]
    # Whatever still rings is faded out before the seam's breath.
    fade = int(0.03 * RATE)
    x[-fade:] *= np.linspace(1, 0, fade) ** 2
    return x


def render():
    """The piece as floats with its peak at PEAK_DB."""
    x = arrange()
    return x / np.max(np.abs(x)) * 10 ** (PEAK_DB / 20)


def write_mp3(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "track.wav")
        write_wav(wav, render())
        # -t: no tag frame, which a plain decoder would play as a frame of silence
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", str(BITRATE_KBPS), "-t",
                        "--noreplaygain", wav, path], check=True)
