# Pictures drawn with cairo (Debian's python3-cairo), anti-aliased: the bundle's plain pictures and
# the demo data's drawings. A Picture is an RGBA surface; shapes are paths that a Picture fills in a
# colour (flat or with alpha), and shapes combine (union, minus, both) into one coverage, so a
# translucent shape made of overlapping parts is laid on once. Words are set by pango-view in the
# WenQuanYi font (Debian's pango1.0-tools and fonts-wqy-microhei) and laid on with cairo.
# Saved as compressed PNG: RGB where the picture is opaque, RGBA where it is not, or its colours
# reduced to a palette by pngquant (Debian's pngquant) where that keeps every pixel within a few
# levels of the drawing and is smaller.
#   import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__))); from drawing import *
import io, math, os, struct, subprocess, tempfile, zlib

import cairo

FONT = 'WenQuanYi Micro Hei'


def _rgba(ctx, c):
    ctx.set_source_rgba(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, (c[3] if len(c) > 3 else 255) / 255.0)


class Shape:
    """A region of the plane. A path shape traces itself; any shape can lay its coverage with the
    context's source (opaque while a group is being built)."""
    def trace(self, ctx): raise NotImplementedError

    def cover(self, ctx):
        self.trace(ctx)
        ctx.fill()

    simple = True


class _Path(Shape):
    def __init__(self, trace, even_odd=False):
        self._trace, self._even_odd = trace, even_odd

    def trace(self, ctx): self._trace(ctx)

    def cover(self, ctx):
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD if self._even_odd else cairo.FILL_RULE_WINDING)
        self._trace(ctx)
        ctx.fill()
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


class _Stroke(Shape):
    """Strokes of width t through points in turn, with round ends and joins."""
    def __init__(self, points, t):
        self.points, self.t = points, t

    def trace(self, ctx): raise TypeError('a stroke has no outline to trace')

    def cover(self, ctx):
        ctx.save()
        ctx.set_line_width(self.t)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.move_to(*self.points[0])
        for p in self.points[1:]: ctx.line_to(*p)
        if len(self.points) == 1: ctx.close_path()
        ctx.stroke()
        ctx.restore()


class _Group(Shape):
    """Parts laid into one coverage in an alpha group, then laid on with the context's source."""
    simple = False

    def cover(self, ctx):
        ctx.push_group_with_content(cairo.CONTENT_ALPHA)
        # The group starts from OVER whatever the operator outside it: a group inside a minus or a
        # both is drawn under DEST_OUT or DEST_IN, which would leave its own new group empty.
        ctx.set_operator(cairo.OPERATOR_OVER)
        ctx.set_source_rgba(0, 0, 0, 1)
        self.build(ctx)
        mask = ctx.pop_group()
        ctx.mask(mask)

    def build(self, ctx): raise NotImplementedError


class _Union(_Group):
    def __init__(self, parts): self.parts = parts

    def build(self, ctx):
        for part in self.parts: part.cover(ctx)


class _Minus(_Group):
    def __init__(self, a, b): self.a, self.b = a, b

    def build(self, ctx):
        self.a.cover(ctx)
        ctx.set_operator(cairo.OPERATOR_DEST_OUT)
        self.b.cover(ctx)
        ctx.set_operator(cairo.OPERATOR_OVER)


class _Both(_Group):
    def __init__(self, a, b): self.a, self.b = a, b

    def build(self, ctx):
        self.a.cover(ctx)
        # DEST_IN is unbounded: it also clears what lies outside b.
        ctx.set_operator(cairo.OPERATOR_DEST_IN)
        self.b.cover(ctx)
        ctx.set_operator(cairo.OPERATOR_OVER)


class _Moved(_Group):
    """A shape drawn under a transformation (scaled, mirrored)."""
    def __init__(self, shape, matrix): self.shape, self.matrix = shape, matrix

    def build(self, ctx):
        ctx.save()
        ctx.transform(self.matrix)
        self.shape.cover(ctx)
        ctx.restore()


def rect(x0, y0, x1, y1): return _Path(lambda ctx: ctx.rectangle(x0, y0, x1 - x0, y1 - y0))


def rrect(x0, y0, x1, y1, r):
    r = max(0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
    if r <= 0: return rect(x0, y0, x1, y1)

    def trace(ctx):
        ctx.new_sub_path()
        ctx.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
        ctx.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
        ctx.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
        ctx.arc(x0 + r, y0 + r, r, math.pi, 3 * math.pi / 2)
        ctx.close_path()
    return _Path(trace)


def ellipse(cx, cy, rx, ry):
    def trace(ctx):
        if rx <= 0 or ry <= 0: return
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(rx, ry)
        ctx.new_sub_path()
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.close_path()
        ctx.restore()
    return _Path(trace)


def circle(cx, cy, r): return ellipse(cx, cy, r, r)


def ring(cx, cy, r0, r1, upper=False):
    """The band between radii r0 and r1; `upper`: its half above cy."""
    def trace(ctx):
        ctx.new_sub_path()
        if upper:
            ctx.arc(cx, cy, r1, math.pi, 2 * math.pi)
            ctx.arc_negative(cx, cy, r0, 2 * math.pi, math.pi)
        else:
            ctx.arc(cx, cy, r1, 0, 2 * math.pi)
            ctx.close_path()
            ctx.new_sub_path()
            ctx.arc_negative(cx, cy, r0, 2 * math.pi, 0)
        ctx.close_path()
    return _Path(trace)


def poly(points):
    def trace(ctx):
        ctx.move_to(*points[0])
        for p in points[1:]: ctx.line_to(*p)
        ctx.close_path()
    return _Path(trace)


def tri(ax, ay, bx, by, cx, cy): return poly([(ax, ay), (bx, by), (cx, cy)])


def segment(ax, ay, bx, by, t):
    """A stroke of width t from (ax, ay) to (bx, by) with round ends."""
    return _Stroke([(ax, ay), (bx, by)], t)


def polyline(points, t):
    """Strokes of width t through the points in turn, joined round."""
    return _Stroke(list(points), t)


def arc(cx, cy, r, t, a0, a1):
    """A band t wide along the circle of radius r from angle a0 to a1 (radians, clockwise on the
    screen from the x axis), cut square at its ends."""
    def trace(ctx):
        ctx.new_sub_path()
        ctx.arc(cx, cy, r + t / 2, a0, a1)
        ctx.arc_negative(cx, cy, max(0, r - t / 2), a1, a0)
        ctx.close_path()
    return _Path(trace)


def heart(cx, cy, s):
    """The classic implicit heart (u² + v² - 1)³ = u² v³, s pixels across, about (cx, cy): its
    outline found along rays from its middle (it is star-shaped about it), in fine steps."""
    def inside(u, v): return (u*u + v*v - 1)**3 - u*u*v**3 <= 0
    k, points = s / 2.2, []
    for i in range(360):
        a = i * math.pi / 180
        lo, hi = 0.0, 2.0
        for _ in range(30):
            mid = (lo + hi) / 2
            if inside(mid * math.cos(a), mid * math.sin(a)): lo = mid
            else: hi = mid
        u, v = lo * math.cos(a), lo * math.sin(a)
        points.append((cx + u * k, cy - (v - 0.25) * k))
    return poly(points)


def union(*parts): return _Union(parts)
def minus(a, b): return _Minus(a, b)
def both(a, b): return _Both(a, b)
def scaled(shape, k): return _Moved(shape, cairo.Matrix(xx=k, yy=k))
def mirrored(shape, w): return _Moved(shape, cairo.Matrix(xx=-1, x0=w))


def below(f, x0, x1, bottom, step=2):
    """The region under the curve y = f(x) from x0 to x1, down to y = bottom (a hill's or a wave's outline)."""
    n = max(2, int(math.ceil((x1 - x0) / step)))
    top = [(x0 + (x1 - x0) * i / n, f(x0 + (x1 - x0) * i / n)) for i in range(n + 1)]
    return poly(top + [(x1, bottom), (x0, bottom)])


class Picture:
    """A w x h RGBA picture, transparent or filled with `background`."""
    def __init__(self, w, h, background=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_antialias(cairo.ANTIALIAS_GOOD)
        if background[3]:
            _rgba(self.ctx, background)
            self.ctx.paint()

    def fill(self, shape, colour):
        """Lays shape on in colour (its alpha included)."""
        ctx = self.ctx
        if shape.simple or colour[3] == 255:
            _rgba(ctx, colour)
            shape.cover(ctx)
            return
        # A translucent shape of several parts: its parts make one coverage, laid on once.
        ctx.push_group_with_content(cairo.CONTENT_ALPHA)
        ctx.set_source_rgba(0, 0, 0, 1)
        shape.cover(ctx)
        mask = ctx.pop_group()
        _rgba(ctx, colour)
        ctx.mask(mask)

    def gradient(self, top, bottom):
        """Paints the whole picture from `top` at its head to `bottom` at its foot."""
        self.vertical([(0, top), (1, bottom)])

    def vertical(self, stops):
        """Paints the whole picture in a vertical gradient through the colours of stops, each
        (offset from 0 at the head to 1 at the foot, colour)."""
        g = cairo.LinearGradient(0, 0, 0, self.h)
        for at, c in stops:
            g.add_color_stop_rgba(at, *(v / 255.0 for v in c[:3]), c[3] / 255.0)
        self.ctx.save()
        self.ctx.set_operator(cairo.OPERATOR_SOURCE)
        self.ctx.set_source(g)
        self.ctx.paint()
        self.ctx.restore()

    def put(self, shape, colour):
        """Lays colour in place of what lies inside shape (its edge mixed with what is there)."""
        self.ctx.save()
        self.ctx.set_operator(cairo.OPERATOR_SOURCE)
        _rgba(self.ctx, colour)
        shape.cover(self.ctx)
        self.ctx.restore()

    def clear(self, shape):
        """Makes what lies inside shape transparent again."""
        self.ctx.save()
        self.ctx.set_operator(cairo.OPERATOR_DEST_OUT)
        self.ctx.set_source_rgba(0, 0, 0, 1)
        shape.cover(self.ctx)
        self.ctx.restore()

    def words(self, x, y, text, size, colour=(255, 255, 255, 255), bold=True, font=FONT):
        """Sets text (size pixels high) with its top left at (x, y); returns its (width, height)."""
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, 't.png')
            subprocess.run(['pango-view', '-q', '--pixels', '--background=transparent', '--margin=0',
                            '--foreground=#%02x%02x%02x' % tuple(colour[:3]),
                            '--font=%s %s%d' % (font, 'Bold ' if bold else '', size), '-o', path, '--text=' + text], check=True)
            set_words = cairo.ImageSurface.create_from_png(path)
        self.ctx.save()
        self.ctx.set_source_surface(set_words, x, y)
        self.ctx.paint_with_alpha(colour[3] / 255.0)
        self.ctx.restore()
        return set_words.get_width(), set_words.get_height()

    def opaque(self):
        self.surface.flush()
        alpha = bytes(self.surface.get_data())[3::4]
        return alpha.count(255) == len(alpha)

    def save(self, path):
        """Writes the picture as a PNG (RGB when every pixel is opaque), compressed at zlib's best."""
        surface = self.surface
        if self.opaque():
            surface = cairo.ImageSurface(cairo.FORMAT_RGB24, self.w, self.h)
            ctx = cairo.Context(surface)
            ctx.set_source_surface(self.surface)
            ctx.paint()
        out = io.BytesIO()
        surface.write_to_png(out)
        png = _recompressed(out.getvalue())
        os.makedirs(os.path.dirname(path) or '.', exist_ok=True)
        with open(path, 'wb') as f:
            f.write(min(png, _palette(png), key=len))


def _palette(png):
    """The same picture in at most 256 colours without dithering, or png itself where pngquant
    cannot keep it within its quality floor."""
    done = subprocess.run(['pngquant', '--quality=90-100', '--speed', '1', '--nofs', '--strip', '-'],
                          input=png, capture_output=True)
    if done.returncode == 0 and done.stdout.startswith(b'\x89PNG'): return done.stdout
    # 98 and 99: the result would be larger or below the floor.
    if done.returncode not in (98, 99): raise RuntimeError('pngquant: ' + done.stderr.decode(errors='replace'))
    return png


class Canvas(Picture):
    """A Picture with the calls the demo's drawings of things are written in (a rectangle with
    rounded corners of radius r, an ellipse, a ring, a polygon, a stroke with round ends)."""
    def rect(self, x0, y0, x1, y1, c, r=0): self.fill(rrect(x0, y0, x1, y1, r), c)
    def ellipse(self, cx, cy, rx, ry, c): self.fill(ellipse(cx, cy, rx, ry), c)
    def ring(self, cx, cy, r0, r1, c, upper=False): self.fill(ring(cx, cy, r0, r1, upper), c)
    def poly(self, pts, c): self.fill(poly(pts), c)
    def line(self, ax, ay, bx, by, t, c): self.fill(segment(ax, ay, bx, by, t), c)


def _recompressed(png):
    """The same PNG with its pixel data in one IDAT chunk at zlib's best compression."""
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    i, head, idat = 8, [], b''
    while i < len(png):
        n = struct.unpack('>I', png[i:i + 4])[0]
        t, d = png[i + 4:i + 8], png[i + 8:i + 8 + n]
        i += 12 + n
        if t == b'IDAT': idat += d
        elif t == b'IHDR': head.append(chunk(t, d))
    return png[:8] + b''.join(head) + chunk(b'IDAT', zlib.compress(zlib.decompress(idat), 9)) + chunk(b'IEND', b'')
