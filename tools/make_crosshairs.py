#!/usr/bin/env python3
"""Draws the crosshair pictures under content/textures/GUI/.

White on transparent with a thin dark rim, so a tint colours them and they read on sky and
on snow alike. Deterministic; needs only the standard library.

    python3 tools/make_crosshairs.py [content-folder]
"""

import math
import os
import struct
import sys
import zlib

SIZE = 32
SAMPLES = 4  # per axis, for smooth edges
CENTRE = SIZE / 2


def cross(x, y):
    """A plus with an open centre."""
    dx, dy = abs(x - CENTRE), abs(y - CENTRE)
    arm = (dx < 1.5 and 4 < dy < 13) or (dy < 1.5 and 4 < dx < 13)
    return arm or math.hypot(dx, dy) < 1.5


def ring(x, y):
    """A circle with a dot, for bows."""
    r = math.hypot(x - CENTRE, y - CENTRE)
    return abs(r - 10) < 1.3 or r < 1.6


def line(x, y):
    """One short bar, for the lines of a spreading crosshair."""
    return abs(x - CENTRE) < 2 and abs(y - CENTRE) < 9


def coverage(shape, px, py, grow=0.0):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if grow == 0.0:
                hits += shape(x, y)
            else:
                hits += any(shape(x + ox, y + oy) for ox, oy in ((grow, 0), (-grow, 0), (0, grow), (0, -grow)))
    return hits / (SAMPLES * SAMPLES)


def draw(shape):
    raw = bytearray()
    for py in range(SIZE):
        raw.append(0)  # no filter
        for px in range(SIZE):
            fill = coverage(shape, px, py)
            rim = coverage(shape, px, py, 1.0)
            alpha = max(fill, rim * 0.6)
            grey = 255 if alpha == 0 else int(round(255 * fill / alpha * 1.0 + 40 * (1 - fill / alpha)))
            raw += bytes((min(grey, 255), min(grey, 255), min(grey, 255), int(round(alpha * 255))))
    return bytes(raw)


def png(raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    folder = os.path.join(content, "textures", "GUI")
    os.makedirs(folder, exist_ok=True)
    for name, shape in (("Crosshair", cross), ("Crosshair Ring", ring), ("Crosshair Line", line)):
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(png(draw(shape)))


if __name__ == "__main__":
    main()
