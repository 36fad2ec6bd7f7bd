"""Tutorial hand and arrow, countdown ring, spinner, screen plates and the small country flags."""
import math

from PIL import Image, ImageDraw, ImageFilter

from artlib import (blur, ellipse, glow, gradient, intersect, new, paint, polygon, ring, rrect,
                    rrect_outline, shift, subtract, union, with_alpha)
from icons import star_points
from widgets import INK


def _outlined(img, shape, fill, width=5, drop=3):
    rim = shape.filter(ImageFilter.MaxFilter(width))
    paint(img, with_alpha(INK, 120), shift(rim, 0, drop))
    paint(img, INK, rim)
    paint(img, fill, shape)


def hand(w=120, h=150):
    """A white cartoon glove pointing up; the fingertip (the touch point) is at (51, 7)."""
    img = new(w, h)
    finger = rrect(w, h, (40, 6, 62, 84), 11)
    fist = rrect(w, h, (36, 58, 100, 120), 22)
    folded = [(60, 52, 78, 80), (75, 56, 92, 84), (89, 62, 104, 88)]
    knuckles = rrect(w, h, folded[0], 9)
    for box in folded[1:]:
        knuckles = union(knuckles, rrect(w, h, box, 8))
    thumb = blur(polygon(w, h, [(40, 76), (18, 66), (10, 72), (26, 96), (50, 104)]), 2.5)
    thumb = thumb.point(lambda v: 255 if v > 110 else 0)
    glove = union(union(union(finger, fist), knuckles), thumb)
    cuff = rrect(w, h, (42, 116, 94, 144), 8)
    _outlined(img, union(glove, cuff), "#ffffff")
    shade = blur(polygon(w, h, [(w, 40), (w, h), (10, h)]), 10)
    paint(img, with_alpha("#b4aae0", 255), intersect(glove, shade))
    crease = ImageDraw.Draw(img)
    for x0, y0, x1, y1 in ((76, 62, 76, 78), (90, 68, 90, 84)):
        crease.line([(x0, y0), (x1, y1)], fill=with_alpha(INK, 170), width=2)
    paint(img, gradient(w, h, [(0.78, "#6fb6ff"), (0.97, "#2a6ee8")]), cuff)
    paint(img, with_alpha("#ffffff", 140), rrect(w, h, (48, 121, 88, 125), 2))
    paint(img, with_alpha("#ffffff", 200), rrect(w, h, (45, 12, 50, 40), 2.5))
    return img


def arrow(w=84, h=104):
    """A gold arrow pointing down, for tutorial callouts."""
    img = new(w, h)
    shape = polygon(w, h, [(26, 6), (58, 6), (58, 52), (78, 52), (42, 96), (6, 52), (26, 52)])
    glow(img, shape, 5, with_alpha("#ffd24a", 200))
    _outlined(img, shape, gradient(w, h, [(0.05, "#fff6b0"), (0.9, "#f59a12")]))
    paint(img, with_alpha("#ffffff", 120), polygon(w, h, [(30, 10), (38, 10), (38, 54), (30, 54)]))
    return img


def countdown_ring(s=240):
    """A gold ring with a dark track for the revive countdown (the digits sit in the middle)."""
    img = new(s, s)
    outer = ellipse(s, s, (12, 12, s - 12, s - 12))
    hole = ellipse(s, s, (34, 34, s - 34, s - 34))
    band = subtract(outer, hole)
    glow(img, band, 8, with_alpha("#ffc34a", 170))
    paint(img, INK, subtract(ellipse(s, s, (9, 9, s - 9, s - 9)), ellipse(s, s, (37, 37, s - 37, s - 37))))
    paint(img, gradient(s, s, [(0.1, "#fff3b0"), (0.5, "#ffc233"), (0.95, "#d4700e")]), band)
    paint(img, with_alpha("#ffffff", 120), intersect(band, ellipse(s, s, (20, 14, s - 20, s * 0.5))))
    paint(img, with_alpha("#1a1046", 200), hole)
    paint(img, with_alpha("#ffffff", 40), ring(s, s, (38, 38, s - 38, s - 38), 2))
    return img


def spinner(s=96):
    """Twelve dots fading round a circle; spin it in whole steps of 30 degrees."""
    img = new(s, s)
    c, r, dot = s / 2, s * 0.36, s * 0.075
    for i in range(12):
        a = math.radians(-90 + i * 30)
        x, y = c + r * math.cos(a), c + r * math.sin(a)
        size = dot * (0.55 + 0.45 * (i + 1) / 12)
        paint(img, with_alpha("#ffffff", 40 + 215 * (i + 1) // 12),
              ellipse(s, s, (x - size, y - size, x + size, y + size)))
    return img


def shockwave(s=128):
    """A soft white ring for the burst at a cleared line (tint and scale it up while fading)."""
    img = new(s, s)
    paint(img, "#ffffff", blur(ring(s, s, (14, 14, s - 14, s - 14), 8), 4))
    paint(img, "#ffffff", ring(s, s, (18, 18, s - 18, s - 18), 3))
    return img


def plate(w, h, radius=30, gold_rim=False):
    """A dark glass strip for the top bar and the offer area."""
    img = new(w, h)
    box = (4, 4, w - 4, h - 8)
    body = rrect(w, h, box, radius)
    paint(img, with_alpha("#000000", 100), blur(shift(body, 0, 4), 4))
    paint(img, gradient(w, h, [(0, with_alpha("#2a2170", 200)), (1, with_alpha("#120c36", 215))]), body)
    gloss = rrect(w, h, (box[0] + 6, box[1] + 4, box[2] - 6, box[1] + 40), radius - 6)
    paint(img, gradient(w, h, [(box[1] / h, with_alpha("#ffffff", 34)), ((box[1] + 40) / h, with_alpha("#ffffff", 0))]),
          gloss)
    rim = "#ffe08a" if gold_rim else "#a99aff"
    paint(img, with_alpha(rim, 130), rrect_outline(w, h, box, radius, 2))
    return img


# Flags: drawn at 8 x on a 48 x 32 grid, then reduced.
FLAG_W, FLAG_H, K = 48, 32, 8
RED, WHITE, BLUE, NAVY = "#d8263a", "#ffffff", "#2452b8", "#1a2f7a"


def _bands(d, colours, vertical=False, weights=None):
    weights = weights or [1] * len(colours)
    total, pos = sum(weights), 0
    for colour, weight in zip(colours, weights):
        a, b = pos / total, (pos + weight) / total
        box = (a * FLAG_W, 0, b * FLAG_W, FLAG_H) if vertical else (0, a * FLAG_H, FLAG_W, b * FLAG_H)
        d.rectangle([v * K for v in box], fill=colour)
        pos += weight


def _star(d, cx, cy, r, colour, inner=0.42):
    d.polygon([(x * K, y * K) for x, y in star_points(cx, cy, r, r * inner)], fill=colour)


def _disc(d, cx, cy, r, colour, outline=None, width=0):
    d.ellipse([(cx - r) * K, (cy - r) * K, (cx + r) * K, (cy + r) * K], fill=colour,
              outline=outline, width=int(width * K))


def _union_jack(d, x0, y0, x1, y1):
    d.rectangle([x0 * K, y0 * K, x1 * K, y1 * K], fill=NAVY)
    w, h = x1 - x0, y1 - y0
    for width, colour in ((h * 0.2, WHITE), (h * 0.07, RED)):
        d.line([(x0 * K, y0 * K), (x1 * K, y1 * K)], fill=colour, width=int(width * K))
        d.line([(x0 * K, y1 * K), (x1 * K, y0 * K)], fill=colour, width=int(width * K))
    for width, colour in ((h * 0.33, WHITE), (h * 0.2, RED)):
        d.rectangle([(x0 + w / 2 - width / 2) * K, y0 * K, (x0 + w / 2 + width / 2) * K, y1 * K], fill=colour)
        d.rectangle([x0 * K, (y0 + h / 2 - width / 2) * K, x1 * K, (y0 + h / 2 + width / 2) * K], fill=colour)


def _us(d):
    _bands(d, [RED, WHITE] * 6 + [RED])
    d.rectangle([0, 0, 20 * K, 17.2 * K], fill=NAVY)
    for row in range(4):
        for col in range(5):
            _disc(d, 2.2 + col * 3.9 + (row % 2) * 1.9, 2.4 + row * 4.1, 0.75, WHITE)


def _br(d):
    d.rectangle([0, 0, FLAG_W * K, FLAG_H * K], fill="#1f9a45")
    d.polygon([(24 * K, 3 * K), (45 * K, 16 * K), (24 * K, 29 * K), (3 * K, 16 * K)], fill="#ffd21e")
    _disc(d, 24, 16, 7.5, "#233f96")
    d.arc([16.5 * K, 11 * K, 31.5 * K, 26 * K], 200, 340, fill=WHITE, width=int(1.3 * K))


def _cn(d):
    d.rectangle([0, 0, FLAG_W * K, FLAG_H * K], fill="#de2910")
    _star(d, 8, 8, 5, "#ffde00", 0.4)
    for x, y in ((16, 3.5), (19, 6.5), (19, 10.5), (16, 13.5)):
        _star(d, x, y, 1.6, "#ffde00", 0.4)


def _kr(d):
    d.rectangle([0, 0, FLAG_W * K, FLAG_H * K], fill=WHITE)
    _disc(d, 24, 16, 8, "#1f4aa8")
    d.chord([16 * K, 8 * K, 32 * K, 24 * K], 180, 360, fill="#cd2e3a")
    _disc(d, 20, 16, 4, "#cd2e3a")
    _disc(d, 28, 16, 4, "#1f4aa8")
    for cx, cy, turn in ((8, 6, 34), (40, 26, 34), (40, 6, -34), (8, 26, -34)):
        for i in (-1.6, 0, 1.6):
            a = math.radians(turn)
            dx, dy = math.cos(a) * i, math.sin(a) * i
            pts = []
            for sx, sy in ((-3, -0.55), (3, -0.55), (3, 0.55), (-3, 0.55)):
                rx = sx * math.cos(a + math.pi / 2) - sy * math.sin(a + math.pi / 2)
                ry = sx * math.sin(a + math.pi / 2) + sy * math.cos(a + math.pi / 2)
                pts.append(((cx + dx + rx) * K, (cy + dy + ry) * K))
            d.polygon(pts, fill="#111111")


def _ca(d):
    _bands(d, [RED, WHITE, RED], True, [1, 2, 1])
    leaf = [(24, 5), (25.6, 9), (28, 8), (27, 14), (31, 11), (32, 13), (35, 12.5), (33.5, 17), (35, 18),
            (29, 22.5), (29.5, 25), (24.6, 24), (24.6, 28), (23.4, 28), (23.4, 24), (18.5, 25), (19, 22.5),
            (13, 18), (14.5, 17), (13, 12.5), (16, 13), (17, 11), (21, 14), (20, 8), (22.4, 9)]
    d.polygon([(x * K, y * K) for x, y in leaf], fill=RED)


def _au(d):
    d.rectangle([0, 0, FLAG_W * K, FLAG_H * K], fill=NAVY)
    _union_jack(d, 0, 0, 24, 16)
    _star(d, 12, 24.5, 3.6, WHITE, 0.45)
    for x, y, r in ((36, 6, 1.8), (31, 14, 1.8), (41, 12.5, 1.8), (36, 26, 2), (38.5, 18, 1.1)):
        _star(d, x, y, r, WHITE, 0.45)


def _in(d):
    _bands(d, ["#ff9933", WHITE, "#138808"])
    _disc(d, 24, 16, 4.2, None, "#000080", 0.9)
    _disc(d, 24, 16, 0.9, "#000080")


def _mx(d):
    _bands(d, ["#006847", WHITE, "#ce1126"], True)
    _disc(d, 24, 16, 3.6, "#a0702a", "#5a7a2a", 1.0)


FLAGS = {
    "US": _us,
    "GB": lambda d: _union_jack(d, 0, 0, FLAG_W, FLAG_H),
    "DE": lambda d: _bands(d, ["#111111", "#dd0000", "#ffce00"]),
    "FR": lambda d: _bands(d, [BLUE, WHITE, "#ef4135"], True),
    "ES": lambda d: _bands(d, ["#c60b1e", "#ffc400", "#c60b1e"], weights=[1, 2, 1]),
    "IT": lambda d: _bands(d, ["#009246", WHITE, "#ce2b37"], True),
    "BR": _br,
    "CN": _cn,
    "JP": lambda d: (d.rectangle([0, 0, FLAG_W * K, FLAG_H * K], fill=WHITE), _disc(d, 24, 16, 9, "#bc002d")),
    "KR": _kr,
    "IN": _in,
    "RU": lambda d: _bands(d, [WHITE, "#0039a6", "#d52b1e"]),
    "CA": _ca,
    "AU": _au,
    "MX": _mx,
    "NL": lambda d: _bands(d, ["#ae1c28", WHITE, "#21468b"]),
}


def flag(code):
    """A 48 x 32 flag with rounded corners, a thin ink border and a light gloss."""
    big = Image.new("RGBA", (FLAG_W * K, FLAG_H * K), (0, 0, 0, 0))
    FLAGS[code](ImageDraw.Draw(big))
    art = big.resize((FLAG_W, FLAG_H), Image.BOX)
    img = new(FLAG_W, FLAG_H)
    outer = rrect(FLAG_W, FLAG_H, (0, 0, FLAG_W, FLAG_H), 5)
    inner = rrect(FLAG_W, FLAG_H, (1, 1, FLAG_W - 1, FLAG_H - 1), 4)
    paint(img, INK, outer)
    paint(img, art, inner)
    paint(img, gradient(FLAG_W, FLAG_H, [(0, with_alpha("#ffffff", 70)), (0.5, with_alpha("#ffffff", 0)),
                                         (1, with_alpha("#000000", 50))]), inner)
    return img


