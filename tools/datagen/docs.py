# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Pictures for people: the sheet at 4x with each sprite named. The mock-ups
of the screens are drawn by the game itself (tools/mockups/)."""

from PIL import Image, ImageDraw

from . import layout
from .paint import font

ZOOM = 4


def _checker(w, h, step=16):
    img = Image.new("RGBA", (w, h), (200, 200, 200, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, step):
        for x in range(0, w, step):
            if (x // step + y // step) % 2:
                d.rectangle((x, y, x + step - 1, y + step - 1), fill=(150, 150, 150, 255))
    return img


def sheet_chart(sheet):
    """The sheet at 4x over a checkerboard, each sprite framed and named."""
    size = layout.SHEET_SIZE * ZOOM
    big = sheet.resize((size, size), Image.NEAREST)
    img = Image.alpha_composite(_checker(size, size), big)
    d = ImageDraw.Draw(img)
    label = font(14)
    for i, (name, x, y, w, h) in enumerate(layout.SPRITES):
        box = (x * ZOOM, y * ZOOM, (x + w) * ZOOM - 1, (y + h) * ZOOM - 1)
        d.rectangle(box, outline=(255, 0, 200, 255), width=2)
        text = f"{i} {name}"
        tw = d.textlength(text, font=label)
        d.rectangle((box[0] + 2, box[1] + 2, box[0] + 6 + tw, box[1] + 20), fill=(0, 0, 0, 190))
        d.text((box[0] + 4, box[1] + 3), text, font=label, fill=(255, 255, 255, 255))
    return img
