#!/usr/bin/env python3
"""Draws quarnel's application icon and writes it as a Windows .ico file.

    make_icon.py OUT.ico

Ten images: 256 x 256 at 32 bits (PNG-compressed, as Windows expects at that size), and
48 x 48, 32 x 32 and 16 x 16 each at 4, 8 and 32 bits per pixel. The emblem is a coral ring
with a tail (a "q") on a dark rounded square, drawn from its outline at every size, so that
small sizes stay sharp instead of being scaled down from the large one.
"""
import math
import struct
import sys
import zlib

BACKGROUND = (0x26, 0x32, 0x38)
CORAL = (0xF0, 0x56, 0x4C)
SUBSAMPLES = 4


def _segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def _shape_at(x, y):
    """What covers the point (x, y) of the unit square: None, 'bg' or 'coral'."""
    # Dark square with rounded corners.
    r = 0.18
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    if math.hypot(x - cx, y - cy) > r:
        return None
    ring = math.hypot(x - 0.45, y - 0.45)
    if 0.155 <= ring <= 0.285:
        return "coral"
    if _segment_distance(x, y, 0.60, 0.60, 0.78, 0.80) <= 0.062:
        return "coral"
    return "bg"


def render(size):
    """Rows of (r, g, b, a) for a square image of the given size."""
    rows = []
    n = SUBSAMPLES * SUBSAMPLES
    for j in range(size):
        row = []
        for i in range(size):
            bg = coral = 0
            for sj in range(SUBSAMPLES):
                for si in range(SUBSAMPLES):
                    hit = _shape_at((i + (si + 0.5) / SUBSAMPLES) / size, (j + (sj + 0.5) / SUBSAMPLES) / size)
                    if hit == "bg":
                        bg += 1
                    elif hit == "coral":
                        coral += 1
            covered = bg + coral
            if covered == 0:
                row.append((0, 0, 0, 0))
                continue
            t = coral / covered
            rgb = tuple(round(b + (c - b) * t) for b, c in zip(BACKGROUND, CORAL))
            row.append(rgb + (round(255 * covered / n),))
        rows.append(row)
    return rows


def _png(rows):
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def _palette(count):
    """Entry 0 stands under transparent pixels; the rest run from the background to coral."""
    entries = [(0, 0, 0)]
    for k in range(count - 1):
        t = k / (count - 2)
        entries.append(tuple(round(b + (c - b) * t) for b, c in zip(BACKGROUND, CORAL)))
    return entries


def _nearest(palette, rgb):
    return min(range(1, len(palette)), key=lambda k: sum((a - b) ** 2 for a, b in zip(palette[k], rgb)))


def _stride(bits_per_row):
    return ((bits_per_row + 31) // 32) * 4


def _dib(rows, bits):
    """A DIB as an icon holds it: header, palette, colour rows and the transparency mask, bottom-up."""
    size = len(rows)
    palette = _palette(1 << bits) if bits <= 8 else []
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, len(palette), 0)
    out = bytearray(header)
    for r, g, b in palette:
        out += bytes((b, g, r, 0))
    for row in reversed(rows):
        line = bytearray()
        if bits == 32:
            for r, g, b, a in row:
                line += bytes((b, g, r, a))
        else:
            indices = [0 if a < 128 else _nearest(palette, (r, g, b)) for r, g, b, a in row]
            if bits == 8:
                line += bytes(indices)
            else:
                for k in range(0, size, 2):
                    hi = indices[k]
                    lo = indices[k + 1] if k + 1 < size else 0
                    line.append((hi << 4) | lo)
        line += b"\x00" * (_stride(size * bits) - len(line))
        out += line
    for row in reversed(rows):
        mask = bytearray(_stride(size))
        for i, (_, _, _, a) in enumerate(row):
            if a < 128:
                mask[i // 8] |= 0x80 >> (i % 8)
        out += mask
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUT.ico")
    images = []  # (size, bits, bytes)
    images.append((256, 32, _png(render(256))))
    for size in (48, 32, 16):
        rows = render(size)
        for bits in (4, 8, 32):
            images.append((size, bits, _dib(rows, bits)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        dim = 0 if size == 256 else size
        colours = 16 if bits == 4 else 0
        out += struct.pack("<BBBBHHII", dim, dim, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    for _, _, data in images:
        out += data
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
