#!/usr/bin/env python3
"""Writes content/res/data/ModesRowCol.json, the piece catalogue, from the table below.

Each shape lists its cells as (row, column) offsets from the piece's cell (0, 0); rows go down.
Cell order is the order of the piece's jewels, its landing preview and its line tests.
"""
import json
import pathlib

SHAPES = [
    ("single", [(0, 0)]),
    ("bar 2 across", [(0, 0), (0, 1)]),
    ("bar 2 down", [(0, 0), (1, 0)]),
    ("bar 3 across", [(0, 0), (0, 1), (0, 2)]),
    ("bar 3 down", [(0, 0), (1, 0), (2, 0)]),
    ("corner 3, open up-right", [(0, 0), (1, 0), (1, 1)]),
    ("corner 3, open down-right", [(0, 0), (0, 1), (1, 0)]),
    ("corner 3, open down-left", [(0, 0), (0, 1), (1, 1)]),
    ("corner 3, open up-left", [(0, 0), (1, -1), (1, 0)]),
    ("L", [(0, 0), (1, 0), (2, 0), (2, 1)]),
    ("J", [(0, 0), (1, 0), (2, 0), (2, -1)]),
    ("L lying, foot down-left", [(0, 0), (0, 1), (0, 2), (1, 0)]),
    ("L hanging, hook right", [(0, 0), (0, 1), (1, 1), (2, 1)]),
    ("L lying, foot down-right", [(0, 0), (0, 1), (0, 2), (1, 2)]),
    ("J hanging, hook left", [(0, 0), (0, 1), (1, 0), (2, 0)]),
    ("L flat, heel up-left", [(0, 0), (1, 0), (1, 1), (1, 2)]),
    ("J flat, heel up-right", [(0, 0), (1, -2), (1, -1), (1, 0)]),
    ("square 2", [(0, 0), (0, 1), (1, 0), (1, 1)]),
    ("bar 4 across", [(0, 0), (0, 1), (0, 2), (0, 3)]),
    ("bar 4 down", [(0, 0), (1, 0), (2, 0), (3, 0)]),
    ("bar 5 across", [(0, 0), (0, 1), (0, 2), (0, 3), (0, 4)]),
    ("bar 5 down", [(0, 0), (1, 0), (2, 0), (3, 0), (4, 0)]),
    ("T pointing down", [(0, 0), (0, 1), (0, 2), (1, 1)]),
    ("T pointing up", [(0, 0), (1, -1), (1, 0), (1, 1)]),
    ("S", [(0, 0), (0, 1), (1, -1), (1, 0)]),
    ("big corner, open down-right", [(0, 0), (0, 1), (0, 2), (1, 0), (2, 0)]),
    ("square 3", [(r, c) for r in range(3) for c in range(3)]),
    ("Z", [(0, 0), (0, 1), (1, 1), (1, 2)]),
    ("T pointing right", [(0, 0), (1, 0), (2, 0), (1, 1)]),
    ("T pointing left", [(0, 0), (1, -1), (1, 0), (2, 0)]),
    ("big corner, open up-right", [(0, 0), (1, 0), (2, 0), (2, 1), (2, 2)]),
    ("S standing", [(0, 0), (1, 0), (1, 1), (2, 1)]),
    ("Z standing", [(0, 0), (1, -1), (1, 0), (2, -1)]),
    ("block 2 x 3", [(0, 0), (0, 1), (0, 2), (1, 0), (1, 1), (1, 2)]),
]


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "res" / "data" / "ModesRowCol.json"
    lines = ['  "piece id, cell count, then row and column of each cell"']
    for piece_id, (_, cells) in enumerate(SHAPES):
        values = [piece_id, len(cells)] + [v for cell in cells for v in cell]
        lines.append("  " + json.dumps(values, separators=(",", ":")))
    out.write_text("[\n" + ",\n".join(lines) + "\n]\n")
    json.loads(out.read_text())


if __name__ == "__main__":
    main()
