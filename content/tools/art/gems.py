"""Jewel cells, the empty socket, the hint look, the board tray and the explosion particles."""
import random

from PIL import Image, ImageDraw

from artlib import (scale_mask, blur, ellipse, glow, gradient, intersect, mix, new, paint, polygon, radial,
                    rrect, rrect_outline, shift, subtract, union, with_alpha)

CELL = 76
PITCH = 80
# Colour ids 1 ... 6: ruby, amber, topaz, emerald, sapphire, amethyst.
GEM_COLOURS = ["#e8213f", "#ff7a12", "#ffc41c", "#18c25a", "#2470ff", "#9b3ff0"]
SLATE = "#79819a"


def sparkle_mask(w, h, cx, cy, arm, waist):
    """A four-point star: two thin diamonds crossed."""
    vertical = polygon(w, h, [(cx, cy - arm), (cx + waist, cy), (cx, cy + arm), (cx - waist, cy)])
    horizontal = polygon(w, h, [(cx - arm, cy), (cx, cy - waist), (cx + arm, cy), (cx, cy + waist)])
    return union(vertical, horizontal)


def gem(base, size=CELL, radius=14, bevel=10):
    """A faceted rounded-square jewel: dark rim, four bevel facets lit from the top left, a glowing
    table with a diagonal sheen and a bright highlight."""
    s = size
    img = new(s, s)
    outer = rrect(s, s, (0.5, 0.5, s - 0.5, s - 0.5), radius)
    inner = rrect(s, s, (2, 2, s - 2, s - 2), radius - 2)
    b = bevel + 1
    table = rrect(s, s, (b, b, s - b, s - b), max(3, radius - bevel))
    paint(img, mix(base, "#000000", 0.55), outer)
    facets = [
        ([(0, 0), (s, 0), (s - b, b), (b, b)], mix(base, "#ffffff", 0.55)),
        ([(0, 0), (b, b), (b, s - b), (0, s)], mix(base, "#ffffff", 0.22)),
        ([(s, 0), (s, s), (s - b, s - b), (s - b, b)], mix(base, "#000000", 0.22)),
        ([(0, s), (b, s - b), (s - b, s - b), (s, s)], mix(base, "#000000", 0.42)),
    ]
    ring = subtract(inner, table)
    for points, colour in facets:
        paint(img, colour, intersect(ring, polygon(s, s, points)))
    # A thin lit edge where the bevel meets the table gives the cut its crispness.
    paint(img, with_alpha("#ffffff", 70), subtract(rrect(s, s, (b - 1, b - 1, s - b + 1, s - b + 1),
                                                         max(3, radius - bevel) + 1), table))
    paint(img, gradient(s, s, [(0, mix(base, "#ffffff", 0.28)), (0.55, base),
                               (1, mix(base, "#000000", 0.25))]), table)
    core = radial(s, s, (s * 0.5, s * 0.44), s * 0.36, with_alpha(mix(base, "#ffffff", 0.6), 170),
                  with_alpha(base, 0))
    paint(img, core, table)
    sheen = polygon(s, s, [(b, s * 0.58), (s * 0.58, b), (s * 0.74, b), (b, s * 0.74)])
    paint(img, with_alpha("#ffffff", 46), intersect(sheen, table))
    paint(img, with_alpha("#ffffff", 30), intersect(polygon(s, s, [(b, b), (s * 0.45, b), (b, s * 0.45)]),
                                                  table))
    hl = blur(ellipse(s, s, (s * 0.16, s * 0.14, s * 0.46, s * 0.30)), 1.6)
    paint(img, with_alpha("#ffffff", 200), intersect(hl, inner))
    paint(img, with_alpha("#ffffff", 255), sparkle_mask(s, s, s * 0.27, s * 0.21, s * 0.10, s * 0.025))
    return img


def jewel(colour_id):
    return gem(GEM_COLOURS[colour_id - 1])


def colour_symbol(colour_id):
    """The symbol drawn over a jewel of the colour in the colour-symbol mode: white with a dark
    rim, on a transparent cell the size of a jewel, so it sits on any look of the cell."""
    from icons import SYMBOLS, symbol
    s = CELL
    img = new(s, s)
    shape = symbol(SYMBOLS[colour_id - 1], s, s, s / 2, s / 2 + 1, s * 0.2)
    rim = scale_mask(blur(shape, 2.4), 3.2)  # the shape grown by a few pixels
    paint(img, with_alpha("#000000", 120), blur(rim, 2.5))
    paint(img, with_alpha("#1a0f3c", 235), rim)
    paint(img, "#ffffff", shape)
    return img


def grey_jewel():
    return gem(SLATE)


def socket():
    """The empty cell: a faint inset square, shaded darker at the top like a recess."""
    s = CELL
    img = new(s, s)
    body = rrect(s, s, (1, 1, s - 1, s - 1), 12)
    paint(img, with_alpha("#05031a", 72), body)
    paint(img, with_alpha("#000000", 90), intersect(blur(subtract(body, shift(body, 0, 4)), 2), body))
    paint(img, with_alpha("#b9a8ff", 36), subtract(body, shift(body, 0, -2)))
    paint(img, with_alpha("#ffffff", 10), rrect_outline(s, s, (1, 1, s - 1, s - 1), 12, 1))
    return img


def hint():
    """Where a lifted piece would land: a bright gold frame glowing inward over a faint white fill."""
    s = CELL
    img = new(s, s)
    body = rrect(s, s, (3, 3, s - 3, s - 3), 12)
    paint(img, radial(s, s, (s / 2, s / 2), s * 0.62, with_alpha("#fff3c0", 70), with_alpha("#ffd24a", 150)), body)
    frame = rrect_outline(s, s, (4, 4, s - 4, s - 4), 11, 3)
    paint(img, with_alpha("#ffd24a", 255), intersect(scale_mask(blur(frame, 4), 1.6), body))
    glow(img, frame, 2, with_alpha("#ffe9a0", 255), 1.3)
    paint(img, "#fff6d2", frame)
    return img


def board():
    """The 660 x 660 tray: dark tinted glass, a lit rim and a recessed socket per cell."""
    s = 660
    img = new(s, s)
    body = rrect(s, s, (0.5, 0.5, s - 0.5, s - 0.5), 30)
    paint(img, gradient(s, s, [(0, with_alpha("#2a2070", 235)), (1, with_alpha("#120c38", 242))]), body)
    glass = polygon(s, s, [(0, 0), (s * 0.62, 0), (0, s * 0.62)])
    paint(img, with_alpha("#ffffff", 10), intersect(glass, body))
    inner = rrect(s, s, (8, 8, s - 8, s - 8), 24)
    paint(img, with_alpha("#000000", 70), intersect(blur(subtract(inner, shift(inner, 0, 6)), 4), inner))
    rim = subtract(body, rrect(s, s, (3, 3, s - 3, s - 3), 28))
    paint(img, gradient(s, s, [(0, with_alpha("#a99aff", 170)), (1, with_alpha("#4a3aa8", 110))]), rim)
    margin = (s - 8 * PITCH) // 2
    for row in range(8):
        for col in range(8):
            x, y = margin + col * PITCH, margin + row * PITCH
            cell = rrect(s, s, (x + 3, y + 3, x + PITCH - 3, y + PITCH - 3), 12)
            paint(img, with_alpha("#04021a", 60), cell)
    return img


def particle_glow():
    s = 64
    img = new(s, s)
    paint(img, "#ffffff", blur(ellipse(s, s, (14, 14, 50, 50)), 9))
    paint(img, "#ffffff", blur(ellipse(s, s, (24, 24, 40, 40)), 3))
    return img


def particle_sparkle():
    s = 64
    img = new(s, s)
    star = sparkle_mask(s, s, 32, 32, 30, 4)
    glow(img, star, 4, with_alpha("#ffffff", 200))
    paint(img, "#ffffff", star)
    paint(img, "#ffffff", blur(ellipse(s, s, (24, 24, 40, 40)), 2.5))
    return img


def particle_shard():
    """A gem splinter in greys so a runtime tint gives it the colour of the cleared jewel."""
    s = 32
    img = new(s, s)
    pts = [(16, 1), (29, 12), (20, 31), (3, 20)]
    paint(img, "#8c8c8c", polygon(s, s, pts))
    paint(img, "#ffffff", polygon(s, s, [(16, 1), (29, 12), (16, 15)]))
    paint(img, "#d6d6d6", polygon(s, s, [(16, 1), (16, 15), (3, 20)]))
    paint(img, "#a8a8a8", polygon(s, s, [(29, 12), (20, 31), (16, 15)]))
    return img


def sparkle_field(img, count, seed, region=None, max_arm=5, alpha=(60, 200)):
    """Scatters faint dots and four-point twinkles over img (deterministic for a seed)."""
    w, h = img.size
    x0, y0, x1, y1 = region or (0, 0, w, h)
    rng = random.Random(seed)
    k = 2
    big = Image.new("RGBA", (w * k, h * k), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)
    for _ in range(count):
        x, y = rng.uniform(x0, x1) * k, rng.uniform(y0, y1) * k
        r = rng.choice([0.6, 0.8, 1.0, 1.2, 1.6]) * k
        tone = with_alpha(rng.choice(["#ffffff", "#d9ccff", "#bfe0ff", "#ffe9c4"]), rng.randint(*alpha))
        draw.ellipse((x - r, y - r, x + r, y + r), fill=tone)
        if rng.random() < 0.12:
            arm, waist = rng.uniform(3, max_arm) * k, 0.7 * k
            draw.polygon([(x, y - arm), (x + waist, y), (x, y + arm), (x - waist, y)], fill=tone)
            draw.polygon([(x - arm, y), (x, y - waist), (x + arm, y), (x, y + waist)], fill=tone)
    dots = big.resize((w, h), Image.BOX)
    glow(img, dots.getchannel("A"), 2, with_alpha("#c9b8ff", 90))
    img.alpha_composite(dots)
    return img
