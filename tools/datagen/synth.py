# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Signal building blocks shared by the effects and the music (numpy, 22050 Hz)."""

import numpy as np

RATE = 22050


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def envelope(n, attack, release):
    """A linear attack, then a fall over the last `release` seconds to exactly 0."""
    t = np.arange(n) / RATE
    env = np.ones(n)
    if attack > 0:
        env = np.minimum(env, t / attack)
    fall_start = n / RATE - release
    fall = np.clip((t - fall_start) / release, 0, 1)
    return env * (1 - fall) ** 2


def decay(n, tau):
    return np.exp(-np.arange(n) / RATE / tau)


def sweep_phase(f0, f1, n, curve=1.0):
    """Phase of a tone gliding from f0 to f1 over n samples."""
    k = (np.arange(n) / max(1, n - 1)) ** curve
    freq = f0 + (f1 - f0) * k
    return 2 * np.pi * np.cumsum(freq) / RATE


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be a number or one value per sample."""
    cutoff = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    a = 1 - np.exp(-2 * np.pi * cutoff / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def highpass(x, cutoff):
    return x - lowpass(x, cutoff)


def fm_bell(freq, n, index=2.0, ratio=3.5, tau=0.25):
    """A struck, bell-like FM tone."""
    t = np.arange(n) / RATE
    d = decay(n, tau)
    mod = index * d * np.sin(2 * np.pi * freq * ratio * t)
    return np.sin(2 * np.pi * freq * t + mod) * d


def place(dst, src, at):
    """Adds src into dst starting at sample `at`, cutting what does not fit."""
    at = int(round(at))
    end = min(len(dst), at + len(src))
    if end > at:
        dst[at:end] += src[: end - at]


def room(x, rng, seconds):
    """A small room's echo of x: x convolved with a darkened noise burst that
    falls by 60 dB in `seconds`. Returns only the echo, as long as x."""
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    impulse = lowpass(rng.uniform(-1, 1, n), 3000) * np.exp(-6.9 * t / seconds)
    impulse[: int(0.012 * RATE)] = 0  # the first reflections come after 12 ms
    impulse /= np.sqrt(np.sum(impulse ** 2))
    size = 1 << int(np.ceil(np.log2(len(x) + n)))
    wet = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(impulse, size), size)
    return wet[: len(x)]
