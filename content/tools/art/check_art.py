#!/usr/bin/python3
"""Checks that every image the art scripts declare is committed, decodes, has its declared size and
is not blank. Usage: check_art.py CONTENT_DIR. Exit status 1 lists every fault found."""
import os
import sys

from PIL import Image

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


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_art.py CONTENT_DIR")
    content = sys.argv[1]
    table = catalogue.images()
    paths = [path for path, _, _ in table]
    bad = [f"{p}: declared twice" for p in sorted(set(paths)) if paths.count(p) > 1]
    for path, size, _ in table:
        bad += [f"{path}: {fault}" for fault in faults_of(content, path, size)]
    for line in bad:
        print(line)
    print(f"{len(table)} images checked, {len(bad)} faults")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
