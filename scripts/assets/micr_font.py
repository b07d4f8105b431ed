#!/usr/bin/python3
"""Draws Fenrow's E-13B MICR font (family "MICR") with fontTools.

Every glyph is drawn on the E-13B grid: a character is nine grid units of
0.013 inch tall (0.117 inch) and stands on a pitch of 0.125 inch. Each glyph
below is a picture of that grid, top row first, '#' for ink; runs of ink
become rectangles. The digits draw the digits; "a"/"A" the transit symbol,
"b"/"B" the amount symbol, "c"/"C" the on-us symbol and "d"/"D" the dash.

The size of one grid unit in font units is chosen so that the check face's
MICR line (37 CSS px with 2 px letter spacing, printed at the face's print
scale of 1/1.5) lands on the standard's height and pitch on paper.

Usage: micr_font.py OUTPUT.ttf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 2048
# On paper: CSS px per inch 96, print scale 1/1.5 (measured in Chromium's PDF of a 149%-wide document),
# font size 37 px, letter spacing 2 px.
PAPER_PX_PER_INCH = 96 * 1.5
FONT_PX = 37
LETTER_SPACING_PX = 2
GRID_UNIT = round(0.013 * PAPER_PX_PER_INCH / FONT_PX * UNITS_PER_EM)  # font units per 0.013 inch
ADVANCE = round((0.125 * PAPER_PX_PER_INCH - LETTER_SPACING_PX) / FONT_PX * UNITS_PER_EM)
ROWS = 9

GLYPHS = {
    "zero": ("0", [
        "######",
        "##..##",
        "##..##",
        "##..##",
        "##..##",
        "##..##",
        "##..##",
        "##..##",
        "######",
    ]),
    "one": ("1", [
        ".###..",
        "..##..",
        "..##..",
        "..##..",
        "..##..",
        "..##..",
        ".####.",
        ".####.",
        ".####.",
    ]),
    "two": ("2", [
        "#####.",
        "....#.",
        "....#.",
        "....#.",
        "######",
        "###...",
        "###...",
        "###...",
        "######",
    ]),
    "three": ("3", [
        "#####.",
        "....#.",
        "....#.",
        "..####",
        "....##",
        "....##",
        "....##",
        "....##",
        "######",
    ]),
    "four": ("4", [
        "#.....",
        "#.....",
        "#.....",
        "#..##.",
        "#..##.",
        "######",
        "...##.",
        "...##.",
        "...##.",
    ]),
    "five": ("5", [
        "######",
        "#.....",
        "#.....",
        "#.....",
        "######",
        "....##",
        "....##",
        "....##",
        "######",
    ]),
    "six": ("6", [
        "##....",
        "##....",
        "##....",
        "##....",
        "######",
        "##..##",
        "##..##",
        "##..##",
        "######",
    ]),
    "seven": ("7", [
        "######",
        "....##",
        "....#.",
        "...##.",
        "...##.",
        "...##.",
        "...##.",
        "...##.",
        "...##.",
    ]),
    "eight": ("8", [
        ".####.",
        ".#..#.",
        ".#..#.",
        ".####.",
        "######",
        "##..##",
        "##..##",
        "##..##",
        "######",
    ]),
    "nine": ("9", [
        "######",
        "#...##",
        "#...##",
        "#...##",
        "######",
        "....##",
        "....##",
        "....##",
        "....##",
    ]),
    "transit": ("aA", [
        "##..###",
        "##..###",
        "##..###",
        "##.....",
        "##.....",
        "##.....",
        "##..###",
        "##..###",
        "##..###",
    ]),
    "amount": ("bB", [
        "##.##.#",
        "##.##.#",
        "...##.#",
        "...##.#",
        "...##.#",
        "...##.#",
        "...##.#",
        "##.##.#",
        "##.##.#",
    ]),
    "onus": ("cC", [
        "###.###",
        "###.###",
        "###.###",
        "###....",
        ".......",
        "###....",
        "###.###",
        "###.###",
        "###.###",
    ]),
    "dash": ("dD", [
        ".......",
        ".......",
        ".......",
        "##.##..",
        "##.##..",
        "##.##..",
        ".......",
        ".......",
        ".......",
    ]),
}


def rectangles(picture):
    """Runs of ink per row, merged downwards while the same run repeats: (col, row from top, width, height)."""
    runs = {}
    for row, line in enumerate(picture):
        col = 0
        while col < len(line):
            if line[col] != "#":
                col += 1
                continue
            start = col
            while col < len(line) and line[col] == "#":
                col += 1
            runs.setdefault(row, []).append((start, col - start))
    boxes = []
    open_boxes = {}
    for row in range(ROWS):
        current = set(runs.get(row, []))
        for key in list(open_boxes):
            if key not in current:
                boxes.append(open_boxes.pop(key))
        for key in current:
            if key in open_boxes:
                start_row = open_boxes[key][1]
                open_boxes[key] = (key[0], start_row, key[1], row - start_row + 1)
            else:
                open_boxes[key] = (key[0], row, key[1], 1)
    boxes.extend(open_boxes.values())
    return sorted(boxes)


def draw(picture):
    pen = TTGlyphPen(None)
    width = len(picture[0]) * GRID_UNIT
    left = (ADVANCE - width) // 2
    for col, row, cols, rows in rectangles(picture):
        x0 = left + col * GRID_UNIT
        x1 = x0 + cols * GRID_UNIT
        y1 = (ROWS - row) * GRID_UNIT
        y0 = y1 - rows * GRID_UNIT
        # Clockwise, as TrueType outlines of ink are.
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


def build(path):
    order = [".notdef", "space"] + list(GLYPHS)
    glyphs = {".notdef": empty(), "space": empty()}
    cmap = {ord(" "): "space"}
    for name, (characters, picture) in GLYPHS.items():
        assert all(len(line) == len(picture[0]) for line in picture) and len(picture) == ROWS, name
        glyphs[name] = draw(picture)
        for character in characters:
            cmap[ord(character)] = name
    height = ROWS * GRID_UNIT
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({name: (ADVANCE, 0) for name in order})
    builder.setupHorizontalHeader(ascent=height + GRID_UNIT, descent=-GRID_UNIT)
    builder.setupNameTable({
        "familyName": "MICR",
        "styleName": "Regular",
        "uniqueFontIdentifier": "Fenrow MICR E-13B",
        "fullName": "MICR",
        "psName": "MICR-Regular",
        "version": "Version 1.000",
        "copyright": "Drawn for Fenrow on the E-13B grid",
    })
    builder.setupOS2(sTypoAscender=height + GRID_UNIT, sTypoDescender=-GRID_UNIT, usWinAscent=height + GRID_UNIT,
                     usWinDescent=GRID_UNIT, sxHeight=height, sCapHeight=height)
    builder.setupPost()
    builder.save(path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build(sys.argv[1])
