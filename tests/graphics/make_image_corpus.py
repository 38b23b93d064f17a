#!/usr/bin/env python3
# Writes the seed corpus of the image fuzz target: a few tiny valid PNGs of every colour type and some
# broken ones. Run from the repository root: python3 tests/graphics/make_image_corpus.py
import os
import struct
import zlib

OUT = os.path.join("tests", "fuzz", "corpus", "image")


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(w, h, depth, colour, rows, extra=b"", filters=None):
    """Rows are the unfiltered bytes of each row, sent with filter type 0 unless filters gives one per row."""
    ihdr = struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, 0)
    filters = filters or [0] * len(rows)
    raw = b"".join(bytes([f]) + r for f, r in zip(filters, rows))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def interlaced_png(w, h):
    """An RGB picture sent in the seven passes of Adam7 interlacing."""
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 1)
    raw = b""
    for xs, ys, dx, dy in [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]:
        pw, ph = (w - xs + dx - 1) // dx, (h - ys + dy - 1) // dy
        if pw > 0:
            raw += b"".join(b"\x00" + bytes((3 * x + y) & 255 for x in range(pw * 3)) for y in range(ph))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {
        "grey_1x1.png": png(1, 1, 8, 0, [b"\x80"]),
        "grey_alpha_2x2.png": png(2, 2, 8, 4, [b"\x10\xff\x20\x80", b"\x30\x00\x40\x40"]),
        "rgb_3x2.png": png(3, 2, 8, 2, [bytes(range(9)), bytes(range(9, 18))]),
        "rgba_4x4.png": png(4, 4, 8, 6, [bytes((i * 7 + r) & 255 for i in range(16)) for r in range(4)]),
        "palette_trns_2x2.png": png(2, 2, 8, 3, [b"\x00\x01", b"\x01\x00"],
                                    extra=chunk(b"PLTE", b"\xff\x00\x00\x00\xff\x00") + chunk(b"tRNS", b"\x80")),
        "grey_1bit_9x2.png": png(9, 2, 1, 0, [b"\xaa\x80", b"\x55\x00"]),
        "rgba16_1x1.png": png(1, 1, 16, 6, [b"\x12\x34\xab\xcd\xff\xff\x80\x00"]),
        "interlaced_5x5.png": interlaced_png(5, 5),
        "filters_3x4.png": png(3, 4, 8, 0, [b"\x01\x02\x03", b"\x05\x05\x05", b"\x07\x00\x01", b"\x09\x09\x09"],
                               filters=[1, 2, 3, 4]),
    }
    good = files["rgba_4x4.png"]
    files.update({
        "broken_truncated.png": good[: len(good) // 2],
        "broken_header_only.png": good[:33],
        "broken_deflate.png": b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", b"\x78\x01\xff\xff\xff\xff") + chunk(b"IEND", b""),
        "broken_huge_header.png": b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 100000, 100000, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(bytes(16))) + chunk(b"IEND", b""),
        "broken_too_few_pixels.png": png(64, 64, 8, 6, [bytes(10)]),
        "broken_idat_length.png": good[:33] + struct.pack(">I", 1 << 30) + b"IDAT",
        # An empty data chunk whose checksum is cut off: the decoder must never see a zero-length chunk.
        "broken_empty_idat_at_end.png": good[:33] + struct.pack(">I", 0) + b"IDAT",
        "not_png.txt": b"GIF89a\x01\x00\x01\x00",
    })
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
