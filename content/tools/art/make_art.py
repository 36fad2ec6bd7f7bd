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


def contact_sheet():
    """Every image at 1:1 (backgrounds at a quarter) on a checker, labelled, in catalogue order."""
    width, pad, label = 1920, 14, 18
    tiles = []
    for path, _, _ in catalogue.images():
        img = Image.open(os.path.join(CONTENT, path)).convert("RGBA")
        if img.width >= 720:
            img = img.resize((img.width // 4, img.height // 4), Image.LANCZOS)
        tiles.append((path[len(catalogue.RES):], img))
    rows, row, x = [], [], pad
    for name, img in tiles:
        if x + img.width + pad > width and row:
            rows.append(row)
            row, x = [], pad
        row.append((name, img, x))
        x += max(img.width, 120) + pad
    rows.append(row)
    height = pad + sum(max(img.height for _, img, _ in r) + label + pad for r in rows)
    sheet = checker(width, height)
    d = ImageDraw.Draw(sheet)
    f = artlib.font(12, bold=False)
    y = pad
    for r in rows:
        tallest = max(img.height for _, img, _ in r)
        for name, img, x in r:
            sheet.alpha_composite(img, (x, y))
            d.text((x, y + tallest + 3), name, font=f, fill=(210, 200, 255, 255))
        y += tallest + label + pad
    sheet.convert("RGB").save(SHEET, optimize=True)
    print(f"contact sheet {SHEET} {width}x{height}")


def main():
    args = sys.argv[1:]
    only = args[args.index("--only") + 1] if "--only" in args else None
    if "--sheet-only" not in args:
        draw_all(only)
    contact_sheet()


if __name__ == "__main__":
    main()
