# Plain pictures for the bundle and the demo data: an RGBA pixel buffer, shapes as inside-tests
# (filled flat or anti-aliased) and an uncompressed-filter PNG writer. The make-* scripts draw flat
# shapes with it; no artwork.
#   import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__))); import flatpng
import os, struct, zlib


def canvas(w, h, colour=(0, 0, 0, 0)):
    return bytearray(bytes(colour) * (w * h))


def png(path, w, h, px):
    raw = b''.join(b'\x00' + bytes(px[y*w*4:(y+1)*w*4]) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + \
        chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    os.makedirs(os.path.dirname(path) or '.', exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def fill(px, w, h, inside, c):
    for y in range(h):
        for x in range(w):
            if inside(x + 0.5, y + 0.5):
                i = (y*w + x)*4
                px[i:i+4] = bytes(c)


def rect(x0, y0, x1, y1): return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1
def circle(cx, cy, r): return lambda x, y: (x-cx)**2 + (y-cy)**2 <= r*r
def ring(cx, cy, r0, r1): return lambda x, y: r0*r0 <= (x-cx)**2 + (y-cy)**2 <= r1*r1


def rrect(x0, y0, x1, y1, r):
    def f(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1): return False
        cx = min(max(x, x0+r), x1-r); cy = min(max(y, y0+r), y1-r)
        return (x-cx)**2 + (y-cy)**2 <= r*r
    return f


def segment(ax, ay, bx, by, t):
    """A stroke of width t from (ax, ay) to (bx, by) with round ends."""
    def f(x, y):
        dx, dy = bx-ax, by-ay
        k = max(0, min(1, ((x-ax)*dx + (y-ay)*dy) / (dx*dx + dy*dy)))
        return (x-ax-k*dx)**2 + (y-ay-k*dy)**2 <= t*t/4
    return f


def polyline(points, t):
    """Strokes of width t through the points in turn, joined round."""
    parts = [segment(ax, ay, bx, by, t) for (ax, ay), (bx, by) in zip(points, points[1:])]
    return lambda x, y: any(part(x, y) for part in parts)


def tri(ax, ay, bx, by, cx, cy):
    def s(px, py, x0, y0, x1, y1): return (x1-x0)*(py-y0) - (y1-y0)*(px-x0)
    def f(x, y):
        a, b, c = s(x, y, ax, ay, bx, by), s(x, y, bx, by, cx, cy), s(x, y, cx, cy, ax, ay)
        return (a >= 0 and b >= 0 and c >= 0) or (a <= 0 and b <= 0 and c <= 0)
    return f


def blend(px, w, x, y, c, a):
    """Lays colour c, its alpha scaled by a (0..1), over the pixel at (x, y)."""
    i = (y*w + x)*4
    sa = a * c[3] / 255.0
    da = px[i+3] / 255.0
    oa = sa + da*(1-sa)
    if oa <= 0: return
    for k in range(3):
        px[i+k] = int((c[k]*sa + px[i+k]*da*(1-sa)) / oa + 0.5)
    px[i+3] = int(oa*255 + 0.5)


def fill_smooth(px, w, h, inside, c, ss=3):
    """Like fill, but anti-aliased: each pixel is tested at ss x ss points and c is blended over
    what is there by the share of points inside."""
    for y in range(h):
        for x in range(w):
            n = sum(1 for sy in range(ss) for sx in range(ss) if inside(x + (sx+0.5)/ss, y + (sy+0.5)/ss))
            if n: blend(px, w, x, y, c, n/(ss*ss))


def read(path):
    """(w, h, RGBA rows) of an 8-bit RGB or RGBA PNG without interlacing, as pango-view and png() write."""
    d = open(path, 'rb').read()
    i, idat, w, h, ct = 8, b'', 0, 0, 6
    while i < len(d):
        n = struct.unpack('>I', d[i:i+4])[0]
        t, c = d[i+4:i+8], d[i+8:i+8+n]
        i += 12 + n
        if t == b'IHDR':
            w, h, depth, ct, _, _, interlace = struct.unpack('>IIBBBBB', c)
            if depth != 8 or ct not in (2, 6) or interlace: raise ValueError(path + ': not an 8-bit RGB(A) PNG')
        elif t == b'IDAT': idat += c
    raw, bpp = zlib.decompress(idat), (4 if ct == 6 else 3)
    stride, prev, rows, o = w * bpp, bytearray(w * bpp), [], 0
    for _ in range(h):
        f, line = raw[o], bytearray(raw[o+1:o+1+stride])
        o += 1 + stride
        for x in range(stride):
            a = line[x-bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x-bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2*c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rows.append(bytes(line) if bpp == 4 else b''.join(bytes(line[k:k+3]) + b'\xff' for k in range(0, stride, 3)))
    return w, h, rows
