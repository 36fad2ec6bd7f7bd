"""Buttons, dialog panels, bars and small game-screen pieces."""
from PIL import ImageFilter

from artlib import (blur, ellipse, font, mask, union, glow, gradient, intersect, mix, new, paint, polygon,
                    rrect, rrect_outline, shift, subtract, text_mask, with_alpha)
from icons import icon, star_points

# Button faces: (top, bottom, lip) colours.
FACES = {
    "green": ("#7af0a4", "#17a653", "#0b6a33"),
    "blue": ("#7cc4ff", "#2a6ee8", "#173f9a"),
    "orange": ("#ffd070", "#f07a14", "#a4460a"),
    "red": ("#ff8a96", "#dd2a46", "#8e1226"),
    "violet": ("#c6a6ff", "#7448e0", "#432596"),
    "grey": ("#c4c8dc", "#7a809c", "#4a4e66"),
}
INK = "#1a0f3c"
SHADOW_PAD = 10
LIP = 7


def _button(w, h, shape, face):
    """A chunky candy button: drop shadow, darker lip below, gradient face, gloss, thin dark rim.
    shape(w, h, box) returns the mask of the face shape inside box."""
    top, bottom, lip = FACES[face]
    img = new(w, h)
    p = SHADOW_PAD
    face_box = (p / 2, 2, w - p / 2, h - p - LIP)
    lip_box = (p / 2, 2 + LIP, w - p / 2, h - p)
    whole = shape(w, h, (face_box[0], face_box[1], lip_box[2], lip_box[3]))
    paint(img, with_alpha("#05030f", 130), blur(shift(shape(w, h, lip_box), 0, 5), 4))
    paint(img, INK, shape(w, h, (lip_box[0] - 1.5, face_box[1] - 1.5, lip_box[2] + 1.5, lip_box[3] + 1.5)))
    paint(img, lip, shape(w, h, lip_box))
    f = shape(w, h, face_box)
    fh = face_box[3] - face_box[1]
    paint(img, gradient(w, h, [(2 / h, top), ((2 + fh) / h, bottom)]), f)
    inset = 4
    gloss_box = (face_box[0] + inset, face_box[1] + inset, face_box[2] - inset, face_box[1] + fh * 0.5)
    paint(img, with_alpha("#ffffff", 80), intersect(shape(w, h, gloss_box), f))
    paint(img, with_alpha("#ffffff", 120), subtract(f, shift(f, 0, 2)))
    return img, whole, face_box


def pill_shape(w, h, box):
    return rrect(w, h, box, (box[3] - box[1]) / 2)


def circle_shape(w, h, box):
    return ellipse(w, h, box)


def ink_icon(img, m, offset=3):
    """A white pictogram with a dark outline and a small drop, as on every button."""
    rim = m.filter(ImageFilter.MaxFilter(5))
    paint(img, with_alpha(INK, 150), shift(rim, 0, offset))
    paint(img, INK, rim)
    paint(img, "#ffffff", m)


def ink_text(img, text, size, centre, colour="#ffffff", stroke=4):
    w, h = img.size
    f = font(size)
    paint(img, with_alpha(INK, 160), shift(text_mask(w, h, text, f, centre, stroke), 0, 3))
    paint(img, INK, text_mask(w, h, text, f, centre, stroke))
    paint(img, colour, text_mask(w, h, text, f, centre))


def round_button(face, glyph, d=112):
    w, h = d + SHADOW_PAD, d + SHADOW_PAD + LIP
    img, _, box = _button(w, h, circle_shape, face)
    cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
    ink_icon(img, icon(glyph, w, h, cx, cy, d * 0.3))
    return img


def pill_button(face, text=None, glyph=None, w=320, h=112, size=40):
    W, H = w + SHADOW_PAD, h + SHADOW_PAD + LIP
    img, _, box = _button(W, H, pill_shape, face)
    cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
    if glyph and text:
        gap = 16
        u = (box[3] - box[1]) * 0.26
        tw = font(size).getlength(text)
        start = cx - (2 * u + gap + tw) / 2
        ink_icon(img, icon(glyph, W, H, start + u, cy, u))
        ink_text(img, text, size, (start + 2 * u + gap + tw / 2, cy - 1))
    elif glyph:
        ink_icon(img, icon(glyph, W, H, cx, cy, (box[3] - box[1]) * 0.3))
    elif text:
        ink_text(img, text, size, (cx, cy - 1))
    return img


def text_button(text, w=300, h=72):
    """A quiet secondary choice: light lilac words, underlined."""
    img = new(w, h)
    f = font(32)
    ink_text(img, text, 32, (w / 2, h / 2 - 4), "#d8d0ff", 3)
    tw = f.getlength(text)
    line = rrect(w, h, (w / 2 - tw / 2, h / 2 + 18, w / 2 + tw / 2, h / 2 + 21), 1.5)
    paint(img, INK, line.filter(ImageFilter.MaxFilter(3)))
    paint(img, "#d8d0ff", line)
    return img


def panel(w, h, header=110, radius=36):
    """A dialog card: shadow, violet header band, deep body, light rim and an inner bevel line."""
    img = new(w, h)
    p = 14
    box = (p, p / 2, w - p, h - p - 4)
    body = rrect(w, h, box, radius)
    paint(img, with_alpha("#000000", 150), blur(shift(body, 0, 8), 8))
    paint(img, INK, rrect(w, h, (box[0] - 3, box[1] - 3, box[2] + 3, box[3] + 3), radius + 3))
    paint(img, gradient(w, h, [(box[1] / h, "#2e2470"), (box[3] / h, "#17113f")]), body)
    if header:
        band = intersect(body, polygon(w, h, [(0, 0), (w, 0), (w, box[1] + header), (0, box[1] + header)]))
        paint(img, gradient(w, h, [(box[1] / h, "#8a62ff"), ((box[1] + header) / h, "#5230c8")]), band)
        paint(img, with_alpha("#ffffff", 60), intersect(band, ellipse(w, h, (box[0] - 40, box[1] - header * 0.6,
                                                                            box[2] + 40, box[1] + header * 0.5))))
        edge = (box[1] + header, box[1] + header + 4)
        paint(img, with_alpha("#0c0828", 180), intersect(body, polygon(w, h, [(0, edge[0]), (w, edge[0]),
                                                                             (w, edge[1]), (0, edge[1])])))
    paint(img, with_alpha("#c9b8ff", 150), rrect_outline(w, h, box, radius, 2))
    inner = (box[0] + 10, box[1] + (header + 14 if header else 10), box[2] - 10, box[3] - 10)
    paint(img, with_alpha("#000000", 50), rrect(w, h, inner, radius - 14))
    paint(img, with_alpha("#ffffff", 22), rrect_outline(w, h, inner, radius - 14, 1.5))
    return img


def flat_tile(colour, alpha, size=16):
    return new(size, size, with_alpha(colour, alpha))


def score_panel(w=300, h=96):
    """The dark glass plate behind the running score."""
    img = new(w, h)
    box = (4, 4, w - 4, h - 8)
    body = rrect(w, h, box, 28)
    paint(img, with_alpha("#000000", 110), blur(shift(body, 0, 4), 3))
    paint(img, gradient(w, h, [(0, with_alpha("#2b2274", 230)), (1, with_alpha("#140e3a", 235))]), body)
    paint(img, with_alpha("#ffffff", 26), intersect(body, ellipse(w, h, (-20, -h * 0.6, w + 20, h * 0.45))))
    paint(img, gradient(w, h, [(0, with_alpha("#ffe08a", 200)), (1, with_alpha("#b27a1c", 160))]),
          rrect_outline(w, h, box, 28, 2.5))
    return img


def crown(w=72, h=60):
    """The best-score crown: gold, three points tipped with pearls, a ruby on the band."""
    img = new(w, h)
    body = polygon(w, h, [(7, 16), (22, 32), (36, 9), (50, 32), (65, 16), (60, 46), (12, 46)])
    base = rrect(w, h, (10, 43, 62, 55), 3)
    pearls = [(7, 14, 5), (36, 8, 5.5), (65, 14, 5)]
    shape = union(body, base)
    for cx, cy, r in pearls:
        shape = union(shape, ellipse(w, h, (cx - r, cy - r, cx + r, cy + r)))
    rim = shape.filter(ImageFilter.MaxFilter(5))
    paint(img, with_alpha(INK, 150), shift(rim, 0, 2))
    paint(img, INK, rim)
    paint(img, gradient(w, h, [(0.1, "#fff3b0"), (0.75, "#f0a21a")]), body)
    paint(img, with_alpha("#ffffff", 90), intersect(body, polygon(w, h, [(0, 0), (w, 0), (w, 24), (0, 34)])))
    paint(img, gradient(w, h, [(0.72, "#ffe07a"), (0.95, "#c27812")]), base)
    for cx, cy, r in pearls:
        paint(img, gradient(w, h, [((cy - r) / h, "#fffbe6"), ((cy + r) / h, "#f0b030")]),
              ellipse(w, h, (cx - r, cy - r, cx + r, cy + r)))
    ruby = polygon(w, h, [(36, 42), (42, 49), (36, 56), (30, 49)])
    paint(img, INK, ruby.filter(ImageFilter.MaxFilter(3)))
    paint(img, "#e8213f", ruby)
    paint(img, with_alpha("#ffffff", 170), polygon(w, h, [(36, 43), (39, 47), (33, 47)]))
    for x in (20, 52):
        dot = ellipse(w, h, (x - 3, 46, x + 3, 52))
        paint(img, "#2470ff", dot)
    return img


def leaf(w=56, h=56):
    """The easy-phase marker: a small green leaf with a stem and veins, in a soft glow."""
    img = new(w, h)
    shape = intersect(ellipse(w, h, (12, 10, 72, 70)), ellipse(w, h, (-14, -16, 46, 44)))
    glow(img, shape, 5, with_alpha("#7dff9a", 230), 1.5)
    stem = mask(w, h, lambda d, s: d.line([(14 * s, 42 * s), (7 * s, 50 * s)], fill=255, width=int(3 * s)))
    paint(img, "#0b4a24", union(shape, stem).filter(ImageFilter.MaxFilter(3)))
    paint(img, "#2f9a3e", stem)
    paint(img, gradient(w, h, [(0.15, "#c8ff8a"), (0.85, "#1fae4a")]), shape)
    veins = mask(w, h, lambda d, s: [d.line([(a * s, b * s), (c * s, e * s)], fill=255, width=int(1.6 * s))
                                     for a, b, c, e in ((15, 41, 44, 12), (24, 32, 22, 22), (24, 32, 34, 34),
                                                        (32, 24, 31, 15), (32, 24, 41, 25))])
    paint(img, with_alpha("#0e6a2c", 190), intersect(veins, shape))
    paint(img, with_alpha("#ffffff", 80), intersect(shape, polygon(w, h, [(0, 0), (40, 0), (0, 40)])))
    return img


def bar_frame(w=540, h=48):
    img = new(w, h)
    box = (2, 2, w - 2, h - 6)
    body = rrect(w, h, box, (box[3] - box[1]) / 2)
    paint(img, with_alpha("#000000", 120), blur(shift(body, 0, 3), 2))
    paint(img, INK, body)
    paint(img, with_alpha("#0a0724", 255), rrect(w, h, (6, 6, w - 6, h - 10), (h - 16) / 2))
    paint(img, with_alpha("#c9b8ff", 120), rrect_outline(w, h, box, (box[3] - box[1]) / 2, 2))
    return img


def bar_fill(w=528, h=30):
    """The loading bar's fill: drawn full width, revealed by scaling or clipping from the left."""
    img = new(w, h)
    body = rrect(w, h, (0, 0, w, h), h / 2)
    paint(img, gradient(w, h, [(0, "#fff3a0"), (0.5, "#ffc233"), (1, "#ff8a1a")]), body)
    paint(img, with_alpha("#ffffff", 110), intersect(body, rrect(w, h, (6, 3, w - 6, h * 0.45), h * 0.2)))
    return img


def medal(rank, w=104, h=64):
    """Rank-band plaques for the leaderboard, gold (1), silver (2), bronze (3) and plain violet (4): a
    metal rim round a dark inset where the rank digits are drawn."""
    tones = {1: ("#fff1a0", "#f0a81a", "#8a5208"), 2: ("#ffffff", "#b8c0d8", "#5a627c"),
             3: ("#ffd2a0", "#d0803a", "#6e3a12"), 4: ("#9a86ff", "#4a36b8", "#241a66")}
    light, mid, dark = tones[rank]
    img = new(w, h)

    def plaque(inset):
        top, bottom, mid_y = 8 + inset, h - 8 - inset, h / 2 + 1
        return polygon(w, h, [(6 + inset * 1.4, mid_y), (22 + inset, top), (w - 22 - inset, top),
                              (w - 6 - inset * 1.4, mid_y), (w - 22 - inset, bottom), (22 + inset, bottom)])
    outer = blur(plaque(0), 0.8).point(lambda v: 255 if v > 100 else v * 2)
    paint(img, with_alpha("#000000", 110), blur(shift(outer, 0, 3), 2))
    paint(img, INK, outer.filter(ImageFilter.MaxFilter(5)))
    paint(img, gradient(w, h, [(0.1, light), (0.55, mid), (0.95, dark)]), outer)
    inner = plaque(6)
    paint(img, gradient(w, h, [(0.2, mix(dark, "#000000", 0.35)), (0.9, mix(dark, "#000000", 0.1))]), inner)
    paint(img, with_alpha("#ffffff", 60), subtract(inner, shift(inner, 0, -1)))
    paint(img, with_alpha("#ffffff", 90), intersect(outer, polygon(w, h, [(0, 0), (w, 0), (w, 14), (0, 14)])))
    if rank == 1:
        star = polygon(w, h, star_points(w / 2, 8, 8, 3.5))
        paint(img, INK, star.filter(ImageFilter.MaxFilter(3)))
        paint(img, "#fff3b0", star)
    return img


def verified_mark(d=36):
    """The small seal beside a ranking score that the server proved by replaying its game: a green
    disc with a white tick, a dark rim like every widget, readable on the row's violet."""
    img = new(d, d)
    disc = ellipse(d, d, (2, 2, d - 2, d - 3))
    paint(img, with_alpha("#05030f", 120), blur(shift(disc, 0, 2), 1.5))
    paint(img, INK, disc.filter(ImageFilter.MaxFilter(3)))
    paint(img, gradient(d, d, [(0.1, "#8af5b0"), (0.9, "#129a4a")]), disc)
    paint(img, with_alpha("#ffffff", 90), intersect(disc, ellipse(d, d, (7, 4, d - 7, d * 0.45))))
    paint(img, "#ffffff", icon("check", d, d, d / 2, d / 2, d * 0.3))
    return img


def list_row(highlight=False, w=620, h=80):
    img = new(w, h)
    box = (2, 2, w - 2, h - 4)
    body = rrect(w, h, box, 18)
    if highlight:
        paint(img, gradient(w, h, [(0, with_alpha("#ffd45a", 235)), (1, with_alpha("#f09a1a", 235))]), body)
        paint(img, with_alpha("#fff6c8", 255), rrect_outline(w, h, box, 18, 2.5))
    else:
        paint(img, gradient(w, h, [(0, with_alpha("#3a2f8a", 200)), (1, with_alpha("#261d66", 200))]), body)
        paint(img, with_alpha("#a99aff", 90), rrect_outline(w, h, box, 18, 1.5))
    paint(img, with_alpha("#ffffff", 30), intersect(body, rrect(w, h, (box[0], box[1], box[2], h * 0.45), 18)))
    return img


def text_field(w=480, h=88):
    img = new(w, h)
    box = (3, 3, w - 3, h - 5)
    body = rrect(w, h, box, 18)
    paint(img, INK, rrect(w, h, (1, 1, w - 1, h - 3), 20))
    paint(img, "#f4f1ff", body)
    paint(img, with_alpha("#6a5aa8", 90), intersect(blur(subtract(body, shift(body, 0, 5)), 3), body))
    return img


def star_rating(on, s=104):
    img = new(s, s)
    shape = polygon(s, s, star_points(s / 2, s / 2 + 4, s * 0.46, s * 0.21))
    rim = shape.filter(ImageFilter.MaxFilter(7))
    if on:
        glow(img, rim, 5, with_alpha("#ffd24a", 200))
    paint(img, with_alpha(INK, 150), shift(rim, 0, 3))
    paint(img, INK, rim)
    if on:
        paint(img, gradient(s, s, [(0.1, "#fff6b0"), (0.85, "#f59a12")]), shape)
        paint(img, with_alpha("#ffffff", 110), intersect(shape, polygon(s, s, [(0, 0), (s, 0), (s, s * 0.42),
                                                                            (0, s * 0.6)])))
    else:
        paint(img, gradient(s, s, [(0.1, "#4e4490"), (0.85, "#2a2266")]), shape)
    return img
