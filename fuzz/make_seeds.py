#!/usr/bin/env python3
"""Writes the hostile picture fixtures of the tests and the picture fuzzer's seeds.

Run from the repository root; the output is committed, so this only runs again when a case
is added. Every file is built here from first principles (zlib and struct), none is copied.
"""
import base64
import re
import struct
import zlib
from pathlib import Path

root = Path(__file__).resolve().parent.parent
fixtures = root / "tests/fixtures/images"
picture_seeds = root / "fuzz/corpus/picture"


def chunk(kind: bytes, data: bytes, length=None) -> bytes:
    size = len(data) if length is None else length
    return struct.pack(">I", size) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def interlaced(pixels, w, h, bpp):
    # pixels[y][x] is bytes of bpp; each pass is a small picture of its own, filter 0.
    out = b""
    for x0, y0, dx, dy in ADAM7:
        cols = range(x0, w, dx)
        if not cols:
            continue
        for y in range(y0, h, dy):
            out += b"\x00" + b"".join(pixels[y][x] for x in cols)
    return out


def png(w, h, color_type, rows: bytes, extra=b"", level=9, interlace=0) -> bytes:
    ihdr = struct.pack(">IIBBBBB", w, h, 8, color_type, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(rows, level)) + chunk(b"IEND", b""))


def one_pixel_with_bad_length(kind: bytes, data: bytes) -> bytes:
    # A 1 x 1 grey picture whose ancillary chunk claims far more bytes than the file holds.
    good = png(1, 1, 0, b"\x00\x80", extra=chunk(kind, data))
    at = good.index(kind) - 4
    return good[:at] + struct.pack(">I", 0x7FFF0000) + good[at + 4:]


def tiny_jpeg() -> bytes:
    header = (root / "tests/os/image/tiny_jpeg.h").read_text()
    body = header[header.index("{"):header.index("}")]
    return bytes(int(v, 16) for v in re.findall(r"0x([0-9a-f]{2})", body))


def main():
    fixtures.mkdir(parents=True, exist_ok=True)
    picture_seeds.mkdir(parents=True, exist_ok=True)
    jpeg = tiny_jpeg()
    sof = jpeg.index(b"\xff\xc0")
    sos = jpeg.index(b"\xff\xda")
    dht = jpeg.index(b"\xff\xc4")
    files = {
        # Valid pictures.
        "red_blue_4x2.png": png(4, 2, 2, b"".join(
            b"\x00" + (b"\xff\x00\x00" * 2 + b"\x00\x00\xff" * 2) for _ in range(2))),
        "gradient_interlaced_33x17.png": png(33, 17, 6, interlaced(
            [[bytes((x * 7 % 256, y * 15 % 256, 128, 255)) for x in range(33)] for y in range(17)],
            33, 17, 4), interlace=1),
        "tiny.jpg": jpeg,
        # The hostile cases of the decoder's history.
        "gama_past_end.png": one_pixel_with_bad_length(b"gAMA", struct.pack(">I", 45455)),
        "text_past_end.png": one_pixel_with_bad_length(b"tEXt", b"Comment\x00hello"),
        "huge_8192.png": png(8192, 8192, 0, (b"\x00" + bytes(8192)) * 8192),
        "jpeg_cut_in_scan.jpg": jpeg[:sos + 40],
        "jpeg_bad_huffman.jpg": jpeg[:dht + 5] + b"\xff" * 16 + jpeg[dht + 21:],
        "jpeg_no_components.jpg": jpeg[:sof + 9] + b"\x00" + jpeg[sof + 10:],
    }
    for name, data in files.items():
        (fixtures / name).write_bytes(data)
        (picture_seeds / (name + ".b64")).write_bytes(base64.b64encode(data))
    (picture_seeds / "not_base64.b64").write_bytes(b"not base64!")
    (picture_seeds / "empty.b64").write_bytes(b"")


if __name__ == "__main__":
    main()
