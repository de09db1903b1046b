#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""A long session's sound: the real program plays for hours of game time in
minutes, its clock run at full speed and SDL's disk driver writing the mix
in step with it (the preloaded soak probe). A script presses the keys: new
games, moves, swaps, pauses and earthquakes, and m, = and - now and then.
From the written sound the music is measured, window by window, against the
track itself: it must go on, at the volume the keys set, to the end.

    sound_soak.py PROGRAM DATA_DIR SOAK_PROBE [--minutes N] [--seed N]

N minutes of game time (180 by default, three hours).
"""

import argparse
import os
import random
import time

import numpy as np

from game_numbers import MUSIC_START_VOLUME as START_VOLUME, MUSIC_VOLUME_STEP as STEP, TICK_MS
from harness.sound import decode_mp3
from harness.xsession import Run, game_env, make_workdir, wait_for

from probe import probe_env

RATE = 22050
TICK_S = TICK_MS / 1000
SAMPLES_PER_TICK = int(RATE * TICK_S)
MAX_VOLUME = 128  # the mixer's scale
KEY = {"m": 109, "=": 61, "-": 45, "s": 115, "p": 112, "e": 101, "space": 32, "up": 273,
       "down": 274, "right": 275, "left": 276}
MOVES = ("up", "down", "right", "left", "space", "space")
WINDOW = RATE  # one second of sound a measure
SETTLE = 8 * 1024  # samples for a volume key to reach the mix, past queued ticks and buffers
SEARCH = 3072  # samples either way the music may have shifted since the last window
# The measured gain of the music may stray from the key's volume by this
# much of full scale, plus this share of the volume: the effects over it,
# another decoder of the same file, the mixer's rounding.
SLACK, SHARE = 0.003, 0.02
# The clock runs at full speed on both libraries: sdl12-compat would wait
# for a vertical blank after each frame.
SPEED = {"SDL12COMPAT_SYNC_TO_VBLANK": "0"}


def volume_after(volume, key):
    """The rules' volume steps."""
    if key == "m":
        return 0
    if key == "=":
        return MAX_VOLUME if volume >= MAX_VOLUME - STEP else volume + STEP
    return 0 if volume <= STEP else volume - STEP


def script(ticks, seed):
    """The key presses, by tick, and the volume from each volume key on."""
    rng = random.Random(seed)
    presses, volumes = [(5, "s")], [(0, START_VOLUME)]
    volume = START_VOLUME
    # m then = first: the volume left at 10, the case a player heard as silence
    patterns = [["m", "="], ["="] * 12, ["-"] * 3, ["m"], ["="] * 2]
    tick, next_volume_key, next_game, paused_until = 10, 1500, rng.randint(4000, 9000), None
    while tick < ticks - 200:
        if tick >= next_volume_key:
            runs = rng.randint(2, 6)
            keys = patterns.pop(0) if patterns else rng.choice(
                [["m"], ["m", "="], ["="], ["-"], ["="] * runs, ["-"] * runs])
            for key in keys:
                presses.append((tick, key))
                volume = volume_after(volume, key)
                tick += 1
            volumes.append((tick - 1, volume))
            next_volume_key = tick + rng.randint(1500, 6000)
        elif tick >= next_game:
            presses.append((tick, "s"))
            next_game = tick + rng.randint(4000, 9000)
        elif paused_until is not None and tick >= paused_until:
            presses.append((tick, "p"))
            paused_until = None
        elif rng.random() < 0.003 and paused_until is None:
            presses.append((tick, "p"))
            paused_until = tick + rng.randint(20, 300)
        elif rng.random() < 0.001:
            presses.append((tick, "e"))
        else:
            presses.append((tick, rng.choice(MOVES)))
        tick += rng.randint(3, 15)
    return presses, volumes


def decode_twice(path):
    """The track decoded twice in a row, as the mixer loops it."""
    _, pcm = decode_mp3(path, passes=2)
    return pcm, len(pcm) // 2


BUFFER = 1024  # the mixer's chunk of samples
# A sound starts in the mix a driver's buffer and a few ticks from its tick.
SPAN_SLACK = 6 * BUFFER
CLEAN_AT_LEAST = 0.2  # of a window's samples, for it to be measured


def effects_heard(log):
    """Where an effect sounds in the mix: merged (start, end) sample spans,
    with slack before and after for the mixer's and the driver's timing."""
    spans = []
    with open(log) as f:
        for line in f:
            fields = line.split()
            if fields[0] == "play":
                at = int(fields[1]) * SAMPLES_PER_TICK
                spans.append((at - SPAN_SLACK, at + int(fields[2]) + SPAN_SLACK))
    spans.sort()
    merged = []
    for start, end in spans:
        if merged and start <= merged[-1][1]:
            merged[-1][1] = max(merged[-1][1], end)
        else:
            merged.append([start, end])
    return np.array(merged, dtype=np.int64).reshape(-1, 2)


def clean_mask(spans, at, n):
    """True where no effect sounds in mix[at:at + n]."""
    mask = np.ones(n, dtype=bool)
    first = np.searchsorted(spans[:, 1], at, side="right")
    for start, end in spans[first:]:
        if start >= at + n:
            break
        mask[max(start - at, 0):max(end - at, 0)] = False
    return mask


def correlate(a, b, count):
    """sum over i of a[i] * b[i + k], for k from 0 to count - 1."""
    size = 1 << int(np.ceil(np.log2(len(a) + len(b))))
    return np.fft.irfft(np.conj(np.fft.rfft(a, size)) * np.fft.rfft(b, size), size)[:count]


def best_lag(x, mask, ref, first, count):
    """Of the music's positions first .. first + count - 1 for x, where the
    mask holds, the one the music matches best, and its gain there."""
    r = ref[first:first + len(x) + count]
    corr = correlate(np.where(mask, x, 0.0), r, count)
    energy = np.maximum(correlate(mask.astype(float), r ** 2, count), 1e-9)
    k = int(np.argmax(corr / np.sqrt(energy)))
    return first + k, corr[k] / energy[k]


def measure(mix, ref, period, volumes, spans, end):
    """Each second of the mix between volume keys where the effects leave
    enough of the music alone: (start, volume, the music's gain)."""
    measures = []
    lag = None  # mix sample minus music sample
    changes = [(tick * SAMPLES_PER_TICK, v) for tick, v in volumes] + [(end, None)]
    for (start, volume), (stop, _) in zip(changes, changes[1:]):
        at = start + SETTLE
        while at + WINDOW <= stop - SETTLE:
            x = mix[at:at + WINDOW].astype(float)
            mask = clean_mask(spans, at, WINDOW)
            if mask.mean() < CLEAN_AT_LEAST:
                at += WINDOW
                continue
            if lag is None:
                # the music starts with the mix, give or take a few buffers
                found, _ = best_lag(x, mask, ref, 0, at + 8 * BUFFER)
                lag = at - found
            position = (at - lag) % period
            if position + WINDOW + 2 * SEARCH > period:
                at += WINDOW  # the loop's join, where the mixer may add a buffer of silence
                continue
            if volume > 0:
                found, gain = best_lag(x, mask, ref, max(position - SEARCH, 0), 2 * SEARCH)
                lag = at - found
            else:
                _, gain = best_lag(x, mask, ref, position, 1)
            measures.append((at, volume, gain))
            at += WINDOW
    return measures


LAYOUTS = ((1, 1), (2, 1), (1, 2), (2, 2))  # channels, and samples written a sample of the game's


def written_layout(program, data, probe, ref):
    """How the disk driver writes the game's sound: a short run without
    keys, its file matched against the music at the starting volume."""
    workdir = make_workdir(data, "sound-soak-layout")
    mix_path = os.path.join(workdir, "mix.raw")
    with open(os.path.join(workdir, "keys"), "w"):
        pass
    env = game_env(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=mix_path, SDL_DISKAUDIODELAY="0",
                   BRIVET_SOAK_KEYS=os.path.join(workdir, "keys"), **SPEED)
    run = Run(program, workdir, probe_env(env, os.path.abspath(probe), os.path.join(workdir, "log")))
    try:
        wait_for("seconds of sound", lambda: not run.running() or (
            os.path.exists(mix_path) and os.path.getsize(mix_path) >= 64 * RATE), timeout=60)
        run.stop()
        run.wait()
        pcm = np.fromfile(mix_path, "<i2").astype(float)
    finally:
        run.clean_up()
    for channels, step in LAYOUTS:
        x = pcm[::channels * step][2 * RATE:2 * RATE + WINDOW]
        _, gain = best_lag(x, np.ones(len(x), dtype=bool), ref, 0, 3 * RATE)
        if abs(gain - START_VOLUME / MAX_VOLUME) < 0.01:
            return channels, step
    raise AssertionError("the mix holds no copy of the music in any layout tried")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("data")
    parser.add_argument("probe")
    parser.add_argument("--minutes", type=float, default=180)
    parser.add_argument("--seed", type=int, default=16)
    args = parser.parse_args()
    ticks = int(args.minutes * 60 / TICK_S)
    presses, volumes = script(ticks, args.seed)

    workdir = make_workdir(args.data, "sound-soak")
    mix_path = os.path.join(workdir, "mix.raw")
    log = os.path.join(workdir, "soak.log")
    with open(os.path.join(workdir, "keys"), "w") as f:
        f.writelines("%d %d\n" % (tick, KEY[key]) for tick, key in presses)
    env = game_env(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=mix_path, SDL_DISKAUDIODELAY="0",
                   BRIVET_SOAK_LOG=log, BRIVET_SOAK_KEYS=os.path.join(workdir, "keys"), **SPEED)
    env = probe_env(env, os.path.abspath(args.probe), log)
    ref, period = decode_twice(os.path.join(args.data, "mp3", "track-01.mp3"))
    channels, step = written_layout(args.program, args.data, args.probe, ref)
    env["BRIVET_SOAK_BYTES_PER_SAMPLE"] = str(2 * channels * step)
    began = time.monotonic()
    run = Run(args.program, workdir, env)
    try:
        def mixed():
            size = os.path.getsize(mix_path) if os.path.exists(mix_path) else 0
            return size // (2 * channels * step)
        # Sound and clock go in step: once the sound holds the whole session
        # the clock has run it too.
        wait_for("%d ticks of play" % ticks, lambda: not run.running() or mixed() >= ticks *
                 SAMPLES_PER_TICK, timeout=ticks * TICK_S / 5 + 120)
        assert run.running(), "the game ended with status %s, output %r" % (
            run.wait(), run.output())
        run.stop()
        status = run.wait(timeout=60)
        took = time.monotonic() - began
        assert status == 0, "status %s" % status
        with open(log) as f:
            print([line for line in f if line.startswith("quit")][-1].strip(), flush=True)
        mix = np.memmap(mix_path, dtype="<i2", mode="r")[::channels * step]
        measures = measure(mix, ref, period, volumes, effects_heard(log), ticks * SAMPLES_PER_TICK)
    finally:
        run.clean_up()

    print("the mix written in %d channel(s) at %d Hz" % (channels, RATE * step))
    print("%.0f minutes of game time in %.0f s: %d key presses, %d volume keys, %d windows "
          "of a second measured" % (ticks * TICK_S / 60, took, len(presses),
                                   len(volumes) - 1, len(measures)), flush=True)
    wrong = []
    for volume in sorted({v for _, v, _ in measures}):
        gains = np.array([g for _, v, g in measures if v == volume])
        want = volume / MAX_VOLUME
        print("volume %3d: %5d windows, music gain %.4f to %.4f, want %.4f" % (
            volume, len(gains), gains.min(), gains.max(), want), flush=True)
    for at, volume, gain in measures:
        want = volume / MAX_VOLUME
        if abs(gain - want) > SLACK + SHARE * want:
            wrong.append((at, volume, gain))
    for at, volume, gain in wrong[:10]:
        print("FAIL at %.1f min of game time: the music's gain %.4f, at volume %d want %.4f" % (
            at / RATE / 60, gain, volume, volume / MAX_VOLUME))
    assert len(measures) > 0.3 * ticks * TICK_S * RATE / WINDOW, "too few windows measured"
    assert {v for _, v in volumes} == {v for _, v, _ in measures}, "a volume never measured"
    assert not wrong, "%d windows of %d off the volume" % (len(wrong), len(measures))
    print("ok   the music went on at the volume the keys set, to the end")


if __name__ == "__main__":
    main()
