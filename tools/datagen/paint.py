# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Small drawing helpers: supersampled shapes, fonts and alpha compositing."""

from PIL import Image, ImageDraw, ImageFont, ImageFilter

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
SUPER = 4  # every shape is drawn 4x larger and box-filtered down, for clean edges


def font(size, bold=True, condensed=False):
    name = "DejaVuSans"
    if condensed:
        name += "Condensed"
    if bold:
        name += "-Bold"
    return ImageFont.truetype(FONT_DIR + name + ".ttf", size)


def canvas(w, h, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), colour)


def shrink(big, w, h):
    """Box-filters a supersampled picture down, averaging in premultiplied alpha."""
    return big.convert("RGBa").resize((w, h), Image.BOX).convert("RGBA")


def supersampled(w, h, draw_fn):
    """Calls draw_fn(ImageDraw, scale) on a 4x canvas and returns the w x h result."""
    big = canvas(w * SUPER, h * SUPER)
    draw_fn(ImageDraw.Draw(big), SUPER)
    return shrink(big, w, h)


def over(dst, src, pos=(0, 0)):
    """Composites src over dst at pos, the way an alpha blit does."""
    layer = canvas(*dst.size)
    layer.paste(src, pos)
    return Image.alpha_composite(dst, layer)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def shade(colour, t):
    """Lightens (t > 0) towards white or darkens (t < 0) towards black."""
    rgb = colour[:3]
    target = (255, 255, 255) if t > 0 else (0, 0, 0)
    return mix(rgb, target, abs(t))


def vertical_gradient(w, h, top, bottom):
    img = canvas(w, h)
    px = img.load()
    for y in range(h):
        c = mix(top, bottom, y / max(1, h - 1))
        for x in range(w):
            px[x, y] = c
    return img


def text_size(text, fnt, stroke=0):
    box = ImageDraw.Draw(canvas(1, 1)).textbbox((0, 0), text, font=fnt, stroke_width=stroke)
    return box[2] - box[0], box[3] - box[1], box


def outlined_text(w, h, text, fnt, fill, outline, stroke=2, shadow=True, centre=None):
    """Text centred in a w x h transparent picture, with an outline and a soft shadow."""
    img = canvas(w, h)
    tw, th, box = text_size(text, fnt, stroke)
    cx, cy = centre if centre else (w / 2, h / 2)
    x = round(cx - tw / 2 - box[0])
    y = round(cy - th / 2 - box[1])
    if shadow:
        sh = canvas(w, h)
        ImageDraw.Draw(sh).text((x + 1, y + 2), text, font=fnt, fill=(0, 0, 0, 150),
                                stroke_width=stroke, stroke_fill=(0, 0, 0, 150))
        img = Image.alpha_composite(img, sh.filter(ImageFilter.GaussianBlur(1)))
    layer = canvas(w, h)
    ImageDraw.Draw(layer).text((x, y), text, font=fnt, fill=fill,
                               stroke_width=stroke, stroke_fill=outline)
    return Image.alpha_composite(img, layer)
