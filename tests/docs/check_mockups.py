#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The docs' mock-ups are drawn: brivet_mockups writes one frame a phase, each
the window's size and each a picture of its own, compose lays them out, and
the committed docs/mockups.png is what they draw from today's data.

    check_mockups.py BRIVET_MOCKUPS COMPOSE COMMITTED_MOCKUPS_PNG
"""

import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

from game_numbers import WINDOW_SIZE as WINDOW
FRAMES = ("help", "running", "paused", "over")
GAP, TOP = 16, 30
# The two SDL 1.2 libraries round alpha blending a little differently.
BLEND_TOLERANCE = 8


def main():
    program, compose, committed = sys.argv[1:4]
    problems = []
    with tempfile.TemporaryDirectory() as out:
        env = dict(os.environ, SDL_VIDEODRIVER="x11", DISPLAY=":nowhere")
        drawn = subprocess.run([program, out], env=env, timeout=120)
        if drawn.returncode != 0:
            sys.exit(f"brivet_mockups ended with status {drawn.returncode}")
        frames = {}
        for name in FRAMES:
            frame = Image.open(os.path.join(out, name + ".bmp")).convert("RGB")
            frames[name] = frame
            if frame.size != WINDOW:
                problems.append(f"{name}: {frame.size}, not the window's {WINDOW}")
            # A real frame has the sprites' many shades, not a flat fill.
            if len(frame.getcolors(1 << 20) or range(1 << 20)) < 50:
                problems.append(f"{name}: hardly any colours")
        for i, a in enumerate(FRAMES):
            for b in FRAMES[i + 1:]:
                if frames[a].tobytes() == frames[b].tobytes():
                    problems.append(f"{a} and {b} are the same picture")
        sheet = os.path.join(out, "mockups.png")
        subprocess.run([compose, out, sheet], check=True, timeout=120)
        laid_out = Image.open(sheet).convert("RGB")
        want = (len(FRAMES) * (WINDOW[0] + GAP) + GAP, WINDOW[1] + TOP + GAP)
        if laid_out.size != want:
            problems.append(f"mockups.png: {laid_out.size}, not {want}")
        for i, name in enumerate(FRAMES):
            box = (GAP + i * (WINDOW[0] + GAP), TOP)
            placed = laid_out.crop(box + (box[0] + WINDOW[0], box[1] + WINDOW[1]))
            if placed.tobytes() != frames[name].tobytes():
                problems.append(f"mockups.png: the {name} frame is not where it belongs")
        kept = Image.open(committed).convert("RGB")
        if kept.size != laid_out.size:
            problems.append(f"{committed}: {kept.size}, not {laid_out.size}: run make mockups")
        else:
            worst = max(high for _low, high in ImageChops.difference(kept, laid_out).getextrema())
            if worst > BLEND_TOLERANCE:
                problems.append(f"{committed} is not what the renderer draws from data/ "
                                f"(a difference of {worst}): run make mockups")
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
