"""Pictograms as masks: icon(name, w, h, cx, cy, u) draws one centred on (cx, cy), about 2u across."""
import math

from artlib import ellipse, mask, polygon, rrect, subtract, union


def _bar(d, s, x0, y0, x1, y1, width):
    d.line([(x0 * s, y0 * s), (x1 * s, y1 * s)], fill=255, width=int(width * s))
    r = width / 2
    for x, y in ((x0, y0), (x1, y1)):
        d.ellipse([(x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s], fill=255)


def star_points(cx, cy, outer, inner, points=5, turn=-90):
    out = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / points)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def close(w, h, cx, cy, u):
    k = u * 0.62
    return mask(w, h, lambda d, s: (_bar(d, s, cx - k, cy - k, cx + k, cy + k, u * 0.36),
                                    _bar(d, s, cx - k, cy + k, cx + k, cy - k, u * 0.36)))


def pause(w, h, cx, cy, u):
    a = rrect(w, h, (cx - u * 0.62, cy - u * 0.7, cx - u * 0.18, cy + u * 0.7), u * 0.14)
    b = rrect(w, h, (cx + u * 0.18, cy - u * 0.7, cx + u * 0.62, cy + u * 0.7), u * 0.14)
    return union(a, b)


def play(w, h, cx, cy, u):
    return mask(w, h, lambda d, s: d.polygon(
        [((cx - u * 0.5) * s, (cy - u * 0.72) * s), ((cx + u * 0.78) * s, cy * s),
         ((cx - u * 0.5) * s, (cy + u * 0.72) * s)], fill=255))


def check(w, h, cx, cy, u):
    return mask(w, h, lambda d, s: (_bar(d, s, cx - u * 0.62, cy, cx - u * 0.18, cy + u * 0.46, u * 0.3),
                                    _bar(d, s, cx - u * 0.18, cy + u * 0.46, cx + u * 0.66, cy - u * 0.5,
                                         u * 0.3)))


def home(w, h, cx, cy, u):
    roof = polygon(w, h, [(cx, cy - u * 0.82), (cx + u * 0.86, cy - u * 0.02), (cx - u * 0.86, cy - u * 0.02)])
    body = rrect(w, h, (cx - u * 0.58, cy - u * 0.2, cx + u * 0.58, cy + u * 0.74), u * 0.1)
    door = rrect(w, h, (cx - u * 0.17, cy + u * 0.2, cx + u * 0.17, cy + u * 0.8), u * 0.06)
    return subtract(union(roof, body), door)


def restart(w, h, cx, cy, u):
    """A clockwise arrow round a circle, open at the top right."""
    r, start, end = u * 0.66, 25, 285
    arc = mask(w, h, lambda d, s: d.arc([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s],
                                        start=start, end=end, fill=255, width=int(u * 0.24 * s)))
    a = math.radians(end)
    ex, ey = cx + (r - u * 0.12) * math.cos(a), cy + (r - u * 0.12) * math.sin(a)
    tx, ty = -math.sin(a), math.cos(a)
    nx, ny = math.cos(a), math.sin(a)
    half, length = u * 0.38, u * 0.5
    head = polygon(w, h, [(ex + nx * half, ey + ny * half), (ex - nx * half, ey - ny * half),
                          (ex + tx * length, ey + ty * length)])
    return union(arc, head)


def speaker(w, h, cx, cy, u):
    box = rrect(w, h, (cx - u * 0.78, cy - u * 0.26, cx - u * 0.4, cy + u * 0.26), u * 0.06)
    cone = polygon(w, h, [(cx - u * 0.5, cy - u * 0.26), (cx - u * 0.02, cy - u * 0.7),
                          (cx - u * 0.02, cy + u * 0.7), (cx - u * 0.5, cy + u * 0.26)])
    return union(box, cone)


def sound_on(w, h, cx, cy, u):
    m = speaker(w, h, cx, cy, u)
    for r in (u * 0.42, u * 0.76):
        arc = mask(w, h, lambda d, s, r=r: d.arc([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s],
                                                 start=-48, end=48, fill=255, width=int(u * 0.16 * s)))
        m = union(m, arc)
    return m


def sound_off(w, h, cx, cy, u):
    k = u * 0.26
    x = cx + u * 0.46
    cross = mask(w, h, lambda d, s: (_bar(d, s, x - k, cy - k, x + k, cy + k, u * 0.18),
                                     _bar(d, s, x - k, cy + k, x + k, cy - k, u * 0.18)))
    return union(speaker(w, h, cx, cy, u), cross)


def film(w, h, cx, cy, u):
    body = rrect(w, h, (cx - u * 0.9, cy - u * 0.62, cx + u * 0.9, cy + u * 0.62), u * 0.16)
    holes = None
    for i in range(5):
        x = cx - u * 0.68 + i * u * 0.34
        for y in (cy - u * 0.5, cy + u * 0.36):
            hole = rrect(w, h, (x - u * 0.08, y, x + u * 0.08, y + u * 0.14), u * 0.03)
            holes = hole if holes is None else union(holes, hole)
    tri = play(w, h, cx + u * 0.02, cy, u * 0.42)
    return subtract(subtract(body, holes), tri)


def next_game(w, h, cx, cy, u):
    a = play(w, h, cx - u * 0.32, cy, u * 0.82)
    b = play(w, h, cx + u * 0.34, cy, u * 0.82)
    return union(a, b)


def podium(w, h, cx, cy, u):
    bars = [(-0.86, -0.3, 0.1), (-0.28, 0.28, -0.3), (0.3, 0.86, 0.3)]
    m = None
    for x0, x1, top in bars:
        bar = rrect(w, h, (cx + x0 * u, cy + top * u, cx + x1 * u, cy + u * 0.8), u * 0.06)
        m = bar if m is None else union(m, bar)
    star = polygon(w, h, star_points(cx, cy - u * 0.64, u * 0.3, u * 0.13))
    return union(m, star)


def star(w, h, cx, cy, u):
    return polygon(w, h, star_points(cx, cy + u * 0.06, u * 0.92, u * 0.4))


def share(w, h, cx, cy, u):
    nodes = [(cx + u * 0.5, cy - u * 0.5), (cx - u * 0.52, cy), (cx + u * 0.5, cy + u * 0.5)]
    lines = mask(w, h, lambda d, s: (_bar(d, s, *nodes[0], *nodes[1], u * 0.16),
                                     _bar(d, s, *nodes[1], *nodes[2], u * 0.16)))
    for x, y in nodes:
        lines = union(lines, ellipse(w, h, (x - u * 0.26, y - u * 0.26, x + u * 0.26, y + u * 0.26)))
    return lines


def pencil(w, h, cx, cy, u):
    a = math.radians(45)
    ax, ay = math.cos(a), -math.sin(a)
    px, py = -ay, ax
    half, width = u * 0.8, u * 0.22

    def pt(t, n):
        return (cx + ax * t + px * n, cy + ay * t + py * n)
    body = polygon(w, h, [pt(-half * 0.5, -width), pt(half, -width), pt(half, width), pt(-half * 0.5, width)])
    tip = polygon(w, h, [pt(-half * 0.56, -width), pt(-half * 0.56, width), pt(-half, 0)])
    band = polygon(w, h, [pt(half * 0.5, -width - 1), pt(half * 0.62, -width - 1),
                          pt(half * 0.62, width + 1), pt(half * 0.5, width + 1)])
    return subtract(union(body, tip), band)


def _shape(kind, w, h, cx, cy, r):
    """One of the six colour symbols, about 2r across, centred on (cx, cy)."""
    if kind == "circle":
        return ellipse(w, h, (cx - r, cy - r, cx + r, cy + r))
    if kind == "triangle":
        return polygon(w, h, [(cx, cy - r * 1.08), (cx + r * 1.06, cy + r * 0.8), (cx - r * 1.06, cy + r * 0.8)])
    if kind == "square":
        return rrect(w, h, (cx - r * 0.84, cy - r * 0.84, cx + r * 0.84, cy + r * 0.84), r * 0.16)
    if kind == "diamond":
        return polygon(w, h, [(cx, cy - r * 1.12), (cx + r * 0.9, cy), (cx, cy + r * 1.12), (cx - r * 0.9, cy)])
    if kind == "star":
        return polygon(w, h, star_points(cx, cy + r * 0.08, r * 1.12, r * 0.5))
    # plus
    arm = r * 0.36
    return union(rrect(w, h, (cx - r, cy - arm, cx + r, cy + arm), arm * 0.4),
                 rrect(w, h, (cx - arm, cy - r, cx + arm, cy + r), arm * 0.4))


# Colour ids 1 ... 6 in order: each jewel colour's own symbol.
SYMBOLS = ["circle", "triangle", "square", "diamond", "star", "plus"]


def symbol(kind, w, h, cx, cy, u):
    return _shape(kind, w, h, cx, cy, u * 0.9)


def symbols(w, h, cx, cy, u):
    """Three of the colour symbols in a cluster: the colour-symbol setting."""
    s = u * 0.42
    return union(union(_shape("circle", w, h, cx - u * 0.48, cy - u * 0.42, s),
                       _shape("triangle", w, h, cx + u * 0.5, cy - u * 0.4, s)),
                 _shape("square", w, h, cx, cy + u * 0.5, s))


def calm(w, h, cx, cy, u):
    """Three gentle waves: the reduced-motion setting."""
    def wave(y):
        points = [(cx + u * (-0.9 + 0.15 * i), y + u * 0.14 * math.sin(i * math.pi / 3)) for i in range(13)]
        return mask(w, h, lambda d, s: d.line([(x * s, yy * s) for x, yy in points], fill=255,
                                             width=int(u * 0.2 * s), joint="curve"))
    return union(union(wave(cy - u * 0.55), wave(cy)), wave(cy + u * 0.55))


ICONS = {
    "close": close, "pause": pause, "play": play, "check": check, "home": home, "restart": restart,
    "sound_on": sound_on, "sound_off": sound_off, "film": film, "next": next_game, "podium": podium,
    "star": star, "share": share, "pencil": pencil, "symbols": symbols, "calm": calm,
}


def icon(name, w, h, cx, cy, u):
    return ICONS[name](w, h, cx, cy, u)
