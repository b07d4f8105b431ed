#!/usr/bin/python3
"""Draws the check face's background: a pale security pattern, 1169 x 450.

Fine interlaced waves (a simple guilloche) in pale blue-green over a warm
white, with a faint border; pale enough that black print stays the only thing
a reader sees. Written as an 8-bit RGB PNG with the standard library only.

Usage: check_background.py OUTPUT.png
"""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 1169, 450
PAPER = (251, 250, 245)
INK = (170, 205, 200)


def shade(x, y):
    """How much pattern ink (0 to 1) covers the pixel."""
    ink = 0.0
    for phase in range(6):
        # Two families of waves crossing each other at different periods.
        wave = HEIGHT / 2 + 150 * math.sin(x / 95 + phase * 1.05) * math.cos(x / 410 + phase)
        distance = abs((y - wave + phase * 13) % 26 - 13)
        ink = max(ink, max(0.0, 1 - distance / 1.1) * 0.55)
        wave2 = 90 * math.sin(y / 60 + phase * 0.9) + phase * 200
        distance2 = abs((x - wave2) % 200 - 100)
        ink = max(ink, max(0.0, 1 - distance2 / 0.9) * 0.35)
    border = min(x, y, WIDTH - 1 - x, HEIGHT - 1 - y)
    if 6 <= border <= 8:
        ink = max(ink, 0.8)
    return ink


def pixels():
    rows = []
    for y in range(HEIGHT):
        row = bytearray([0])  # filter type: none
        for x in range(WIDTH):
            ink = shade(x, y)
            row.extend(round(p + (i - p) * ink) for p, i in zip(PAPER, INK))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path):
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(pixels(), 9)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_png(sys.argv[1])
