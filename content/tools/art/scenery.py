"""Backgrounds, the title logo, text banners (praise, start, headings) and notice toasts."""
from PIL import Image, ImageFilter

from artlib import (blur, ellipse, font, glow, gradient, intersect, mix, new, paint, polygon,
                    radial, rrect, shift, text_mask, with_alpha)
from gems import GEM_COLOURS, sparkle_field, sparkle_mask

NIGHT = [(0, "#0b0a2c"), (0.5, "#1c1458"), (1, "#3b1b6e")]


def nebula(img, blobs):
    """Large soft colour clouds, blurred at an eighth of the size for speed."""
    w, h = img.size
    k = 8
    small = new(w // k, h // k)
    for (cx, cy, rx, ry, colour, alpha) in blobs:
        box = ((cx - rx) / k, (cy - ry) / k, (cx + rx) / k, (cy + ry) / k)
        paint(small, with_alpha(colour, alpha), blur(ellipse(w // k, h // k, box), 10))
    img.alpha_composite(small.resize((w, h), Image.BICUBIC))


def night_sky(w, h, seed, blobs, stars):
    img = gradient(w, h, NIGHT)
    nebula(img, blobs)
    sparkle_field(img, stars, seed)
    return img.convert("RGB")


def bg_game():
    return night_sky(720, 1600, 7, [(120, 300, 380, 260, "#3350d8", 60),
                                    (620, 1250, 420, 300, "#b43ad6", 50),
                                    (360, 800, 420, 420, "#5a3ad0", 40)], 220)


def bg_home():
    img = gradient(720, 1600, NIGHT)
    nebula(img, [(140, 420, 360, 300, "#3350d8", 70), (600, 1150, 420, 320, "#c03ad0", 60),
                 (360, 650, 320, 240, "#7a4cff", 60)])
    paint(img, radial(720, 1600, (360, 560), 380, with_alpha("#9d7bff", 90), with_alpha("#9d7bff", 0)),
          Image.new("L", (720, 1600), 255))
    # Faint cut jewels drifting behind the title, softened as if out of focus.
    drift = new(720, 1600)
    for cx, cy, r, colour in [(96, 1330, 84, GEM_COLOURS[4]), (640, 1470, 64, GEM_COLOURS[5]),
                              (630, 250, 54, GEM_COLOURS[0]), (80, 170, 40, GEM_COLOURS[3]),
                              (610, 880, 34, GEM_COLOURS[2])]:
        brilliant(drift, cx, cy, r, colour)
    img.alpha_composite(drift.filter(ImageFilter.GaussianBlur(2.4)))
    sparkle_field(img, 320, 11)
    return img.convert("RGB")


def brilliant(img, cx, cy, r, colour, alpha=42):
    """A cut-jewel silhouette (flat table, crown facets, pointed pavilion) in translucent tones."""
    w, h = img.size
    top, girdle, tip = cy - r * 0.62, cy - r * 0.18, cy + r * 0.9
    table_l, table_r = cx - r * 0.45, cx + r * 0.45
    facets = [
        ([(cx - r, girdle), (table_l, top), (table_r, top), (cx + r, girdle)], mix(colour, "#ffffff", 0.45)),
        ([(cx - r, girdle), (cx + r, girdle), (cx, tip)], colour),
        ([(cx - r, girdle), (cx - r * 0.3, girdle), (cx, tip)], mix(colour, "#ffffff", 0.2)),
        ([(cx + r * 0.3, girdle), (cx + r, girdle), (cx, tip)], mix(colour, "#000000", 0.3)),
        ([(table_l, top), (cx, top), (cx - r * 0.3, girdle)], mix(colour, "#ffffff", 0.65)),
    ]
    for points, tone in facets:
        paint(img, with_alpha(tone, alpha), polygon(w, h, points))


def logo():
    """SHARDLINE in jewel-faceted letters, each letter a gem colour, on one 600 px line."""
    w, h = 600, 200
    word = "SHARDLINE"
    size = 120
    while font(size, condensed=True).getlength(word) > w - 56:
        size -= 2
    f = font(size, condensed=True)
    advance = [f.getlength(word[:i]) for i in range(len(word) + 1)]
    x0 = (w - advance[-1]) / 2
    cy = 100
    img = new(w, h)
    full = text_mask(w, h, word, f, (x0, cy), 0, "lm")
    outline = text_mask(w, h, word, f, (x0, cy), 10, "lm")
    rim = text_mask(w, h, word, f, (x0, cy), 4, "lm")
    glow(img, outline, 12, with_alpha("#8f6bff", 220), 1.5)
    paint(img, with_alpha("#0d0726", 220), shift(outline, 0, 6))
    paint(img, "#1a0d45", outline)
    paint(img, gradient(w, h, [(0, "#ffffff"), (1, "#b9a6ff")]), rim)
    colours = [GEM_COLOURS[i % 6] for i in range(len(word))]
    for i, ch in enumerate(word):
        letter = text_mask(w, h, ch, f, (x0 + advance[i], cy), 0, "lm")
        c = colours[i]
        paint(img, gradient(w, h, [(0.2, mix(c, "#ffffff", 0.45)), (0.5, c), (0.8, mix(c, "#000000", 0.35))]),
              letter)
    gloss = ellipse(w, h, (-40, 10, w + 40, cy - 4))
    paint(img, with_alpha("#ffffff", 80), intersect(gloss, full))
    facet = polygon(w, h, [(0, cy + 14), (w, cy - 6), (w, cy + 2), (0, cy + 22)])
    paint(img, with_alpha("#ffffff", 40), intersect(facet, full))
    for sx, sy, arm in [(x0 + advance[1] - 4, 50, 16), (x0 + advance[7] + 20, 46, 12), (w - 30, 132, 10)]:
        star = sparkle_mask(w, h, sx, sy, arm, 2.2)
        glow(img, star, 3, with_alpha("#ffffff", 200))
        paint(img, "#ffffff", star)
    return img


def banner(text, w, h, size, stops, outline="#2a0d4a", glow_colour="#ffcf4a", oblique=True,
           stroke=8):
    """Big lettering for praise and start words: glow, a deep outline with a 3D drop, gradient fill,
    a glossy upper half."""
    img = new(w, h)
    f = font(size, oblique=oblique)
    c = (w / 2, h / 2 + size * 0.02)
    body = text_mask(w, h, text, f, c)
    rim = text_mask(w, h, text, f, c, stroke)
    if glow_colour:
        glow(img, rim, 10, with_alpha(glow_colour, 200), 1.6)
    for dy in range(1, 7):
        paint(img, mix(outline, "#000000", 0.35), shift(rim, 0, dy))
    paint(img, outline, rim)
    paint(img, with_alpha("#ffffff", 230), text_mask(w, h, text, f, c, 2.5))
    top, bottom = (h - size) / 2 / h, (h + size) / 2 / h
    span = bottom - top
    paint(img, gradient(w, h, [(top + span * t, colour) for t, colour in stops]), body)
    gloss = ellipse(w, h, (-w * 0.2, -h * 0.6, w * 1.2, h * 0.5))
    paint(img, with_alpha("#ffffff", 70), intersect(gloss, body))
    return img


PRAISE = {
    "good": ("GOOD!", 440, [(0, "#eaffb0"), (0.5, "#6fe05a"), (1, "#15a04a")], "#0f3d25", "#8dff7a"),
    "cool": ("COOL!", 440, [(0, "#d8fbff"), (0.5, "#4fc8ff"), (1, "#2a62e8")], "#0c1f5c", "#6fd8ff"),
    "excellent": ("EXCELLENT!", 640, [(0, "#fff7c2"), (0.45, "#ffc433"), (1, "#ff5a2a")], "#4a1208",
                  "#ffb340"),
}


def praise(kind):
    text, w, stops, outline, glow_colour = PRAISE[kind]
    return banner(text, w, 150, 92 if kind != "excellent" else 84, stops, outline, glow_colour)


def ready():
    return banner("READY?", 560, 170, 104, [(0, "#ffffff"), (0.5, "#bfe6ff"), (1, "#5a9cff")],
                  "#101a5a", "#7ab8ff")


def go():
    return banner("GO!", 420, 200, 140, [(0, "#fffbd0"), (0.5, "#ffd23a"), (1, "#ff8a1a")],
                  "#4a1a08", "#ffc34a")


def heading(text, w, size=64):
    """Dialog titles: gold upright lettering with a dark outline, no glow."""
    return banner(text, w, int(size * 1.6), size, [(0, "#fffbe0"), (0.5, "#ffd75a"), (1, "#f0a020")],
                  "#3a1450", "#000000", oblique=False, stroke=6)


def ribbon(text, w=320, h=96):
    """A red ribbon with folded tails and gold lettering (the new-best badge)."""
    img = new(w, h)
    band_top, band_bottom, tail = 18, h - 26, 34
    left_tail = polygon(w, h, [(0, band_top + 14), (tail + 8, band_top + 14), (tail + 8, band_bottom + 14),
                               (0, band_bottom + 14), (14, (band_top + band_bottom) / 2 + 14)])
    right_tail = left_tail.transpose(Image.FLIP_LEFT_RIGHT)
    for tail_mask in (left_tail, right_tail):
        paint(img, "#8e1430", tail_mask)
    band = polygon(w, h, [(tail, band_top), (w - tail, band_top), (w - tail, band_bottom), (tail, band_bottom)])
    paint(img, with_alpha("#000000", 90), blur(shift(band, 0, 4), 3))
    paint(img, gradient(w, h, [(0.15, "#ff5a6e"), (0.8, "#c81e3c")]), band)
    paint(img, with_alpha("#ffd75a", 255), intersect(band, polygon(w, h, [(tail, band_top), (w - tail, band_top),
                                                                        (w - tail, band_top + 3),
                                                                        (tail, band_top + 3)])))
    f = font(34)
    c = (w / 2, (band_top + band_bottom) / 2)
    paint(img, "#4a0816", text_mask(w, h, text, f, (c[0], c[1] + 2), 4))
    paint(img, gradient(w, h, [(0.2, "#fffbe0"), (0.75, "#ffc93a")]), text_mask(w, h, text, f, c))
    return img


TOAST_TONES = {
    "info": ("#3a2d86", "#1c1550", "#a99aff"),
    "warning": ("#a3324a", "#5a1426", "#ffa0b0"),
}


def toast(text, w=480, h=88, icon=None, tone="info"):
    """A dark rounded notice with white text, for short messages that fade in and out; the
    warning tone (deep red) says something did not work."""
    top, bottom, rim = TOAST_TONES[tone]
    img = new(w, h)
    body = rrect(w, h, (6, 4, w - 6, h - 10), (h - 14) / 2)
    paint(img, with_alpha("#000000", 110), blur(shift(body, 0, 4), 4))
    paint(img, gradient(w, h, [(0, with_alpha(top, 245)), (1, with_alpha(bottom, 245))]), body)
    paint(img, with_alpha(rim, 140), intersect(body, polygon(w, h, [(0, 0), (w, 0), (w, 7), (0, 7)])))
    f = font(30)
    tx = w / 2 + (18 if icon else 0)
    paint(img, "#120b30", text_mask(w, h, text, f, (tx, h / 2 - 2), 3))
    paint(img, "#ffffff", text_mask(w, h, text, f, (tx, h / 2 - 3)))
    if icon:
        icon(img, (tx - f.getlength(text) / 2 - 28, h / 2 - 3))
    return img


def thank_you():
    img = banner("THANK YOU!", 560, 150, 76, [(0, "#fff0f6"), (0.5, "#ff8ac0"), (1, "#e0307a")],
                 "#4a0a2c", "#ff9ad0")
    for sx, sy, arm in [(40, 40, 14), (522, 36, 11), (506, 118, 9)]:
        star = sparkle_mask(560, 150, sx, sy, arm, 2)
        glow(img, star, 3, with_alpha("#ffffff", 200))
        paint(img, "#ffffff", star)
    return img


def label(text, w=200, h=56, size=34):
    """Small gold captions over figures ("SCORE", "BEST"). No halo: in so small an image it would
    be cut off at the edges and read as a dark box behind the word."""
    return banner(text, w, h, size, [(0, "#fffbe0"), (0.6, "#ffd75a"), (1, "#f0a020")], "#2a1052",
                  None, oblique=False, stroke=4)


def rate_prompt(w=560, h=130):
    """The rating dialog's prompt: a bold question over a lighter line."""
    img = new(w, h)
    for text, size, y, colour in (("Enjoying SHARDLINE?", 40, 42, "#ffffff"),
                                  ("Tap five stars to rate us!", 28, 96, "#d8d0ff")):
        f = font(size)
        paint(img, with_alpha("#1a0f3c", 170), shift(text_mask(w, h, text, f, (w / 2, y), 3), 0, 3))
        paint(img, "#1a0f3c", text_mask(w, h, text, f, (w / 2, y), 3))
        paint(img, colour, text_mask(w, h, text, f, (w / 2, y)))
    return img
