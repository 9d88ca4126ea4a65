"""Exits 0 when the PNG given has a picture in it (many colours across the frame), 1 when it is
blank or one flat colour. Reads the PNG with the standard library only.

Run: python3 web/png_not_blank.py [--size WxH] FILE.png   (--size: and exactly that size)
"""
import struct
import sys
import zlib


def main():
    args = sys.argv[1:]
    want = ""
    if args and args[0] == "--size":
        want = args[1]
        args = args[2:]
    data = open(args[0], "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        print("png_not_blank: not a PNG")
        return 1
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour, 4)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels + 1
    # Filtered bytes are not colours, but a flat picture filters to the same few bytes on every
    # row; a real frame gives hundreds of distinct rows.
    rows = {raw[y * stride:(y + 1) * stride] for y in range(0, height, max(1, height // 64))}
    distinct = len(set(raw[::97]))
    print(f"png_not_blank: {width}x{height}, {len(rows)} distinct sampled rows, {distinct} distinct bytes")
    if want and want != f"{width}x{height}":
        print(f"png_not_blank: expected {want}")
        return 1
    return 0 if len(rows) > 16 and distinct > 32 else 1


if __name__ == "__main__":
    sys.exit(main())
