#!/usr/bin/env python3
"""Writes the tray's two images (16x16 and 32x32 each): tray-busy.ico, an amber disc with a
white sweep and a dark dot, shown while a clean runs; tray-idle.ico, the program's blue disc."""
from make_icon import BLUE, pixel, write_icon

AMBER = ((0x9a, 0x52, 0x00, 0xff), (0xf2, 0xa0, 0x1c, 0xff))


def busy(x, y, size):
    # The sweep is under way: a dot at the disc's centre marks the work.
    u, v = (x + 0.5) / size, (y + 0.5) / size
    if ((u - 0.5) ** 2 + (v - 0.5) ** 2) ** 0.5 < 0.09:
        return (0x40, 0x24, 0x00, 0xff)
    return pixel(x, y, size, AMBER)


def main():
    write_icon("tray-busy.ico", busy)
    write_icon("tray-idle.ico", lambda x, y, size: pixel(x, y, size, BLUE))


if __name__ == "__main__":
    main()
