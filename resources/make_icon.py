#!/usr/bin/env python3
"""Writes brisora.ico (16x16 and 32x32, 32-bit with alpha): a blue disc crossed by a white sweep."""
import struct


BLUE = ((0x20, 0x3a, 0x8c, 0xff), (0x3d, 0x7b, 0xe0, 0xff))    # rim, face (R, G, B, A)


def pixel(x, y, size, colours=BLUE):
    # Coordinates in a unit square, y downwards; a disc with a white diagonal band and a rim.
    rim, face = colours
    u, v = (x + 0.5) / size, (y + 0.5) / size
    d = ((u - 0.5) ** 2 + (v - 0.5) ** 2) ** 0.5
    if d > 0.47:
        return (0, 0, 0, 0)
    if d > 0.40:
        return rim
    if abs((u - v)) < 0.13:
        return (0xff, 0xff, 0xff, 0xff)          # the sweep
    return face


def image(size, shade=pixel):
    rows = []
    for y in reversed(range(size)):              # DIBs are stored bottom-up
        rows.append(b"".join(bytes((b, g, r, a)) for r, g, b, a in (shade(x, y, size) for x in range(size))))
    xor = b"".join(rows)
    mask_stride = ((size + 31) // 32) * 4
    and_mask = bytes(mask_stride * size)         # alpha decides; the mask stays clear
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return header + xor + and_mask


def write_icon(path, shade=pixel):
    sizes = (16, 32)
    images = [image(s, shade) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


def main():
    write_icon("brisora.ico")


if __name__ == "__main__":
    main()
