#!/usr/bin/env python3
"""Draws the item icons named by content/assets/ItemDatabase.json.

Each icon is a 64x64 PNG: a shape and colour per category, a shade per item within its
category, and two letters from the item's name. The output is deterministic, so running
it again changes no file unless the database changed. Needs only the standard library.

    python3 tools/make_item_icons.py [content-folder]
"""

import colorsys
import json
import math
import os
import struct
import sys
import zlib

SIZE = 64
SAMPLES = 4  # per axis, for smooth edges

# 5x7 capitals, one string of five columns' bits per row.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "10001", "11001", "10101", "10011", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
}


def polygon(sides, radius, rotation=0.0):
    points = [(math.cos(rotation + 2 * math.pi * i / sides) * radius,
               math.sin(rotation + 2 * math.pi * i / sides) * radius) for i in range(sides)]

    def inside(x, y):
        for i in range(sides):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % sides]
            if (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1) < 0:
                return False
        return True
    return inside


SHAPES = [
    lambda x, y: x * x + y * y <= 28 * 28,                       # circle
    lambda x, y: max(abs(x), abs(y)) <= 25,                      # square
    lambda x, y: abs(x) + abs(y) <= 30,                          # diamond
    polygon(6, 29),                                              # hexagon
    polygon(8, 29, math.pi / 8),                                 # octagon
    polygon(3, 31, -math.pi / 2),                                # triangle
    lambda x, y: (x * x) / (29 * 29) + (y * y) / (22 * 22) <= 1,  # oval
    polygon(5, 30, -math.pi / 2),                                # pentagon
]


def shade(category_index, category_count, item_index, item_count):
    # Categories that share a shape (8 apart) get hues far apart.
    hue = category_index / max(1, category_count)
    value = 0.95 - 0.45 * (item_index / max(1, item_count - 1)) if item_count > 1 else 0.8
    r, g, b = colorsys.hsv_to_rgb(hue, 0.65, value)
    return int(r * 255), int(g * 255), int(b * 255)


def letters_for(name, taken):
    words = [w for w in "".join(c if c.isalpha() else " " for c in name).upper().split()]
    candidates = []
    if len(words) >= 2:
        candidates.append(words[0][0] + words[1][0])
    joined = "".join(words)
    candidates += [joined[0] + c for c in joined[1:]]
    for candidate in candidates:
        if candidate not in taken:
            return candidate
    return candidates[0]


def draw(shape, colour, letters):
    pixels = bytearray()
    scale = 3
    glyph_w, glyph_h, gap = 5 * scale, 7 * scale, scale
    text_w = len(letters) * glyph_w + (len(letters) - 1) * gap
    left, top = (SIZE - text_w) // 2, (SIZE - glyph_h) // 2 + (3 if shape is SHAPES[5] else 0)

    def ink(gx, gy):
        if not (0 <= gy < glyph_h and 0 <= gx < text_w):
            return False
        index, within = divmod(gx, glyph_w + gap)
        return within < glyph_w and FONT[letters[index]][gy // scale][within // scale] == "1"

    for py in range(SIZE):
        pixels.append(0)  # PNG filter: none
        for px in range(SIZE):
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES - SIZE / 2
                    y = py + (sy + 0.5) / SAMPLES - SIZE / 2
                    covered += shape(x, y)
            alpha = covered * 255 // (SAMPLES * SAMPLES)
            r, g, b = colour
            if ink(px - left, py - top):
                r, g, b = 255, 255, 255
            elif ink(px - left - 1, py - top - 1):  # a shadow keeps light shapes readable
                r, g, b = r * 2 // 5, g * 2 // 5, b * 2 // 5
            pixels += bytes((r, g, b, alpha))
    return bytes(pixels)


def png(raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    with open(os.path.join(content, "assets", "ItemDatabase.json"), encoding="utf-8") as f:
        database = json.load(f)
    written = 0
    categories = database["m_Categories"]
    for ci, category in enumerate(categories):
        items = category.get("m_Items", [])
        taken = set()
        for ii, item in enumerate(items):
            icon = item.get("m_Icon")
            if not icon:
                continue
            letters = letters_for(item["m_Name"], taken)
            taken.add(letters)
            data = png(draw(SHAPES[ci % len(SHAPES)], shade(ci, len(categories), ii, len(items)), letters))
            path = os.path.join(content, icon)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            written += 1
    print("wrote %d icons" % written)


if __name__ == "__main__":
    main()
