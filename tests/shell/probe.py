# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The preloaded probe (sdl_probe.cpp) around a run of the real program:
slow window updates, and a log of the first frame, of SDL's shut-down and of
the hints for SDL2's way to the window."""

import os

FRAME_DELAY_MS = 60  # longer than the 40 ms between ticks


def probe_env(env, probe, log, frame_delay_ms=0):
    env = dict(env, LD_PRELOAD=probe, BRIVET_PROBE_LOG=log,
               BRIVET_PROBE_FRAME_DELAY_MS=str(frame_delay_ms))
    # A preloaded library comes before the sanitizers' runtime, which then
    # has to be told that this is as meant.
    asan = env.get("ASAN_OPTIONS", "")
    env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "verify_asan_link_order=0"
    return env


def probe_lines(log):
    try:
        with open(log) as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def frame_drawn(log):
    return "frame" in probe_lines(log)


def sdl_quit_count(log):
    return probe_lines(log).count("SDL_Quit")


def path_hints(log):
    """SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION as the program left
    them when it opened its window, None for one not set; None before then."""
    for line in probe_lines(log):
        if line.startswith("path "):
            return tuple(None if value == "-" else value for value in line.split()[1:3])
    return None
