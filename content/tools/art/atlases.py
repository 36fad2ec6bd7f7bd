"""Digit strips for number labels: equal cells in one row, cell i showing startChar + i."""
from artlib import font, gradient, new, paint, shift, text_mask, with_alpha

# Cell order from '.': '.', '/', '0' ... '9'. Each atlas may draw other signs in the first two cells.
FROM_DOT = "./0123456789"
DIGITS = "0123456789"

WHITE_GOLD = [(0, "#ffffff"), (0.55, "#fff1c2"), (1, "#ffc23a")]
WHITE = [(0, "#ffffff"), (1, "#e4dcff")]
GOLD = [(0, "#fffbd6"), (0.5, "#ffd84a"), (1, "#ff9a1a")]

# name: (glyph w, glyph h, font size, stroke, fill stops, outline, start char, glyphs drawn per cell)
ATLASES = {
    "num_big": (44, 56, 56, 4, WHITE_GOLD, "#2a1052", ".", FROM_DOT),
    "num_small": (26, 34, 32, 3, WHITE, "#1e1248", ".", FROM_DOT),
    "num_popup": (34, 46, 42, 4, GOLD, "#4a1c08", ".", "+/0123456789"),
    "num_rank": (22, 30, 28, 2.5, WHITE, "#1e1248", ".", "\u2013+0123456789"),
    "num_countdown": (96, 128, 128, 7, WHITE_GOLD, "#2a1052", "0", DIGITS),
}


def atlas(name):
    gw, gh, size, stroke, stops, outline, _, glyphs = ATLASES[name]
    w = gw * len(glyphs)
    img = new(w, gh)
    f = font(size)
    sign_font = font(round(size * 0.7))
    # One baseline for every cell so digits line up; signs sit on the digits' optical middle.
    digit_top, digit_bottom = f.getbbox("0", anchor="ls")[1], 0
    shadow = max(2, round(stroke * 0.7))
    baseline = (gh - shadow + (digit_bottom - digit_top)) / 2
    fill = gradient(w, gh, [((baseline + digit_top) / gh + t * (-digit_top) / gh, c) for t, c in stops])
    for i, ch in enumerate(glyphs):
        cx = gw * i + gw / 2
        anchor, y, gf = "ms", baseline, f
        if ch in "+\u2013":
            # The sign glyphs are wider than a digit; drawn smaller they keep to the cell.
            anchor, y, gf = "mm", baseline + digit_top / 2, sign_font
        body = text_mask(w, gh, ch, gf, (cx, y), 0, anchor)
        rim = text_mask(w, gh, ch, gf, (cx, y), stroke, anchor)
        box = rim.getbbox()
        assert box[0] >= gw * i and box[2] <= gw * (i + 1) + 1, (name, ch, box)
        paint(img, with_alpha(outline, 190), shift(rim, 0, shadow))
        paint(img, outline, rim)
        paint(img, fill, body)
    return img
