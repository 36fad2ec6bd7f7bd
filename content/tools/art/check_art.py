#!/usr/bin/python3
"""Checks that every image the art scripts declare is committed, decodes, has its declared size and
is not blank; with --redraw also that each still matches what the scripts draw now (so a script
change cannot land without its images). Usage: check_art.py CONTENT_DIR [--redraw].
Exit status 1 lists every fault found."""
import os
import sys

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402


def faults_of(content, path, size):
    full = os.path.join(content, path)
    if not os.path.isfile(full):
        return ["missing"]
    try:
        with Image.open(full) as img:
            img.load()
            if img.format != "PNG":
                return [f"not a PNG but {img.format}"]
            faults = []
            if img.size != tuple(size):
                faults.append(f"size {img.size[0]}x{img.size[1]}, declared {size[0]}x{size[1]}")
            rgba = img.convert("RGBA")
            if rgba.getchannel("A").getbbox() is None:
                faults.append("fully transparent")
            elif rgba.convert("L").getextrema()[0] == rgba.convert("L").getextrema()[1] and min(size) > 16:
                faults.append("one flat colour")
            return faults
    except OSError as error:
        return [f"does not decode: {error}"]


# Root-mean-square difference per channel (0 ... 255) that still counts as the same picture: room
# for a different resampling or glyph rasteriser build, far below any visible change of the art.
REDRAW_TOLERANCE = 2.0


def stale(content, path, maker):
    with Image.open(os.path.join(content, path)) as committed:
        mode = "RGB" if committed.mode == "RGB" else "RGBA"
        drawn = maker().convert(mode)
        if drawn.size != committed.size:
            return f"redrawn at {drawn.size}, committed at {committed.size}"
        rms = max(ImageStat.Stat(ImageChops.difference(drawn, committed.convert(mode))).rms)
    return f"differs from what the scripts draw now (rms {rms:.1f}); re-run make_art.py" if rms > REDRAW_TOLERANCE else None


def main():
    args = sys.argv[1:]
    redraw = "--redraw" in args
    args = [a for a in args if a != "--redraw"]
    if len(args) != 1:
        sys.exit("usage: check_art.py CONTENT_DIR [--redraw]")
    content = args[0]
    table = catalogue.images()
    paths = [path for path, _, _ in table]
    bad = [f"{p}: declared twice" for p in sorted(set(paths)) if paths.count(p) > 1]
    for path, size, maker in table:
        faults = faults_of(content, path, size)
        if redraw and not faults:
            faults = [f for f in [stale(content, path, maker)] if f]
        bad += [f"{path}: {fault}" for fault in faults]
    for line in bad:
        print(line)
    print(f"{len(table)} images checked, {len(bad)} faults")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
