#!/usr/bin/env python3
"""Draws the program's icon (a small bar chart on a card) and writes it as a 32x32,
32-bit .ico: python3 make_mainicon.py mainicon.ico. The result is checked in beside this."""
import struct
import sys

SIZE = 32
TRANSPARENT = (0, 0, 0, 0)
CARD = (250, 250, 246, 255)
EDGE = (70, 80, 96, 255)
AXIS = (40, 40, 48, 255)
BARS = [((214, 96, 40, 255), 10), ((60, 140, 70, 255), 17), ((40, 100, 200, 255), 23)]


def draw():
    pixels = [[TRANSPARENT] * SIZE for _ in range(SIZE)]  # pixels[y][x], y = 0 at the top
    for y in range(2, 30):
        for x in range(2, 30):
            edge = x in (2, 29) or y in (2, 29)
            corner = (x in (2, 29)) and (y in (2, 29))
            if not corner:
                pixels[y][x] = EDGE if edge else CARD
    baseline = 26
    for x in range(6, 27):
        pixels[baseline][x] = AXIS
    for y in range(6, baseline + 1):
        pixels[y][6] = AXIS
    left = 9
    for colour, height in BARS:
        for y in range(baseline - height, baseline):
            for x in range(left, left + 5):
                pixels[y][x] = colour
        left += 6
    return pixels


def ico(pixels):
    xor = bytearray()
    for y in reversed(range(SIZE)):  # bottom-up rows
        for r, g, b, a in pixels[y]:
            xor += bytes((b, g, r, a))
    mask = bytearray()
    for y in reversed(range(SIZE)):
        bits = 0
        for x in range(SIZE):
            if pixels[y][x][3] == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(ico(draw()))
