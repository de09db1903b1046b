#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The table of music files made for the tests (harness/crafted_music.py:
every rate MPEG audio has, mono and stereo, joined files, frames the decoder
skips, ID3v2 tags of every shape, a file copied over as it plays) played by
the real program. Each is played,
heard in the mix SDL's disk driver writes, not noise, at the music's own
speed, or refused with the line for music that does not load, holding its
true reason, while the game plays on in silence.

    music_files.py PROGRAM DATA_DIR PROBE [--valgrind]

With --valgrind, the files that play are played under valgrind's memcheck,
which must see no invalid read or write anywhere: the mixer converts the
music inside libraries the sanitizers do not watch.

The disk driver runs with no delay, so the mixer decodes and converts many
seconds of music in the time a sound card would play a fraction of one.
"""

import os
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import numpy as np

from harness.crafted_music import PLAYED, Music, make_music
from harness.xsession import Run, game_env, make_workdir, sdl_provider, wait_for

from probe import frame_drawn, probe_env

RATE = 22050  # the game's audio device
MIXED_SECONDS = 20  # of output, several passes over every file
MIXED_SECONDS_UNDER_VALGRIND = 10
WITHIN = 60
WITHIN_UNDER_VALGRIND = 400
AT_ONCE = 4
HEARD = 100  # RMS on the 16-bit scale: well above silence, far below the music
# The tones at the game's volume of 64 stay under this RMS; a converter
# writing past its buffer makes noise far louder.
HEARD_AT_MOST = 4000
# Of the mix's energy, at least this much lies within SPEED_ERROR of the
# music's own tones: at the wrong speed the tones move off, in noise they
# drown.
IN_TUNE = 0.5
SPEED_ERROR = 0.02
OWN_LINE = "Can't load music: data/mp3/track-01.mp3: "
VALGRIND = ["/usr/bin/valgrind", "--tool=memcheck", "--leak-check=no", "--num-callers=30",
            "--child-silent-after-fork=yes"]
BAD_ACCESS = ("InvalidWrite", "InvalidRead")
# 16-bit values the disk driver writes for each sample of the game's mono
# 22050 Hz sound: SDL2 under sdl12-compat opens its disk device at 44100 Hz
# in stereo (as soak_probe.cpp notes).
WRITTEN_PER_SAMPLE = {"classic": 1, "sdl12-compat": 4}


def share_in_tune(pcm, tones):
    """The part of the signal's energy within SPEED_ERROR of the tones."""
    power = np.abs(np.fft.rfft(pcm * np.hanning(len(pcm)))) ** 2
    hz = np.fft.rfftfreq(len(pcm), 1 / RATE)
    near = np.zeros(len(hz), bool)
    for tone in tones:
        near |= np.abs(hz - tone) <= tone * SPEED_ERROR
    return power[near].sum() / max(power.sum(), 1e-9)


class Case:
    def __init__(self, program, data_src, probe, music, valgrind, provider):
        self.music = music
        self.written = WRITTEN_PER_SAMPLE[provider]
        workdir = make_workdir(data_src, "music")
        self.track = os.path.join(workdir, "data", "mp3", "track-01.mp3")
        if music.path is not None:
            shutil.copy(music.path, self.track)
        self.mix = os.path.join(workdir, "mix.raw")
        self.log = os.path.join(workdir, "probe.log")
        self.report = os.path.join(workdir, "memcheck.xml") if valgrind else None
        env = game_env(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.mix, SDL_DISKAUDIODELAY="0")
        argv = [program]
        if valgrind:
            argv = VALGRIND + ["--xml=yes", "--xml-file=" + self.report, os.path.abspath(program)]
        self.run = Run(argv, workdir, probe_env(env, probe, self.log))
        self.seconds = MIXED_SECONDS_UNDER_VALGRIND if valgrind else MIXED_SECONDS
        self.within = WITHIN_UNDER_VALGRIND if valgrind else WITHIN

    def mixed(self):
        if not os.path.exists(self.mix):
            return 0
        return os.path.getsize(self.mix) // (2 * self.written)

    def bad_accesses(self):
        if self.report is None:
            return []
        root = ElementTree.parse(self.report).getroot()
        found = []
        for error in root.findall("error"):
            if error.findtext("kind") in BAD_ACCESS:
                frames = [f.findtext("fn") or f.findtext("obj") or "?" for f in error.iter("frame")]
                found.append("%s in %s" % (error.findtext("kind"), " < ".join(frames[:6])))
        return found

    def judge(self, expected):
        """The outcome, or raises when it is a crash or a wrong one."""
        run, name = self.run, self.music.name
        # The seconds judged come after the copy, several loops of the file.
        after = 0
        if self.music.then is not None:
            wait_for("%s: a second of mixed sound" % name,
                     lambda: not run.running() or (frame_drawn(self.log) and
                                                   self.mixed() >= RATE),
                     timeout=self.within)
            # Into the same file, as cp does; the loop then starts over it.
            shutil.copyfile(self.music.then, self.track)
            after = self.mixed()
        wait_for("%s: %d s of mixed sound" % (name, self.seconds),
                 lambda: not run.running() or (frame_drawn(self.log) and
                                               self.mixed() >= after + self.seconds * RATE),
                 timeout=self.within)
        assert run.running(), "%s: ended with status %s, output %r" % (name, run.wait(),
                                                                       run.output())
        run.stop()
        status = run.wait(self.within)
        # stderr holds the disk driver's own warning, and valgrind's
        out, _ = run.output()
        assert status == 0, "%s: status %s" % (name, status)
        bad = self.bad_accesses()
        assert not bad, "%s: valgrind saw %d bad accesses, the first %s" % (name, len(bad), bad[0])
        # The last seconds written, long after the music started; of them the
        # first channel, a value a sample of the game's: the driver's doubled
        # rate holds nothing above the game's.
        count = self.seconds * RATE * self.written
        with open(self.mix, "rb") as f:
            f.seek(max(0, self.mixed() * self.written - count) * 2)
            pcm = np.frombuffer(f.read(count * 2), "<i2")[::self.written].astype(float)
        level = np.sqrt(np.mean(pcm ** 2))
        if out == "":
            assert expected == PLAYED, "%s: played, but the game must refuse it: %r" % (name,
                                                                                        expected)
            assert level >= HEARD, "%s: played without a line, but the mix is silent (RMS %.1f)" % (
                name, level)
            assert level <= HEARD_AT_MOST, "%s: played as noise (RMS %.0f)" % (name, level)
            outcome = "played, RMS %.0f" % level
            if self.music.tones:
                share = share_in_tune(pcm, self.music.tones)
                assert share >= IN_TUNE, "%s: played off its tones or as noise: %.0f%% in tune" % (
                    name, share * 100)
                outcome += ", %.0f%% in tune" % (share * 100)
            return outcome + (", no bad access" if self.report else "")
        assert expected != PLAYED, "%s: refused: %r" % (name, out)
        assert out.startswith(OWN_LINE) and out.endswith("\n") and out.count("\n") == 1 and \
            expected in out, "%s: stdout %r, want a reason with %r" % (name, out, expected)
        assert level == 0, "%s: refused, yet the mix is not silent" % name
        return "refused: " + out[len(OWN_LINE):-1]


def main():
    program, data_src, probe = sys.argv[1:4]
    valgrind = sys.argv[4:] == ["--valgrind"]
    provider = sdl_provider("libSDL-1.2.so.0")
    print("on %s SDL 1.2%s" % (provider, ", under valgrind" if valgrind else ""), flush=True)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="brivet-mp3s-") as folder:
        own = Music("the game's own track", None, PLAYED, PLAYED, tones=None)
        table = [own] + make_music(folder)
        # Under valgrind only what plays: what is refused never reaches the mixer.
        if valgrind:
            table = [music for music in table if music.expected(provider) == PLAYED]
        for at in range(0, len(table), AT_ONCE):
            cases = [Case(program, data_src, probe, music, valgrind, provider)
                     for music in table[at:at + AT_ONCE]]
            for case in cases:
                try:
                    outcome = case.judge(case.music.expected(provider))
                    print("ok   %-62s %s" % (case.music.name, outcome), flush=True)
                except AssertionError as error:
                    failures += 1
                    print("FAIL %s" % error, flush=True)
                finally:
                    case.run.clean_up()
    print("%d passed, %d failed" % (len(table) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
