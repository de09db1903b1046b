#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""MP3 music at every rate MPEG audio has, mono and stereo, made here with
lame from a signal of our own: the real program never crashes on one. It
plays the music, heard in the mix SDL's disk driver writes, or refuses it
with the line for music that does not load and plays on in silence.

    music_files.py PROGRAM DATA_DIR PROBE

The disk driver runs with no delay, so the mixer decodes and converts many
seconds of music in the time a sound card would play a fraction of one.
"""

import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

from datagen.synth import RATE, fm_bell, midi_hz
from harness.xsession import Run, game_env, make_workdir, sdl_provider, wait_for

from probe import frame_drawn, probe_env

RATES = (8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000)
MIXED_SECONDS = 20  # of output, several passes over the music
WITHIN = 60
AT_ONCE = 4
HEARD = 100  # RMS on the 16-bit scale: well above silence, far below the music
# The chord at the game's volume of 64 stays under this RMS; a converter
# writing past its buffer makes noise far louder.
HEARD_AT_MOST = 4000
OWN_LINE = "Can't load music: data/mp3/track-01.mp3: "
# Music that fits the device's format, which both libraries convert alike.
ALWAYS_PLAYED = {"the game's own track", "22050 Hz mono", "22050 Hz stereo"}


def signal(channels):
    """A struck chord, the right channel a fifth above the left."""
    n = 3 * RATE
    left = sum(fm_bell(midi_hz(note), n, tau=1.0) for note in (60, 64, 67)) * 0.2
    right = sum(fm_bell(midi_hz(note), n, tau=1.0) for note in (67, 71, 74)) * 0.2
    pcm = np.round(np.stack([left, right][:channels], axis=1) * 32767).astype("<i2")
    return pcm.tobytes()


def make_mp3s(folder):
    files = {}
    for channels in (1, 2):
        source = os.path.join(folder, "signal%d.wav" % channels)
        with wave.open(source, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(signal(channels))
        for rate in RATES:
            name = "%d Hz %s" % (rate, "mono" if channels == 1 else "stereo")
            path = os.path.join(folder, "%d-%d.mp3" % (rate, channels))
            subprocess.run(["lame", "--quiet", "-m", "m" if channels == 1 else "j",
                            "--resample", str(rate / 1000), source, path], check=True)
            files[name] = path
    return files


class Case:
    def __init__(self, program, data_src, probe, name, mp3):
        self.name = name
        workdir = make_workdir(data_src, "music")
        if mp3 is not None:
            with open(mp3, "rb") as f, open(os.path.join(workdir, "data", "mp3", "track-01.mp3"),
                                            "wb") as g:
                g.write(f.read())
        self.mix = os.path.join(workdir, "mix.raw")
        self.log = os.path.join(workdir, "probe.log")
        env = game_env(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.mix, SDL_DISKAUDIODELAY="0")
        self.run = Run(program, workdir, probe_env(env, probe, self.log))

    def mixed(self):
        return os.path.getsize(self.mix) // 2 if os.path.exists(self.mix) else 0

    def judge(self, must_play):
        """The outcome, or raises when it is a crash or a wrong one."""
        run = self.run
        wait_for("%s: %d s of mixed sound" % (self.name, MIXED_SECONDS),
                 lambda: not run.running() or (frame_drawn(self.log) and
                                               self.mixed() >= MIXED_SECONDS * RATE),
                 timeout=WITHIN)
        assert run.running(), "%s: ended with status %s, output %r" % (
            self.name, run.wait(), run.output())
        run.stop()
        status = run.wait()
        # stderr holds the disk driver's own warning
        out, _ = run.output()
        assert status == 0, "%s: status %s" % (self.name, status)
        with open(self.mix, "rb") as f:
            level = np.sqrt(np.mean(np.frombuffer(f.read(), "<i2").astype(float) ** 2))
        if out == "":
            assert level >= HEARD, "%s: played without a line, but the mix is silent (RMS %.1f)" % (
                self.name, level)
            assert level <= HEARD_AT_MOST, "%s: played as noise (RMS %.0f)" % (self.name, level)
            return "played, RMS %.0f" % level
        assert not must_play, "%s: refused: %r" % (self.name, out)
        assert out.startswith(OWN_LINE) and out.endswith("\n") and out.count("\n") == 1 and \
            len(out) > len(OWN_LINE) + 1, "%s: stdout %r" % (self.name, out)
        assert level == 0, "%s: refused, yet the mix is not silent" % self.name
        return "refused: " + out[len(OWN_LINE):-1]


def main():
    program, data_src, probe = sys.argv[1:4]
    # Classic SDL converts every rate within the mixer's own buffer.
    classic = sdl_provider("libSDL-1.2.so.0") == "classic"
    failures = 0
    with tempfile.TemporaryDirectory(prefix="brivet-mp3s-") as folder:
        table = [("the game's own track", None)] + list(make_mp3s(folder).items())
        for at in range(0, len(table), AT_ONCE):
            cases = [Case(program, data_src, probe, name, mp3)
                     for name, mp3 in table[at:at + AT_ONCE]]
            for case in cases:
                try:
                    outcome = case.judge(classic or case.name in ALWAYS_PLAYED)
                    print("ok   %-22s %s" % (case.name, outcome), flush=True)
                except AssertionError as error:
                    failures += 1
                    print("FAIL %s" % error, flush=True)
                finally:
                    case.run.clean_up()
    print("%d passed, %d failed" % (len(table) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
