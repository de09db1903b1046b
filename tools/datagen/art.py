# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The sprite sheet, the background, the help picture and the icons."""

import math
from typing import NamedTuple

from PIL import Image, ImageDraw

from . import layout
from .paint import (canvas, font, outlined_text, over, shade, shrink, supersampled,
                    text_size, vertical_gradient, SUPER)

# Each colour has its own symbol, and the six are chosen to stay apart (by
# at least 12 in CIELAB) also as players with any of the three kinds of
# colour blindness see them.
BLOCKS = [
    ((226, 52, 80), "circle"),
    ((250, 198, 30), "triangle"),
    ((62, 180, 44), "square"),
    ((56, 102, 208), "diamond"),
    ((148, 56, 250), "star"),
    ((42, 224, 216), "heart"),
]

WELL_TOP = (24, 30, 58)
WELL_BOTTOM = (10, 12, 28)
PANEL = (16, 20, 44)
ACCENT = (255, 214, 90)
TEXT = (232, 236, 248)


def _symbol_points(kind, cx, cy, r):
    """Outline of a symbol of radius r around (cx, cy), as a polygon."""
    if kind == "triangle":
        return [(cx + r * math.sin(a), cy - r * math.cos(a) + r * 0.12)
                for a in (0, 2 * math.pi / 3, 4 * math.pi / 3)]
    if kind == "square":
        s = r * 0.78
        return [(cx - s, cy - s), (cx + s, cy - s), (cx + s, cy + s), (cx - s, cy + s)]
    if kind == "diamond":
        return [(cx, cy - r * 1.05), (cx + r * 0.8, cy), (cx, cy + r * 1.05), (cx - r * 0.8, cy)]
    if kind == "star":
        pts = []
        for i in range(10):
            rr = r * 1.05 if i % 2 == 0 else r * 0.45
            a = i * math.pi / 5
            pts.append((cx + rr * math.sin(a), cy - rr * math.cos(a) + r * 0.05))
        return pts
    if kind == "heart":
        pts = []
        for i in range(64):
            t = 2 * math.pi * i / 64
            x = 16 * math.sin(t) ** 3
            y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
            pts.append((cx + x * r / 16, cy - y * r / 16 - r * 0.1))
        return pts
    raise ValueError(kind)


def _draw_symbol(d, kind, cx, cy, r, fill):
    if kind == "circle":
        d.ellipse((cx - r * 0.85, cy - r * 0.85, cx + r * 0.85, cy + r * 0.85), fill=fill)
    else:
        d.polygon(_symbol_points(kind, cx, cy, r), fill=fill)


def symbol_colours(colour):
    """The symbol's face and its rim: a dark face, engraved, with a light rim
    on the far side. It stands out from both tones of the body."""
    return shade(colour, -0.82), shade(colour, 0.5)


def block(colour, kind, size=32):
    """A bevelled, glossy block with its symbol engraved in the middle."""
    face, rim = symbol_colours(colour)

    def draw(d, s):
        n = size * s
        m = 1 * s  # a thin gap, so that neighbouring blocks stay apart
        rad = 5 * s * size / 32
        d.rounded_rectangle((m, m, n - m - 1, n - m - 1), rad, fill=shade(colour, -0.55))
        b = 2 * s * size / 32
        d.rounded_rectangle((m, m, n - m - b - 1, n - m - b - 1), rad, fill=shade(colour, 0.45))
        d.rounded_rectangle((m + b, m + b, n - m - b - 1, n - m - b - 1), rad * 0.8,
                            fill=colour)
        # the upper half catches the light
        d.rounded_rectangle((m + b * 1.5, m + b * 1.5, n - m - b * 1.5, n * 0.5), rad * 0.7,
                            fill=shade(colour, 0.18))
        cx = cy = n / 2
        r = n * 0.27
        # Drawing replaces pixels, alpha included: every colour here is opaque.
        # A soft rim on the far side, then the face.
        _draw_symbol(d, kind, cx + s * 0.7, cy + s * 0.9, r, rim + (255,))
        _draw_symbol(d, kind, cx, cy, r, face + (255,))
    return supersampled(size, size, draw)


def burst(frame):
    """A flash that grows over the block until it almost hides it at frame 5."""
    t = frame / layout.BURST_FRAMES

    def draw(d, s):
        n = 32 * s
        c = n / 2
        # soft rings, drawn outside in
        radius = n * (0.16 + 0.34 * t)
        for i in range(16, 0, -1):
            rr = radius * i / 16
            a = round((100 + 120 * t) * (1 - (i / 16) ** 4) + 15)
            d.ellipse((c - rr, c - rr, c + rr, c + rr), fill=(255, 246, 200, min(255, a)))
        # sparks fly outwards
        for k in range(8):
            ang = k * math.pi / 4 + math.pi / 8 * (frame % 2)
            r0 = n * (0.10 + 0.30 * t)
            r1 = r0 + n * (0.12 + 0.04 * frame)
            w = max(1, round(s * (2.6 - 0.3 * frame)))
            d.line((c + r0 * math.cos(ang), c + r0 * math.sin(ang),
                    c + r1 * math.cos(ang), c + r1 * math.sin(ang)),
                   fill=(255, 255, 255, round(230 - 20 * frame)), width=w)
        ring = n * (0.22 + 0.26 * t)
        d.ellipse((c - ring, c - ring, c + ring, c + ring), outline=(255, 236, 160, 200),
                  width=max(1, round(s * 1.5)))
    return supersampled(32, 32, draw)


def bonus(points):
    """A gold figure for the points of a run, that reads against any block."""
    def badge(d, s):
        n = 32 * s
        d.ellipse((s, s, n - s, n - s), fill=(60, 30, 0, 120))
    img = supersampled(32, 32, badge)
    text = f"+{points}"
    fnt = font(19 if points < 10 else 15, condensed=points >= 10)
    return over(img, outlined_text(32, 32, text, fnt, (255, 222, 80), (90, 40, 0), stroke=2))


DIGIT_STRETCH = 1.36  # wide figures, so that "90" reads as one number


def digit(d):
    """A white figure with a dark rim, drawn narrow and widened to fill its cell."""
    narrow = round(32 / DIGIT_STRETCH)
    img = outlined_text(narrow, 32, str(d), font(28), (255, 255, 255), (14, 16, 36), stroke=2)
    wide = img.convert("RGBa").resize((32, 32), Image.LANCZOS).convert("RGBA")
    return wide


def empty_tile():
    """The floor of a well cell: dark, sunken, a little see-through."""
    def draw(d, s):
        n = 32 * s
        d.rectangle((0, 0, n - 1, n - 1), fill=(6, 8, 20, 215))
        d.rounded_rectangle((s, s, n - s - 1, n - s - 1), 3 * s, fill=(30, 36, 68, 200))
        d.rounded_rectangle((2 * s, 2 * s, n - s - 1, n - s - 1), 3 * s, fill=(20, 24, 48, 205))
        d.ellipse((n / 2 - s, n / 2 - s, n / 2 + s, n / 2 + s), fill=(44, 52, 92, 200))
    return supersampled(32, 32, draw)


def cursor():
    """Two cells framed by a dark ring and a light one, so that the frame
    stands out on the lightest block and on the darkest floor alike. The
    inside is a faint veil that a second draw deepens: the pulse."""
    def draw(d, s):
        w, h = 64 * s, 32 * s
        d.rounded_rectangle((0, 0, w - 1, h - 1), 6 * s, fill=(255, 255, 255, 40))
        d.rounded_rectangle((0, 0, w - 1, h - 1), 6 * s, outline=(8, 8, 24, 235), width=2 * s)
        d.rounded_rectangle((2 * s, 2 * s, w - 2 * s - 1, h - 2 * s - 1), 4 * s,
                            outline=(255, 255, 255, 235), width=2 * s)
        d.rounded_rectangle((4 * s, 4 * s, w - 4 * s - 1, h - 4 * s - 1), 3 * s,
                            outline=(8, 8, 24, 110), width=s)
        # a notch between the two cells shows where the swap happens
        for y0, y1 in ((4 * s, 10 * s), (h - 10 * s, h - 4 * s)):
            d.rectangle((w / 2 - 2 * s, y0, w / 2 + 2 * s, y1), fill=(8, 8, 24, 200))
            d.rectangle((w / 2 - s, y0, w / 2 + s, y1), fill=(255, 255, 255, 235))
    return supersampled(64, 32, draw)


def banner(w, h, lines, accent):
    """A rounded panel with one or two lines of text."""
    def draw(d, s):
        d.rounded_rectangle((s, s, w * s - s - 1, h * s - s - 1), 8 * s, fill=PANEL + (225,),
                            outline=accent + (255,), width=2 * s)
    img = supersampled(w, h, draw)
    for text, size, colour, cy in lines:
        img = over(img, outlined_text(w, h, text, font(size), colour, (0, 0, 0), stroke=1,
                                      centre=(w / 2, cy)))
    return img


def prompt(words):
    """The strip that says how to start, on the help and game-over screens."""
    return banner(192, 32, [(words.prompt, 15, ACCENT, 16)], ACCENT)


def sprite_pictures(words):
    """Every sprite of the sheet by sprite number."""
    pics = [cursor(), prompt(words)]
    pics += [block(c, k) for c, k in BLOCKS]
    pics += [burst(f) for f in range(1, layout.BURST_FRAMES + 1)]
    pics += [bonus(p) for p in (5, 10, 15)]
    pics += [empty_tile(), banner(128, 32, [("PAUSED", 17, TEXT, 16)], (120, 170, 255))]
    pics += [digit(d) for d in range(10)]
    pics += [banner(192, 64, [("GAME OVER", 25, (255, 120, 90), 26),
                              ("well full", 11, TEXT, 48)], (255, 120, 90))]
    return pics


def sheet(words):
    img = canvas(layout.SHEET_SIZE, layout.SHEET_SIZE)
    for (name, x, y, w, h), pic in zip(layout.SPRITES, sprite_pictures(words)):
        assert pic.size == (w, h), name
        img.paste(pic, (x, y))
    return img


def background():
    """The well's gradient, with a steel rim in the strips right and below it."""
    img = vertical_gradient(layout.WINDOW_W, layout.WINDOW_H, (70, 80, 120), (40, 46, 78))
    well = vertical_gradient(layout.WELL_W, layout.WELL_H, WELL_TOP, WELL_BOTTOM)
    d = ImageDraw.Draw(well)
    for col in range(1, layout.COLS):
        d.line((col * 32, 0, col * 32, layout.WELL_H), fill=(36, 44, 82))
    img.paste(well, (0, 0))
    d = ImageDraw.Draw(img)
    d.line((layout.WELL_W, 0, layout.WELL_W, layout.WELL_H), fill=(140, 150, 190))
    d.line((0, layout.WELL_H, layout.WELL_W, layout.WELL_H), fill=(140, 150, 190))
    return img


def _wrap(text, fnt, width):
    lines, line = [], ""
    for word in text.split():
        trial = (line + " " + word).strip()
        if text_size(trial, fnt)[0] <= width or not line:
            line = trial
        else:
            lines.append(line)
            line = word
    lines.append(line)
    return lines


class Words(NamedTuple):
    """What the help and the prompt say: the same pictures speak keys on a
    desktop and taps on a touch screen."""
    prompt: str
    how_to_play: list
    controls_heading: str
    controls: list  # (key or gesture, what it does)


KEY_WORDS = Words(
    prompt="Press S to start",
    how_to_play=[
        "Swap the two cells under the cursor, blocks or gaps. Line up three or more of one "
        "colour, across or down, and they burst and score.",
        "Once a game, E sets off an earthquake: it knocks out bottom blocks and costs 50 points.",
        "The game is lost when a new block drops into a full column.",
    ],
    controls_heading="Keys",
    controls=[
        ("arrows  hjkl", "move"),
        ("mouse", "aim"),
        ("space  click", "swap"),
        ("S", "new game"),
        ("P", "pause"),
        ("E", "earthquake"),
        ("\u2212  =", "music \u2212 / +"),
        ("M", "music off"),
        ("Esc", "quit"),
    ],
)

# The gestures, and the page's buttons by their labels.
TOUCH_WORDS = Words(
    prompt="Tap to start",
    how_to_play=[
        "Swipe a block sideways, or tap two side by side, to swap. Line up three or more of "
        "one colour, across or down, and they burst and score.",
        "Once a game, Quake sets off an earthquake: it knocks out bottom blocks and costs 50 "
        "points.",
        "The game is lost when a new block drops into a full column.",
    ],
    controls_heading="Touch",
    controls=[
        ("swipe", "swap sideways"),
        ("tap  tap", "swap a pair"),
        ("New game", "new game"),
        ("Pause", "pause"),
        ("Quake", "earthquake"),
        ("Music \u2212  +", "music \u2212 / +"),
        ("Music Off", "music off"),
    ],
)


BODY_PX = 12  # the size of the help's running text


def _help_lines(words, fnt, width):
    return [_wrap(para, fnt, width) for para in words.how_to_play]


def help_picture(words):
    """The whole first screen: name, how to play, the controls, the prompt. Opaque."""
    w, h = layout.WINDOW_W, layout.WINDOW_H
    img = vertical_gradient(w, h, (22, 28, 60), (8, 10, 26))
    d = ImageDraw.Draw(img)
    img = over(img, outlined_text(w, 50, "brivet", font(38), ACCENT, (60, 30, 0), stroke=2),
               (0, 2))
    for i, (c, k) in enumerate(BLOCKS):
        img = over(img, block(c, k, 26), (8 + i * 30, 54))
    d = ImageDraw.Draw(img)
    body, head, key_face = font(BODY_PX, bold=False), font(13), font(BODY_PX)
    y = 86
    d.text((9, y), "How to play", font=head, fill=ACCENT)
    y += 18
    for para in _help_lines(words, body, w - 16):
        for line in para:
            d.text((9, y), line, font=body, fill=TEXT)
            y += 15
        y += 2
    y += 2
    d.text((9, y), words.controls_heading, font=head, fill=ACCENT)
    y += 18
    # the actions stand in a column just right of the widest key
    column = 11 + max(text_size(key, key_face)[0] for key, _ in words.controls) + 8
    assert column + max(text_size(a, body)[0] for _, a in words.controls) <= w - 9, \
        "a key's action is cut"
    for key, action in words.controls:
        d.rounded_rectangle((6, y - 2, w - 7, y + 14), 4, fill=(34, 42, 84))
        d.text((11, y - 1), key, font=key_face, fill=(255, 255, 255))
        d.text((column, y - 1), action, font=body, fill=TEXT)
        y += 18
    prompt_top = h - 40
    assert y <= prompt_top, f"the help text runs into the prompt: {y} > {prompt_top}"
    return over(img, prompt(words), (1, prompt_top))


def help_pictures():
    """The help in the keyboard's words and in the touch screen's, laid out
    alike: each paragraph as many lines, so the controls stand where the keys do."""
    body, width = font(BODY_PX, bold=False), layout.WINDOW_W - 16
    keys, touch = (_help_lines(words, body, width) for words in (KEY_WORDS, TOUCH_WORDS))
    assert [len(p) for p in keys] == [len(p) for p in touch], \
        f"the touch help wraps otherwise: {touch}"
    return help_picture(KEY_WORDS), help_picture(TOUCH_WORDS)


def icon(size, rounded):
    """Four blocks in a small well; the same drawing at every size."""
    big = canvas(size * SUPER, size * SUPER)
    n = size * SUPER
    d = ImageDraw.Draw(big)
    rad = n * 0.16 if rounded else 0
    d.rounded_rectangle((0, 0, n - 1, n - 1), rad, fill=(40, 48, 92, 255))
    inset = n * 0.08
    d.rounded_rectangle((inset, inset, n - inset, n - inset), rad * 0.6, fill=WELL_BOTTOM + (255,))
    img = shrink(big, size, size)
    cell = max(1, round(size * 0.84 / 2))
    origin = (size - 2 * cell) // 2
    for i, idx in enumerate((0, 3, 1, 2)):
        c, k = BLOCKS[idx]
        img = over(img, block(c, k, cell), (origin + (i % 2) * cell, origin + (i // 2) * cell))
    return img
