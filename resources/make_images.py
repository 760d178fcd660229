#!/usr/bin/env python3
"""Draws the program's own small bitmaps and cursors and writes them as BMP and CUR files.

Run from this folder after changing a drawing; the files it writes are committed beside it and
compiled into the program with Qt's resource system.
"""

import math
import struct

# The 16 classic colours, as (red, green, blue).
CLASSIC = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, SILVER, GRAY, RED, FUCHSIA, WHITE, NAVY, BLUE = 0, 1, 7, 8, 9, 13, 15, 4, 12


def write_bmp4(name, pixels, palette):
    """pixels: rows of palette indexes (top row first)."""
    height, width = len(pixels), len(pixels[0])
    stride = ((width * 4 + 31) // 32) * 4
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray(stride)
        for x, index in enumerate(row):
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
        data += line
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(data), 0, 0, 16, 0)
    offset = 14 + len(info) + len(table)
    header = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    with open(name, "wb") as file:
        file.write(header + info + table + data)


def from_art(art, legend):
    rows = [line for line in art.strip("\n").split("\n")]
    width = max(len(row) for row in rows)
    return [[legend[row[x]] if x < len(row) else legend["."] for x in range(width)] for row in rows]


# ----- CHECK_LIGHT: a strip of 16 x 16 check-box and radio states. Entries 7 and 8 of its palette are
# the shadow and face colours, which the tree control replaces with the system's before use. -----

SHADOW, FACE = 7, 8
CHECK_PALETTE = list(CLASSIC)
CHECK_PALETTE[SHADOW] = (128, 128, 128)
CHECK_PALETTE[FACE] = (192, 192, 192)

CHECK_MARK = [
    "......x",
    ".....xx",
    "x...xxx",
    "xx.xxx.",
    "xxxxx..",
    ".xxx...",
    "..x....",
]


def blank():
    return [[FUCHSIA] * 16 for _ in range(16)]


def check_box(checked, inactive):
    square = blank()
    for y in range(13):
        for x in range(13):
            if y == 12 or x == 12:
                colour = WHITE
            elif y == 0 or x == 0:
                colour = SHADOW
            elif y == 11 or x == 11:
                colour = FACE
            elif y == 1 or x == 1:
                colour = BLACK
            else:
                colour = FACE if inactive else WHITE
            square[y + 1][x + 1] = colour
    if checked:
        for y, line in enumerate(CHECK_MARK):
            for x, mark in enumerate(line):
                if mark == "x":
                    square[y + 1 + 3][x + 1 + 3] = SHADOW if inactive else BLACK
    return square


def radio(on, inactive):
    square = blank()
    cx = cy = 6.5
    for y in range(13):
        for x in range(13):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            upper_left = (x + y) < 12
            if d > 6.5:
                continue
            if d > 5.5:
                colour = SHADOW if upper_left else WHITE
            elif d > 4.5:
                colour = BLACK if upper_left else FACE
            else:
                colour = FACE if inactive else WHITE
            square[y + 1][x + 1] = colour
    if on:
        for y in range(13):
            for x in range(13):
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) < 2.1:
                    square[y + 1][x + 1] = SHADOW if inactive else BLACK
    return square


def check_light():
    squares = [
        blank(),                  # 0: no state image
        check_box(False, False),  # 1 unchecked
        check_box(True, False),   # 2 checked
        check_box(False, True),   # 3 unchecked disabled or pressed
        check_box(True, True),    # 4 checked disabled or pressed, partly checked
        radio(False, False),      # 5 radio off
        radio(True, False),       # 6 radio on
        radio(False, True),       # 7 radio off disabled or pressed
        radio(True, True),        # 8 radio on disabled or pressed
    ]
    return [sum((square[y] for square in squares), []) for y in range(16)]


# ----- Glyphs; the bottom-left pixel is the background, so they draw transparently. -----

LEGEND = {".": FUCHSIA, "k": BLACK, "g": GRAY, "s": SILVER, "w": WHITE, "r": RED, "n": NAVY, "b": BLUE}

TRUETYPE = """
gggggggg........
g..gg..g........
...gg...........
...gg...........
...gg.kkkkkkkk..
...gg.k..kk..k..
...gg....kk.....
..gggg...kk.....
.........kk.....
.........kk.....
........kkkk....
................
"""

DEVICE = """
................
....kkkkkkkk....
....kwwwwwwk....
....kwkkkkwk....
..kkkkkkkkkkkk..
.kssssssssssssk.
.kssssssssssgsk.
.kssssssssssssk.
.kkkkkkkkkkkkkk.
..kwwwwwwwwwwk..
..kkkkkkkkkkkk..
................
"""

SPIN_LEGEND = {".": SILVER, "k": BLACK}
SPIN_UP = """
.........
....k....
...kkk...
..kkkkk..
.kkkkkkk.
.........
"""
SPIN_DOWN = """
.........
.kkkkkkk.
..kkkkk..
...kkk...
....k....
.........
"""

BAD_PICTURE = """
gggggggggggggggggggg
gwwwwwwwwwwwwwwwwwwg
gwwwwwwwwwwwwwwwwwwg
gwwwrwwwwwwwwwwrwwwg
gwwwrrwwwwwwwwrrwwwg
gwwwwrrwwwwwwrrwwwwg
gwwwwwrrwwwwrrwwwwwg
gwwwwwwrrwwrrwwwwwwg
gwwwwwwwrrrrwwwwwwwg
gwwwwwwwwrrwwwwwwwwg
gwwwwwwwrrrrwwwwwwwg
gwwwwwwrrwwrrwwwwwwg
gwwwwwrrwwwwrrwwwwwg
gwwwwrrwwwwwwrrwwwwg
gwwwrrwwwwwwwwrrwwwg
gwwwrwwwwwwwwwwrwwwg
gwwwwwwwwwwwwwwwwwwg
gwwwwwwwwwwwwwwwwwwg
gwwwwwwwwwwwwwwwwwwg
gggggggggggggggggggg
"""


# ----- TREE_IMAGES: the main window's tree, a strip of four 16 x 16 pictures: an establishment, a fire
# section, the way up and the main establishment. "." is the mask colour. -----

TREE_PALETTE = list(CLASSIC)
TREE_PALETTE[1] = (192, 0, 0)
TREE_PALETTE[2] = (255, 255, 192)
TREE_PALETTE[3] = (128, 64, 0)
TREE_PALETTE[4] = (0, 0, 160)
TREE_PALETTE[5] = (255, 128, 0)
TREE_PALETTE[6] = (255, 224, 96)
TREE_LEGEND = {".": FUCHSIA, "k": BLACK, "r": 1, "c": 2, "d": 3, "b": 4, "o": 5, "y": 6}
TREE_IMAGES = """
................................................................
.......k...............................................k........
......kbk.........kkkkkkkkkkkk........................krk.......
.....kbbbkk.......kooookoooook.......................krrrkk.....
....kbbbbbbk......kooookoooook...kkkkkkkkkkkkkk.....krrrrrrk....
...kbbbbbbbbk.....kooookoooook...kyyyyykyyyyyyk....krrrrrrrrk...
..kbbbbbbbbbbk....kooookoooook...kyyyykkkyyyyyk...krrrrrrrrrrk..
.kkkkkkkkkkkkkk...kkkkkkkkkkkk...kyyykkkkkyyyyk..kkkkkkkkkkkkkk.
...kcccccccck.....kooookoooook...kyykkkkkkkyyyk....kcccccccck...
...kcccccccck.....kooookoooook...kykkkkkkkkkyyk....kcccccccck...
...kcckkkkcck.....kooookoooook...kyyyykkkyyyyyk....kcckkkkcck...
...kcckddkcck.....kooookoooook...kyyyykkkyyyyyk....kcckddkcck...
...kcckddkcck.....kooookoooook...kyyyykkkyyyyyk....kcckddkcck...
...kcckddkcck.....kkkkkkkkkkkk...kyyyyyyyyyyyyk....kcckddkcck...
...kkkkkkkkkk....................kkkkkkkkkkkkkk....kkkkkkkkkk...
................................................................
"""

# ----- Cursors: 32 x 32, black outline and white fill, "." transparent. -----

HAND = """
.....kk.........
....kwwk........
....kwwk........
....kwwk........
....kwwk........
....kwwkkk......
....kwwkwwkkk...
....kwwkwwkwwkk.
.kk.kwwkwwkwwkwk
kwwkkwwwwwwwwkwk
kwwwkwwwwwwwwwwk
.kwwkwwwwwwwwwwk
..kwwwwwwwwwwwwk
..kwwwwwwwwwwwk.
...kwwwwwwwwwwk.
...kwwwwwwwwwk..
....kwwwwwwwwk..
....kwwwwwwwwk..
....kkkkkkkkkk..
"""

DRAG = """
k...............
kk..............
kwk.............
kwwk............
kwwwk...........
kwwwwk..........
kwwwwwk.........
kwwwwwwk........
kwwwwwwwk.......
kwwwwwkkkk......
kwwkwwk.........
kwk.kwwk........
kk..kwwk........
k....kwwk.......
.....kwwk.......
......kk.kkkkkkk
.........kwwwwwk
.........kwwwwwk
.........kwwwwwk
.........kwwwwwk
.........kkkkkkk
"""

SELECT_ROW = """
.......k.......
.......kk......
.......kwk.....
.......kwwk....
kkkkkkkkwwwk...
kwwwwwwwwwwwk..
kwwwwwwwwwwwwk.
kwwwwwwwwwwwk..
kkkkkkkkwwwk...
.......kwwk....
.......kwk.....
.......kk......
.......k.......
"""

SELECT_COL = """
....kkkkk....
....kwwwk....
....kwwwk....
....kwwwk....
....kwwwk....
....kwwwk....
....kwwwk....
kkkkkwwwkkkkk
.kwwwwwwwwwk.
..kwwwwwwwk..
...kwwwwwk...
....kwwwk....
.....kwk.....
......k......
"""


def write_cursor(name, art, hot_x, hot_y):
    rows = [line for line in art.strip("\n").split("\n")]
    size = 32
    colours = {"k": (0, 0, 0, 255), "w": (255, 255, 255, 255), ".": (0, 0, 0, 0)}
    pixels = [[colours[rows[y][x]] if y < len(rows) and x < len(rows[y]) else (0, 0, 0, 0)
               for x in range(size)] for y in range(size)]
    xor = bytearray()
    mask = bytearray()
    for row in reversed(pixels):
        mask_line = bytearray(4)
        for x, (r, g, b, a) in enumerate(row):
            xor += bytes((b, g, r, a))
            if a == 0:
                mask_line[x // 8] |= 0x80 >> (x % 8)
        mask += mask_line
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, hot_x, hot_y,
                                                              len(image), 6 + 16)
    with open(name, "wb") as file:
        file.write(directory + image)


def main():
    write_bmp4("CHECK_LIGHT.bmp", check_light(), CHECK_PALETTE)
    write_bmp4("TRUETYPE_FNT.bmp", from_art(TRUETYPE, LEGEND), CLASSIC)
    write_bmp4("DEVICE_FNT.bmp", from_art(DEVICE, LEGEND), CLASSIC)
    write_bmp4("EXSPINUP.bmp", from_art(SPIN_UP, SPIN_LEGEND), CLASSIC)
    write_bmp4("EXSPINDOWN.bmp", from_art(SPIN_DOWN, SPIN_LEGEND), CLASSIC)
    write_bmp4("DV_BAD_PICTURE.bmp", from_art(BAD_PICTURE, LEGEND), CLASSIC)
    write_bmp4("TREE_IMAGES.bmp", from_art(TREE_IMAGES, TREE_LEGEND), TREE_PALETTE)
    write_cursor("DV_JUMP_CURSOR.cur", HAND, 5, 0)
    write_cursor("EX_HANDCUR.cur", HAND, 5, 0)
    write_cursor("EX_DRAGCUR.cur", DRAG, 0, 0)
    write_cursor("DV_SELECTROW_CURSOR.cur", SELECT_ROW, 13, 6)
    write_cursor("DV_SELECTCOL_CURSOR.cur", SELECT_COL, 6, 13)


if __name__ == "__main__":
    main()
