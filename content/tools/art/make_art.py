#!/usr/bin/python3
"""Draws every game image into content/res/ and a contact sheet of all of them.

Usage: /usr/bin/python3 content/tools/art/make_art.py [--only SUBSTRING] [--sheet-only]
Run from anywhere; paths are relative to the content folder two levels up.
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib  # noqa: E402
import catalogue  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", ".."))
SHEET = os.path.join(HERE, "contact_sheet.png")


def draw_all(only):
    for path, size, maker in catalogue.images():
        if only and only not in path:
            continue
        img = maker()
        if img.size != tuple(size):
            sys.exit(f"{path}: drawn {img.size}, declared {size}")
        out = os.path.join(CONTENT, path)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        img.save(out, optimize=True)
        print(f"{path} {size[0]}x{size[1]}")


def checker(w, h, cell=12):
    img = Image.new("RGBA", (w, h), (34, 26, 74, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, cell):
        for x in range((y // cell % 2) * cell, w, cell * 2):
            d.rectangle((x, y, x + cell - 1, y + cell - 1), fill=(44, 34, 92, 255))
    return img


def _preview(img):
    if img.width >= 720:
        return img.resize((img.width // 4, img.height // 4), Image.LANCZOS), "1/4"
    if img.width > 600 or img.height > 300:
        return img.resize((img.width // 2, img.height // 2), Image.LANCZOS), "1/2"
    return img, ""


def contact_sheet():
    """Every image on a checker, grouped by folder and labelled; large ones reduced (noted)."""
    width, pad, label, header = 1920, 16, 18, 30
    groups = {}
    for path, _, _ in catalogue.images():
        folder, name = os.path.split(path[len(catalogue.RES):])
        img, note = _preview(Image.open(os.path.join(CONTENT, path)).convert("RGBA"))
        groups.setdefault(folder, []).append((name + (f" ({note})" if note else ""), img))
    f = artlib.font(12, bold=False)
    layout, y = [], pad
    for folder, tiles in groups.items():
        layout.append(("header", folder, 0, y))
        y += header
        x, tallest = pad, 0
        for name, img in tiles:
            cell = max(img.width, int(f.getlength(name)) + 6)
            if x + cell > width - pad:
                y += tallest + label + pad
                x, tallest = pad, 0
            layout.append(("tile", name, img, (x, y)))
            x += cell + pad
            tallest = max(tallest, img.height)
        y += tallest + label + pad
    sheet = checker(width, y)
    d = ImageDraw.Draw(sheet)
    heading = artlib.font(20)
    for kind, name, img, at in layout:
        if kind == "header":
            d.text((pad, at + 4), "res/" + name, font=heading, fill=(255, 215, 90, 255))
            d.line((pad, at + header - 4, width - pad, at + header - 4), fill=(120, 100, 200, 255))
            continue
        x, ty = at
        sheet.alpha_composite(img, (x, ty))
        d.text((x, ty + img.height + 3), name, font=f, fill=(210, 200, 255, 255))
    sheet.convert("RGB").save(SHEET, optimize=True)
    print(f"contact sheet {SHEET} {width}x{y}")


def main():
    args = sys.argv[1:]
    only = args[args.index("--only") + 1] if "--only" in args else None
    if "--sheet-only" not in args:
        draw_all(only)
    contact_sheet()


if __name__ == "__main__":
    main()
