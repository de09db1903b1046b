"""The preloaded probe (sdl_probe.cpp) around a run of the real program:
slow window updates, and a log of the first frame and of SDL's shut-down."""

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
