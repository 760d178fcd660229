#!/usr/bin/env python3
"""Draws the pictures that stand in for the desktop's icon theme and writes them as PNG files with
an alpha channel into icons/, each named after the theme's standard name of the icon.

The small button pictures are pixel art; the message-box pictures are shapes drawn smooth, every
pixel covered by 4 x 4 samples. Run from this folder after changing a drawing; the files are
committed and compiled into the program with Qt's resource system.
"""

import math
import os
import struct
import zlib

# ----- PNG with alpha -----


def write_png(name, pixels):
    """pixels: rows (top first) of (red, green, blue, alpha)."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(channel for pixel in row for channel in pixel) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(name, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                   + chunk(b"IEND", b""))


# ----- Pixel art for the 16 x 16 button pictures; "." is see-through. -----

ART_COLOURS = {
    "k": (0, 0, 0), "g": (128, 128, 128), "w": (255, 255, 255), "r": (255, 0, 0), "n": (0, 0, 128),
    "b": (0, 0, 255), "y": (255, 255, 0), "o": (128, 128, 0), "e": (0, 128, 0),
}


def from_art(art):
    rows = art.strip("\n").split("\n")
    return [[ART_COLOURS[c] + (255,) if c != "." else (0, 0, 0, 0) for c in row] for row in rows]


LIST_ADD = """
................
.......r........
......rrr.......
.....rrrrr......
....rrrrrrr.....
...rrrrrrrrr....
....nwwwwwn.....
....nwwnwwn.....
....nwwnwwn..e..
....nwwwwwn..e..
....nnnnnnneeeee
.............e..
.............e..
................
................
................
"""

DOCUMENT_NEW = """
................
................
..kkkkkkkkk.....
..kyyyykyyk.....
..kyyyykyyk.....
..kkkkkkkkk.....
..kyykyyyyk.....
..kyykyyyyk..e..
..kyykyyyyk..e..
..kkkkkkkkkeeeee
.............e..
.............e..
................
................
................
................
"""

DOCUMENT_EDIT = """
................
...........kk...
..........kyyk..
.........kyyyk..
........kyyyk...
.......kyyyk....
......kyyyk.....
.....kyyyk......
....kyyyk.......
...kwyyk........
...kwwk.........
...kkk..........
................
.kkkkkkkkkkkkk..
................
................
"""

EDIT_DELETE = """
................
................
..rr.......rr...
..rrr.....rrr...
...rrr...rrr....
....rrr.rrr.....
.....rrrrr......
......rrr.......
.....rrrrr......
....rrr.rrr.....
...rrr...rrr....
..rrr.....rrr...
..rr.......rr...
................
................
................
"""

FOLDER = """
................
................
.oooo...........
oyyyyooooooo....
oyyyyyyyyyyo....
oyyyyyyyyyyo....
oyyyyyyyyyyo....
oooooooooooo....
................
.oooo...........
oyyyyooooooo....
oyyyyyyyyyyo....
oyyyyyyyyyyo....
oooooooooooo....
................
................
"""

DOCUMENT_OPEN = """
................
................
.oooo...........
oyyyyooooooo....
oyyyyyyyyyyo....
oyyyyyyyyyyo....
oyyyooooooooooo.
oyyoyyyyyyyyyyo.
oyyoyyyyyyyyyo..
oyoyyyyyyyyyyo..
oyoyyyyyyyyyo...
ooyyyyyyyyyyo...
oooooooooooo....
................
................
................
"""

VIEW_LIST_TREE = """
................
.nnn............
.nnn............
..k.............
..k.............
..kkkk.eee......
..k....eee......
..k.............
..k.............
..kkkk.eee......
..k....eee......
..k.............
..kkkk.eee......
.......eee......
................
................
"""


def justify(alignment):
    """Five lines of text, long and short by turns, set left (0), centred (1) or right (2)."""
    rows = []
    for row in range(16):
        line = ["."] * 16
        if 3 <= row <= 11 and row % 2 == 1:
            width = 14 if (row // 2) % 2 == 1 else 8
            left = 1 if alignment == 0 else (16 - width) // 2 if alignment == 1 else 15 - width
            for x in range(left, left + width):
                line[x] = "k"
        rows.append("".join(line))
    return "\n".join(rows)


# ----- Smooth shapes: each a test of a point in a box of 1 x 1, scaled to the picture. -----

SAMPLES = 4


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def segment(x1, y1, x2, y2, half):
    """A bar with round ends from (x1, y1) to (x2, y2), half its width to either side."""
    dx, dy = x2 - x1, y2 - y1
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / length2))
        px, py = x1 + t * dx - x, y1 + t * dy - y
        return px * px + py * py <= half * half
    return inside


def arc(cx, cy, r, half, start, end):
    """A bar along a circle from angle start to end (degrees, counter-clockwise, 0 to the right)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > half:
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (angle - start) % 360 <= (end - start) % 360
    return inside


def ring(cx, cy, r, half):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= half


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def render(size, layers):
    """layers: (colour, shape) pairs, later ones drawn over earlier ones."""
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            red = green = blue = alpha = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    for colour, shape in reversed(layers):
                        if shape(x, y):
                            red, green, blue = red + colour[0], green + colour[1], blue + colour[2]
                            alpha += 1
                            break
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(red / alpha), round(green / alpha), round(blue / alpha),
                            round(255 * alpha / SAMPLES ** 2)))
        pixels.append(row)
    return pixels


def question_mark(cx, top, scale):
    """A question mark whose hook is centred at cx; scale is the height of the whole mark."""
    half = 0.09 * scale
    r = 0.2 * scale
    hook_y = top + r + half
    end = math.radians(-55)
    end_x, end_y = cx + r * math.cos(end), hook_y - r * math.sin(end)
    stem_y = top + 0.72 * scale
    return union(
        arc(cx, hook_y, r, half, 305, 190),
        segment(end_x, end_y, cx, hook_y + r + 0.06 * scale, half),
        segment(cx, hook_y + r + 0.06 * scale, cx, stem_y, half),
        disc(cx, top + scale - half * 1.1, half * 1.15),
    )


BLUE_EDGE, BLUE_FILL = (16, 40, 120), (32, 80, 200)
RED_EDGE, RED_FILL = (120, 10, 10), (210, 30, 30)
WHITE = (255, 255, 255)

DIALOG_INFORMATION = [
    (BLUE_EDGE, disc(0.5, 0.5, 0.47)), (BLUE_FILL, disc(0.5, 0.5, 0.44)),
    (WHITE, union(disc(0.5, 0.27, 0.075), segment(0.5, 0.43, 0.5, 0.76, 0.065))),
]
DIALOG_QUESTION = [
    (BLUE_EDGE, disc(0.5, 0.5, 0.47)), (BLUE_FILL, disc(0.5, 0.5, 0.44)),
    (WHITE, question_mark(0.5, 0.2, 0.6)),
]
DIALOG_WARNING = [
    ((40, 40, 40), polygon([(0.5, 0.04), (0.97, 0.92), (0.03, 0.92)])),
    ((250, 210, 0), polygon([(0.5, 0.14), (0.89, 0.87), (0.11, 0.87)])),
    ((0, 0, 0), union(segment(0.5, 0.36, 0.5, 0.62, 0.055), disc(0.5, 0.75, 0.06))),
]
DIALOG_ERROR = [
    (RED_EDGE, disc(0.5, 0.5, 0.47)), (RED_FILL, disc(0.5, 0.5, 0.44)),
    (WHITE, union(segment(0.32, 0.32, 0.68, 0.68, 0.075), segment(0.32, 0.68, 0.68, 0.32, 0.075))),
]

GREEN, RED, BLUE = (0, 140, 0), (200, 0, 0), (0, 0, 190)
HELP_CONTENTS = [(BLUE, question_mark(0.5, 0.06, 0.88))]
GO_NEXT = [(BLUE, union(segment(0.1, 0.5, 0.6, 0.5, 0.12), polygon([(0.5, 0.18), (0.95, 0.5), (0.5, 0.82)])))]
VIEW_REFRESH = [(GREEN, union(arc(0.5, 0.55, 0.33, 0.08, 75, 15), polygon([(0.52, 0.0), (0.9, 0.25), (0.52, 0.48)])))]
DIALOG_CANCEL = [(RED, union(segment(0.22, 0.22, 0.78, 0.78, 0.09), segment(0.22, 0.78, 0.78, 0.22, 0.09)))]
DIALOG_OK = [(GREEN, polygon([(0.06, 0.52), (0.25, 0.33), (0.4, 0.5), (0.76, 0.12), (0.95, 0.31), (0.4, 0.88)]))]
WINDOW_CLOSE = [((60, 60, 60), union(segment(0.25, 0.25, 0.75, 0.75, 0.08), segment(0.25, 0.75, 0.75, 0.25, 0.08)))]
PROCESS_STOP = [(RED, union(ring(0.5, 0.5, 0.36, 0.08), segment(0.25, 0.25, 0.75, 0.75, 0.08)))]


def main():
    os.makedirs("icons", exist_ok=True)
    for name, art in [("list-add", LIST_ADD), ("document-new", DOCUMENT_NEW), ("document-edit", DOCUMENT_EDIT),
                      ("edit-delete", EDIT_DELETE), ("folder", FOLDER), ("document-open", DOCUMENT_OPEN), ("view-list-tree", VIEW_LIST_TREE),
                      ("format-justify-left", justify(0)), ("format-justify-center", justify(1)),
                      ("format-justify-right", justify(2))]:
        write_png(os.path.join("icons", name + ".png"), from_art(art))
    for name, layers in [("dialog-information", DIALOG_INFORMATION), ("dialog-question", DIALOG_QUESTION),
                         ("dialog-warning", DIALOG_WARNING), ("dialog-error", DIALOG_ERROR)]:
        write_png(os.path.join("icons", name + ".png"), render(48, layers))
    for name, layers in [("help-contents", HELP_CONTENTS), ("go-next", GO_NEXT), ("view-refresh", VIEW_REFRESH),
                         ("dialog-cancel", DIALOG_CANCEL), ("dialog-ok", DIALOG_OK),
                         ("process-stop", PROCESS_STOP), ("window-close", WINDOW_CLOSE)]:
        write_png(os.path.join("icons", name + ".png"), render(16, layers))


if __name__ == "__main__":
    main()
