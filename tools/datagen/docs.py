"""Pictures for people: the sheet at 4x with names, and a mock-up of each screen."""

import random

from PIL import Image, ImageDraw

from . import layout
from .paint import font, over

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


def _crop(sheet, sprite):
    _name, x, y, w, h = layout.SPRITES[sprite]
    return sheet.crop((x, y, x + w, y + h))


def compose(sheet, background, help_pic, screen):
    """One frame, drawn in the game's order: fill, background, cells, cursor,
    score, the phase's banner, the bonus figure, and the help picture on top."""
    img = Image.new("RGBA", (layout.WINDOW_W, layout.WINDOW_H), (0, 0, 0, 255))
    img = over(img, background)
    phase = screen["phase"]
    for row in range(layout.ROWS):
        for col in range(layout.COLS):
            colour, burst = screen["board"][col][row]
            pos = (col * 32, row * 32)
            if colour < 1 or colour > 6 or phase == "paused":
                img = over(img, _crop(sheet, layout.INDEX["empty"]), pos)
                continue
            img = over(img, _crop(sheet, layout.block_sprite(colour)), pos)
            if burst:
                img = over(img, _crop(sheet, layout.burst_sprite(burst)), pos)
    cursor = _crop(sheet, layout.INDEX["cursor"])
    cpos = (screen["cursor"][0] * 32, screen["cursor"][1] * 32)
    for _ in range(2 if screen.get("frame", 1) < 10 else 1):
        img = over(img, cursor, cpos)
    for i, ch in enumerate(f"{screen['score']:6d}"[:6]):
        if ch != " ":
            img = over(img, _crop(sheet, layout.digit_sprite(int(ch))), (i * 32, 0))
    if phase == "help":
        img = over(img, _crop(sheet, layout.INDEX["prompt"]), (0, 192))
    elif phase == "over":
        img = over(img, _crop(sheet, layout.INDEX["game over"]), (0, 128))
        img = over(img, _crop(sheet, layout.INDEX["prompt"]), (0, 192))
    elif phase == "paused":
        img = over(img, _crop(sheet, layout.INDEX["paused"]), (32, 128))
    if "popup" in screen:
        points, x, y = screen["popup"]
        img = over(img, _crop(sheet, layout.INDEX[f"bonus {points}"]), (x, y))
    if phase == "help":
        img = over(img, help_pic)
    return img


def _sample_board(seed, height):
    """A plausible board: columns of random heights, no run of three left standing."""
    rng = random.Random(seed)
    board = [[(0, 0) for _ in range(layout.ROWS)] for _ in range(layout.COLS)]
    for col in range(layout.COLS):
        top = layout.ROWS - rng.randint(height - 3, height)
        for row in range(layout.ROWS - 1, top - 1, -1):
            while True:
                c = rng.randint(1, 6)
                left = col >= 2 and board[col - 1][row][0] == c == board[col - 2][row][0]
                below = row <= 13 and board[col][row + 1][0] == c == board[col][row + 2][0]
                if not (left or below):
                    break
            board[col][row] = (c, 0)
    return board


def mockups(sheet, background, help_pic):
    """The help, running, paused and game-over screens side by side, captioned."""
    empty = [[(0, 0)] * layout.ROWS for _ in range(layout.COLS)]
    running = _sample_board(3, 8)
    # a horizontal run of three bursting at frame 3, its +5 six frames into its
    # flight, and an older vertical run at frame 5
    for col in (1, 2, 3):
        running[col][12] = (4, 3)
    for row in (11, 12, 13):
        running[5][row] = (2, 5)
    full = _sample_board(11, 15)
    full[2][0] = (5, 0)
    screens = [
        ("Help", {"phase": "help", "board": empty, "cursor": (2, 7), "score": 0}),
        ("Running", {"phase": "running", "board": running, "cursor": (2, 9), "score": 1235,
                     "popup": (5, 82, 264), "frame": 4}),
        ("Paused", {"phase": "paused", "board": running, "cursor": (2, 9), "score": 1240,
                    "frame": 12}),
        ("Game over", {"phase": "over", "board": full, "cursor": (1, 3), "score": 4870}),
    ]
    gap, top = 16, 30
    w = len(screens) * (layout.WINDOW_W + gap) + gap
    img = Image.new("RGBA", (w, layout.WINDOW_H + top + gap), (235, 235, 240, 255))
    d = ImageDraw.Draw(img)
    for i, (title, screen) in enumerate(screens):
        x = gap + i * (layout.WINDOW_W + gap)
        d.text((x, 6), title, font=font(16), fill=(20, 20, 30, 255))
        img.paste(compose(sheet, background, help_pic, screen), (x, top))
    return img
