"""Drawing primitives shared by the art generators.

Shapes are drawn as 8-bit masks at SS times the final size and box-filtered down, so every edge is
anti-aliased; colour comes from flat fills or gradient images painted through those masks.
"""
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4
FONT_DIR = "/usr/share/fonts/truetype/dejavu/"


def rgba(hex_or_tuple, alpha=255):
    """'#rrggbb' or an (r, g, b[, a]) tuple as an RGBA tuple."""
    if isinstance(hex_or_tuple, str):
        h = hex_or_tuple.lstrip("#")
        return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), alpha)
    if len(hex_or_tuple) == 3:
        return tuple(hex_or_tuple) + (alpha,)
    return tuple(hex_or_tuple)


def mix(a, b, t):
    """Linear blend of two colours, t = 0 gives a."""
    a, b = rgba(a), rgba(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def with_alpha(color, alpha):
    return rgba(color)[:3] + (int(alpha),)


def font(size, bold=True, condensed=False, oblique=False):
    name = "DejaVuSans"
    if condensed:
        name += "Condensed"
    if bold or oblique:
        name += "-" + ("Bold" if bold else "") + ("Oblique" if oblique else "")
    return ImageFont.truetype(FONT_DIR + name + ".ttf", size)


def mask(w, h, draw_fn):
    """An L mask of w x h: draw_fn(draw, s) draws in final-pixel units scaled by s."""
    big = Image.new("L", (w * SS, h * SS), 0)
    draw_fn(ImageDraw.Draw(big), SS)
    return big.resize((w, h), Image.BOX)


def _scaled(box, s):
    return [c * s for c in box]


def rrect(w, h, box, r):
    return mask(w, h, lambda d, s: d.rounded_rectangle(_scaled(box, s), radius=r * s, fill=255))


def ellipse(w, h, box):
    return mask(w, h, lambda d, s: d.ellipse(_scaled(box, s), fill=255))


def polygon(w, h, points):
    return mask(w, h, lambda d, s: d.polygon([(x * s, y * s) for x, y in points], fill=255))


def ring(w, h, box, width):
    return mask(w, h, lambda d, s: d.ellipse(_scaled(box, s), outline=255, width=int(width * s)))


def rrect_outline(w, h, box, r, width):
    return mask(w, h, lambda d, s: d.rounded_rectangle(_scaled(box, s), radius=r * s,
                                                       outline=255, width=int(width * s)))


def intersect(a, b):
    return ImageChops.multiply(a, b)


def union(a, b):
    return ImageChops.lighter(a, b)


def subtract(a, b):
    return ImageChops.subtract(a, b)


def scale_mask(m, factor):
    return m.point(lambda v: min(255, int(v * factor)))


def shift(m, dx, dy):
    """The mask moved by whole pixels, edges filled with 0."""
    out = Image.new(m.mode, m.size, 0)
    out.paste(m, (int(dx), int(dy)))
    return out


def blur(m, radius):
    return m.filter(ImageFilter.GaussianBlur(radius))


def gradient(w, h, stops, vertical=True):
    """An RGBA image graded along y (top to bottom) or x through [(t, colour), ...]."""
    n = h if vertical else w
    stops = [(t, rgba(c)) for t, c in stops]
    line = Image.new("RGBA", (1, n) if vertical else (n, 1))
    px = line.load()
    for i in range(n):
        t = i / max(1, n - 1)
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                c = mix(c0, c1, (t - t0) / max(1e-6, t1 - t0))
                break
        else:
            c = stops[0][1] if t < stops[0][0] else stops[-1][1]
        px[(0, i) if vertical else (i, 0)] = c
    return line.resize((w, h), Image.NEAREST)


def radial(w, h, centre, radius, inner, outer):
    """An RGBA image blending inner (at centre) to outer (at radius and beyond)."""
    base = Image.radial_gradient("L").resize((int(radius * 2), int(radius * 2)), Image.BILINEAR)
    # radial_gradient reaches 255 at half its width from the centre; rescale to 0..1 over radius.
    base = base.point(lambda v: min(255, v * 2))
    t = Image.new("L", (w, h), 255)
    t.paste(base, (int(centre[0] - radius), int(centre[1] - radius)))
    a, b = Image.new("RGBA", (w, h), rgba(inner)), Image.new("RGBA", (w, h), rgba(outer))
    return Image.composite(b, a, t)


def paint(img, fill, m, opacity=1.0):
    """Composites fill (colour or RGBA image) onto img through mask m, in place."""
    w, h = img.size
    layer = fill.copy() if isinstance(fill, Image.Image) else Image.new("RGBA", (w, h), rgba(fill))
    alpha = ImageChops.multiply(layer.getchannel("A"), m)
    if opacity < 1.0:
        alpha = alpha.point(lambda v: int(v * opacity))
    layer.putalpha(alpha)
    img.alpha_composite(layer)
    return img


def glow(img, m, radius, color, strength=1.0):
    """A soft halo of m painted onto img (under whatever is painted next)."""
    halo = blur(m, radius)
    if strength != 1.0:
        halo = scale_mask(halo, strength)
    return paint(img, color, halo)


def text_mask(w, h, text, fnt, centre, stroke=0, anchor="mm"):
    """The glyph mask of text centred (by default) on centre, grown by stroke pixels."""
    big = Image.new("L", (w * SS, h * SS), 0)
    f = ImageFont.truetype(fnt.path, fnt.size * SS)
    ImageDraw.Draw(big).text((centre[0] * SS, centre[1] * SS), text, font=f, fill=255,
                             anchor=anchor, stroke_width=int(stroke * SS), stroke_fill=255)
    return big.resize((w, h), Image.BOX)


def new(w, h, color=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), rgba(color))
