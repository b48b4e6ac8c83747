"""RGB images in memory, 24-bit BMP output and PNG (RGBA) input.

Everything here is plain Python so that the same sources always give the
same bytes: the BMP writer emits no time stamps, colour profiles or
resolution guesses of its own.
"""
import struct
import zlib

BLACK = (0, 0, 0)


class Image:
    """A width x height picture of (r, g, b) tuples, row-major, top row first."""

    def __init__(self, w, h, fill=BLACK):
        self.w = w
        self.h = h
        self.px = [fill] * (w * h)

    def get(self, x, y):
        return self.px[y * self.w + x]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def blend(self, x, y, c, a):
        """Mixes colour c over the pixel with opacity a (0..1)."""
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        if a >= 1:
            self.px[y * self.w + x] = c
            return
        o = self.px[y * self.w + x]
        self.px[y * self.w + x] = (
            int(round(o[0] + (c[0] - o[0]) * a)),
            int(round(o[1] + (c[1] - o[1]) * a)),
            int(round(o[2] + (c[2] - o[2]) * a)),
        )

    def fill_rect(self, x0, y0, x1, y1, c):
        """Fills [x0, x1) x [y0, y1)."""
        for y in range(max(0, y0), min(self.h, y1)):
            row = y * self.w
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[row + x] = c

    def paste(self, src, dx, dy, key=None):
        """Copies src onto this image at (dx, dy); pixels equal to key are skipped."""
        for y in range(src.h):
            for x in range(src.w):
                c = src.px[y * src.w + x]
                if key is not None and c == key:
                    continue
                self.set(dx + x, dy + y, c)

    def crop(self, x0, y0, w, h):
        out = Image(w, h)
        for y in range(h):
            for x in range(w):
                out.px[y * w + x] = self.get(x0 + x, y0 + y)
        return out

    def scaled(self, f):
        """Nearest-neighbour enlargement by a whole factor."""
        out = Image(self.w * f, self.h * f)
        for y in range(out.h):
            for x in range(out.w):
                out.px[y * out.w + x] = self.px[(y // f) * self.w + x // f]
        return out

    def flipped_x(self):
        out = Image(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                out.px[y * self.w + x] = self.px[y * self.w + self.w - 1 - x]
        return out

    def bmp_bytes(self):
        """24-bit uncompressed Windows BMP with a BITMAPINFOHEADER, bottom-up."""
        stride = (self.w * 3 + 3) & ~3
        pad = b"\0" * (stride - self.w * 3)
        rows = []
        for y in range(self.h - 1, -1, -1):
            base = y * self.w
            row = bytearray()
            for x in range(self.w):
                r, g, b = self.px[base + x]
                row += bytes((b, g, r))
            rows.append(bytes(row) + pad)
        data = b"".join(rows)
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return header + info + data

    def save_bmp(self, path):
        with open(path, "wb") as f:
            f.write(self.bmp_bytes())


class RGBA:
    """A decoded PNG: width, height and a flat list of (r, g, b, a)."""

    def __init__(self, w, h, px):
        self.w = w
        self.h = h
        self.px = px

    def composite_onto(self, img, dx=0, dy=0):
        for y in range(self.h):
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a:
                    img.blend(dx + x, dy + y, (r, g, b), a / 255.0)


def read_png(data):
    """Decodes an 8-bit RGBA or RGB, non-interlaced PNG (what rsvg-convert writes)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos = 8
    idat = b""
    w = h = ctype = 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * bpp
    out = bytearray(h * stride)
    prev = bytearray(stride)
    i = 0
    for y in range(h):
        ftype = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 255
            elif ftype == 2:
                line[x] = (line[x] + b) & 255
            elif ftype == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pr) & 255
        out[y * stride:(y + 1) * stride] = line
        prev = line
    px = []
    for j in range(0, len(out), bpp):
        if bpp == 4:
            px.append((out[j], out[j + 1], out[j + 2], out[j + 3]))
        else:
            px.append((out[j], out[j + 1], out[j + 2], 255))
    return RGBA(w, h, px)


def read_bmp(path):
    """Reads a 24-bit uncompressed BMP (bottom-up or top-down) into an Image."""
    with open(path, "rb") as f:
        data = f.read()
    off = struct.unpack("<I", data[10:14])[0]
    w, h = struct.unpack("<ii", data[18:26])
    bpp = struct.unpack("<H", data[28:30])[0]
    assert bpp == 24, "only 24-bit pictures are read"
    top_down = h < 0
    h = abs(h)
    stride = (w * 3 + 3) & ~3
    img = Image(w, h)
    for row in range(h):
        y = row if top_down else h - 1 - row
        base = off + row * stride
        for x in range(w):
            b, g, r = data[base + 3 * x:base + 3 * x + 3]
            img.px[y * w + x] = (r, g, b)
    return img
