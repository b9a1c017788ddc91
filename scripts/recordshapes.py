# Drawings of the things the demo data's records name (headphones, a mug, a kettle, a camera, a
# chair, ...), the words that name each kind, and the post, goods and item pictures drawn from them.
# Shared by make-record-pictures (the records' pictures) and make-poster-pictures (banners).
import math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drawing import Canvas


# Each kind: the words that name it, and how to draw it around (cx, cy) at scale s (1 = a 640-high
# picture), in its body and accent colours; `hole` is the colour behind it.
def headphones(c, x, y, s, body, accent, hole):
    c.ring(x, y - 40*s, 150*s, 185*s, body, upper=True)
    c.rect(x - 200*s, y - 60*s, x - 110*s, y + 120*s, accent, 36*s)
    c.rect(x + 110*s, y - 60*s, x + 200*s, y + 120*s, accent, 36*s)


def earbuds(c, x, y, s, body, accent, hole):
    # True-wireless earbuds: the two buds side by side, each a round shell with its ear tip turned
    # inwards and a short stem, over the pill-shaped charging case with its seam and light.
    c.rect(x - 170*s, y + 60*s, x + 170*s, y + 190*s, body, 60*s)
    c.rect(x - 170*s, y + 104*s, x + 170*s, y + 112*s, accent)
    c.ellipse(x, y + 150*s, 7*s, 7*s, (120, 210, 140, 255))
    for side in (-1, 1):
        bx = x + side * 95*s
        c.line(bx + side * 20*s, y - 80*s, bx + side * 45*s, y + 10*s, 34*s, body)
        c.ellipse(bx, y - 110*s, 72*s, 66*s, body)
        c.ellipse(bx - side * 58*s, y - 122*s, 34*s, 30*s, accent)
        c.ellipse(bx + side * 10*s, y - 124*s, 26*s, 20*s, (255, 255, 255, 60))


def mug(c, x, y, s, body, accent, hole):
    c.rect(x - 120*s, y - 150*s, x + 120*s, y + 170*s, body, 30*s)
    c.rect(x + 100*s, y - 80*s, x + 190*s, y + 70*s, body, 45*s)
    c.rect(x + 125*s, y - 50*s, x + 165*s, y + 40*s, hole, 20*s)
    c.rect(x - 120*s, y - 60*s, x + 120*s, y - 30*s, accent)


def latte(c, x, y, s, body, accent, hole):
    # A cup of coffee on its saucer seen from the side and a little above: the saucer's rim and
    # well, the handle, a cup wider at the lip, dark coffee with its crema and a pale heart, steam.
    shade = tuple(int(v * 0.78) for v in accent[:3]) + (255,)
    c.ellipse(x, y + 162*s, 245*s, 46*s, shade)
    c.ellipse(x, y + 150*s, 245*s, 44*s, accent)
    c.ellipse(x, y + 146*s, 150*s, 24*s, shade)
    c.ring(x + 158*s, y + 10*s, 40*s, 72*s, body)
    c.poly([(x - 172*s, y - 110*s), (x + 172*s, y - 110*s), (x + 122*s, y + 140*s), (x - 122*s, y + 140*s)], body)
    c.ellipse(x, y + 140*s, 122*s, 22*s, body)
    c.rect(x - 130*s, y - 80*s, x - 104*s, y + 110*s, (255, 255, 255, 70), 12*s)
    c.ellipse(x, y - 110*s, 172*s, 38*s, tuple(int(v * 0.9) for v in body[:3]) + (255,))
    c.ellipse(x, y - 108*s, 156*s, 31*s, (62, 36, 22, 255))
    c.ellipse(x, y - 107*s, 128*s, 23*s, (186, 128, 74, 255))
    c.ellipse(x - 16*s, y - 106*s, 30*s, 11*s, (244, 226, 196, 255))
    c.ellipse(x + 16*s, y - 106*s, 30*s, 11*s, (244, 226, 196, 255))
    c.poly([(x - 44*s, y - 104*s), (x + 44*s, y - 104*s), (x, y - 88*s)], (244, 226, 196, 255))
    for dx in (-70, 0, 70):
        left, right = [], []
        for i in range(25):
            t = i / 24
            cx = x + dx*s + 16*s * math.sin(t * 2 * math.pi + dx / 40)
            cy = y - 160*s - t * 150*s
            half = (9 - 5 * t) * s
            left.append((cx - half, cy))
            right.append((cx + half, cy))
        c.poly(left + right[::-1], (255, 255, 255, 150))


def tumbler(c, x, y, s, body, accent, hole):
    # A travel cup: a tall tumbler narrowing a little to its foot, the lid with its sipping slot,
    # and a grip sleeve round its middle.
    c.poly([(x - 110*s, y - 140*s), (x + 110*s, y - 140*s), (x + 88*s, y + 190*s), (x - 88*s, y + 190*s)], body)
    c.rect(x - 122*s, y - 200*s, x + 122*s, y - 130*s, accent, 22*s)
    c.rect(x - 100*s, y - 226*s, x + 100*s, y - 190*s, accent, 16*s)
    c.rect(x + 20*s, y - 220*s, x + 70*s, y - 208*s, (40, 40, 46, 255), 6*s)
    c.poly([(x - 106*s, y - 30*s), (x + 106*s, y - 30*s), (x + 97*s, y + 100*s), (x - 97*s, y + 100*s)], accent)
    c.rect(x - 80*s, y - 120*s, x - 60*s, y - 40*s, (255, 255, 255, 70), 8*s)


def gooseneck(c, x, y, s, ends, base, tip, lip, colour):
    """A gooseneck spout along the cubic curve through `ends` (design units about (x, y), scaled by
    s), `base` thick at the body narrowing to `tip`, ending in a short downturned lip of `lip`
    (its length across and down, and its thickness)."""
    spout = [tuple(sum(w * p[k] for w, p in zip(((1 - t)**3, 3*t*(1 - t)**2, 3*t*t*(1 - t), t**3), ends)) for k in (0, 1))
             for t in (i / 20 for i in range(21))]
    spout = [(x + (px - x) * s, y + (py - y) * s) for px, py in spout]
    for i, ((ax, ay), (bx, by)) in enumerate(zip(spout, spout[1:])): c.line(ax, ay, bx, by, (base - (base - tip) * i / 20)*s, colour)
    tx, ty = spout[-1]
    c.line(tx, ty, tx - lip[0]*s, ty + lip[1]*s, lip[2]*s, colour)


def kettle(c, x, y, s, body, accent, hole):
    # A pour-over kettle: the body with its lid and knob, the handle behind, and the thin gooseneck
    # spout that leaves the body low through a collar, climbs in one long curve and ends in a short
    # downturned tip. The long spout sets the whole a little to the right; raised a little, it
    # stands about centred on (x, y) from the knob to the foot, so that a card showing only the
    # middle of its picture shows it whole.
    x += 40*s
    y -= 30*s
    c.line(x + 120*s, y - 40*s, x + 200*s, y - 40*s, 24*s, accent)
    c.line(x + 200*s, y - 40*s, x + 200*s, y + 110*s, 24*s, accent)
    c.line(x + 200*s, y + 110*s, x + 120*s, y + 130*s, 24*s, accent)
    # Thicker at the body, thinner at the tip.
    gooseneck(c, x, y, s, [(x - 100, y + 130), (x - 230, y + 130), (x - 230, y - 40), (x - 300, y - 90)], 26, 16, (18, 16, 15), body)
    c.rect(x - 130*s, y - 90*s, x + 130*s, y + 170*s, body, 60*s)
    c.ellipse(x - 122*s, y + 118*s, 26*s, 30*s, body)
    c.ellipse(x, y - 88*s, 110*s, 18*s, accent)
    c.rect(x - 16*s, y - 130*s, x + 16*s, y - 96*s, accent, 10*s)


def pour_over_set(c, x, y, s, body, accent, hole):
    # The pour-over set: the kettle on the left, and on the right the dripper sitting on its glass
    # server with coffee in the bottom.
    kettle(c, x - 85*s, y + (40 + 30*0.68)*s, 0.68*s, body, accent, hole)
    glass = (210, 226, 234, 170)
    c.rect(x + 110*s, y + 30*s, x + 250*s, y + 205*s, glass, 30*s)
    c.rect(x + 116*s, y + 130*s, x + 244*s, y + 199*s, (92, 54, 30, 255), 24*s)
    c.rect(x + 242*s, y + 70*s, x + 268*s, y + 150*s, glass, 12*s)
    c.poly([(x + 92*s, y - 80*s), (x + 268*s, y - 80*s), (x + 208*s, y + 20*s), (x + 152*s, y + 20*s)], body)
    c.rect(x + 100*s, y - 90*s, x + 260*s, y - 74*s, accent, 6*s)
    c.rect(x + 138*s, y + 16*s, x + 222*s, y + 34*s, body, 6*s)


def starter_set(c, x, y, s, body, accent, hole):
    # The pour-over starter set: on the left the hand grinder (its cylinder, the lid with the crank
    # and its wooden knob, the catch cup below a seam), on the right the flat scale with its display
    # and on it the glass server with coffee in the bottom under a cone dripper with its grounds.
    wood = (150, 104, 62, 255)
    glass = (210, 226, 234, 170)
    shade = tuple(int(v * 0.7) for v in body[:3]) + (255,)
    c.rect(x - 236*s, y - 120*s, x - 104*s, y + 200*s, body, 22*s)
    c.rect(x - 236*s, y + 60*s, x - 104*s, y + 74*s, shade)
    c.rect(x - 244*s, y - 140*s, x - 96*s, y - 104*s, accent, 12*s)
    c.rect(x - 178*s, y - 176*s, x - 162*s, y - 138*s, shade, 4*s)
    c.line(x - 170*s, y - 170*s, x - 60*s, y - 200*s, 14*s, shade)
    c.rect(x - 76*s, y - 236*s, x - 44*s, y - 184*s, wood, 14*s)
    c.rect(x - 70*s, y + 150*s, x + 250*s, y + 204*s, body, 18*s)
    c.rect(x + 150*s, y + 164*s, x + 226*s, y + 190*s, (150, 210, 170, 255), 5*s)
    c.ellipse(x - 30*s, y + 177*s, 11*s, 11*s, accent)
    c.rect(x - 20*s, y + 10*s, x + 180*s, y + 152*s, glass, 36*s)
    c.rect(x - 14*s, y + 86*s, x + 174*s, y + 146*s, (92, 54, 30, 255), 30*s)
    c.ring(x + 182*s, y + 80*s, 22*s, 38*s, glass)
    c.poly([(x - 50*s, y - 130*s), (x + 210*s, y - 130*s), (x + 120*s, y - 10*s), (x + 40*s, y - 10*s)], body)
    for k in (-2, -1, 0, 1, 2):
        c.line(x + 80*s + k*40*s, y - 122*s, x + 80*s + k*12*s, y - 18*s, 5*s, shade)
    c.ellipse(x + 80*s, y - 130*s, 130*s, 14*s, (92, 58, 36, 255))
    c.rect(x + 20*s, y - 14*s, x + 140*s, y + 6*s, accent, 6*s)


def scale(c, x, y, s, body, accent, hole):
    # A flat kitchen scale seen from the front and a little above: the weighing plate, the base
    # with its display window and two buttons.
    c.ellipse(x, y - 20*s, 230*s, 46*s, accent)
    c.rect(x - 250*s, y + 10*s, x + 250*s, y + 140*s, body, 30*s)
    c.rect(x - 90*s, y + 40*s, x + 90*s, y + 100*s, (40, 44, 52, 255), 10*s)
    c.rect(x - 70*s, y + 55*s, x + 40*s, y + 85*s, (150, 210, 170, 255), 4*s)
    c.ellipse(x + 150*s, y + 75*s, 22*s, 22*s, accent)
    c.ellipse(x - 150*s, y + 75*s, 22*s, 22*s, accent)


def lamp(c, x, y, s, body, accent, hole):
    c.poly([(x - 170*s, y - 40*s), (x - 90*s, y - 220*s), (x + 90*s, y - 220*s), (x + 170*s, y - 40*s)], body)
    c.rect(x - 14*s, y - 40*s, x + 14*s, y + 150*s, accent, 6*s)
    c.rect(x - 120*s, y + 150*s, x + 120*s, y + 185*s, accent, 16*s)


def bag(c, x, y, s, body, accent, hole):
    c.rect(x - 200*s, y - 100*s, x + 200*s, y + 190*s, body, 24*s)
    c.rect(x - 90*s, y - 200*s, x + 90*s, y - 80*s, accent, 60*s)
    c.rect(x - 60*s, y - 170*s, x + 60*s, y - 100*s, hole, 40*s)
    c.rect(x - 200*s, y - 20*s, x + 200*s, y + 10*s, accent)


def backpack(c, x, y, s, body, accent, hole):
    # A backpack from the front: the shoulder straps showing at both sides, the grab loop on top, a
    # tall body rounded at the top, its front pocket and zip line.
    c.rect(x - 185*s, y - 110*s, x - 140*s, y + 150*s, accent, 20*s)
    c.rect(x + 140*s, y - 110*s, x + 185*s, y + 150*s, accent, 20*s)
    c.ring(x, y - 205*s, 34*s, 52*s, accent, upper=True)
    c.rect(x - 160*s, y - 210*s, x + 160*s, y + 190*s, body, 110*s)
    c.line(x - 110*s, y - 110*s, x + 110*s, y - 110*s, 10*s, accent)
    c.rect(x - 115*s, y + 10*s, x + 115*s, y + 160*s, accent, 30*s)
    c.line(x - 85*s, y + 45*s, x + 85*s, y + 45*s, 8*s, body)


def bottle(c, x, y, s, body, accent, hole):
    c.rect(x - 90*s, y - 130*s, x + 90*s, y + 190*s, body, 45*s)
    c.rect(x - 70*s, y - 210*s, x + 70*s, y - 120*s, accent, 18*s)
    c.rect(x - 90*s, y + 20*s, x + 90*s, y + 70*s, accent)


def camera(c, x, y, s, body, accent, hole):
    c.rect(x - 90*s, y - 170*s, x + 10*s, y - 110*s, body, 12*s)
    c.rect(x - 230*s, y - 120*s, x + 230*s, y + 150*s, body, 30*s)
    c.rect(x - 230*s, y - 40*s, x + 230*s, y + 60*s, accent)
    c.ellipse(x + 10*s, y + 15*s, 105*s, 105*s, (40, 40, 44, 255))
    c.ellipse(x + 10*s, y + 15*s, 70*s, 70*s, (90, 110, 140, 255))
    c.ellipse(x + 30*s, y - 5*s, 20*s, 20*s, (220, 230, 245, 255))
    c.rect(x + 130*s, y - 105*s, x + 200*s, y - 70*s, (250, 250, 250, 255), 6*s)


def chair(c, x, y, s, body, accent, hole):
    c.line(x - 150*s, y + 190*s, x + 120*s, y - 40*s, 22*s, accent)
    c.line(x + 150*s, y + 190*s, x - 120*s, y - 40*s, 22*s, accent)
    c.rect(x - 170*s, y - 60*s, x + 170*s, y - 10*s, body, 16*s)
    c.rect(x - 150*s, y - 230*s, x + 150*s, y - 70*s, body, 20*s)


def speaker(c, x, y, s, body, accent, hole):
    c.rect(x - 150*s, y - 210*s, x + 150*s, y + 190*s, body, 30*s)
    c.ellipse(x, y - 90*s, 60*s, 60*s, accent)
    c.ellipse(x, y + 80*s, 95*s, 95*s, accent)
    c.ellipse(x, y + 80*s, 40*s, 40*s, hole)


def shirt(c, x, y, s, body, accent, hole):
    c.poly([(x - 90*s, y - 200*s), (x - 230*s, y - 130*s), (x - 180*s, y - 40*s), (x - 130*s, y - 70*s), (x - 130*s, y + 190*s),
            (x + 130*s, y + 190*s), (x + 130*s, y - 70*s), (x + 180*s, y - 40*s), (x + 230*s, y - 130*s), (x + 90*s, y - 200*s)], body)
    c.ellipse(x, y - 200*s, 50*s, 28*s, hole)


def jacket(c, x, y, s, body, accent, hole):
    # A shell jacket from the front: long sleeves down to cuffs, a hood standing behind the collar,
    # the zip from the chin to the hem with its pull, two zipped chest pockets and a hem band.
    inside = tuple(int(v * 0.68) for v in body[:3]) + (255,)
    c.ellipse(x, y - 200*s, 96*s, 62*s, body)
    c.ellipse(x, y - 190*s, 62*s, 40*s, inside)
    # The sleeves hang a little away from the body.
    c.poly([(x - 110*s, y - 190*s), (x - 190*s, y - 150*s), (x - 250*s, y + 150*s), (x - 190*s, y + 160*s), (x - 140*s, y - 40*s)], body)
    c.poly([(x + 110*s, y - 190*s), (x + 190*s, y - 150*s), (x + 250*s, y + 150*s), (x + 190*s, y + 160*s), (x + 140*s, y - 40*s)], body)
    c.line(x - 252*s, y + 146*s, x - 192*s, y + 156*s, 24*s, accent)
    c.line(x + 252*s, y + 146*s, x + 192*s, y + 156*s, 24*s, accent)
    c.poly([(x - 110*s, y - 195*s), (x + 110*s, y - 195*s), (x + 155*s, y - 140*s), (x + 150*s, y + 200*s),
            (x - 150*s, y + 200*s), (x - 155*s, y - 140*s)], body)
    c.poly([(x - 52*s, y - 200*s), (x, y - 150*s), (x + 52*s, y - 200*s), (x + 40*s, y - 218*s), (x - 40*s, y - 218*s)], inside)
    c.rect(x - 150*s, y + 172*s, x + 150*s, y + 200*s, accent, 6*s)
    c.rect(x - 5*s, y - 160*s, x + 5*s, y + 200*s, accent)
    c.rect(x - 12*s, y - 160*s, x + 12*s, y - 120*s, accent, 5*s)
    c.line(x - 120*s, y - 60*s, x - 50*s, y - 80*s, 8*s, accent)
    c.line(x + 120*s, y - 60*s, x + 50*s, y - 80*s, 8*s, accent)
    c.line(x - 150*s, y - 140*s, x - 110*s, y - 195*s, 6*s, accent)
    c.line(x + 150*s, y - 140*s, x + 110*s, y - 195*s, 6*s, accent)


def phone(c, x, y, s, body, accent, hole):
    c.rect(x - 110*s, y - 220*s, x + 110*s, y + 220*s, body, 30*s)
    c.rect(x - 95*s, y - 190*s, x + 95*s, y + 190*s, accent, 12*s)
    c.rect(x - 30*s, y - 208*s, x + 30*s, y - 200*s, hole, 4*s)


def cable(c, x, y, s, body, accent, hole):
    # A charging cable tied in a loose coil, its two ends hanging out below, each with its plug:
    # the housing in the cable's colour and the metal tip.
    for k in (-1, 0, 1):
        c.ring(x + k*36*s, y - 30*s + k*8*s, 112*s, 128*s, body)
    for sx in (-1, 1):
        ax, ay = x + sx*118*s, y + 40*s
        ex, ey = x + sx*205*s, y + 140*s
        c.line(ax, ay, ex, ey, 16*s, body)
        c.line(ex, ey, ex + sx*22*s, ey + 26*s, 40*s, body)
        c.line(ex + sx*30*s, ey + 36*s, ex + sx*44*s, ey + 52*s, 22*s, accent)


def candle(c, x, y, s, body, accent, hole):
    c.rect(x - 130*s, y - 80*s, x + 130*s, y + 190*s, body, 26*s)
    c.rect(x - 130*s, y + 20*s, x + 130*s, y + 90*s, accent)
    c.rect(x - 4*s, y - 120*s, x + 4*s, y - 80*s, (60, 60, 60, 255))
    c.ellipse(x, y - 150*s, 22*s, 40*s, (255, 170, 60, 255))


def umbrella(c, x, y, s, body, accent, hole):
    c.ellipse(x, y - 40*s, 240*s, 170*s, body)
    c.rect(x - 250*s, y - 40*s, x + 250*s, y + 140*s, hole)
    c.line(x, y - 40*s, x, y + 160*s, 16*s, accent)
    c.ring(x + 30*s, y + 160*s, 14*s, 30*s, accent)


def box(c, x, y, s, body, accent, hole):
    c.rect(x - 200*s, y - 60*s, x + 200*s, y + 180*s, body, 14*s)
    c.rect(x - 215*s, y - 110*s, x + 215*s, y - 50*s, accent, 14*s)
    c.rect(x - 50*s, y + 10*s, x + 50*s, y + 30*s, accent, 8*s)


def scarf(c, x, y, s, body, accent, hole):
    for k in range(6):
        c.rect(x - 220*s, y - 150*s + k*40*s, x + 220*s, y - 118*s + k*40*s, body if k % 2 == 0 else accent, 10*s)
    for k in range(9):
        c.rect(x - 200*s + k*50*s, y + 100*s, x - 190*s + k*50*s, y + 160*s, accent)


def shoe(c, x, y, s, body, accent, hole):
    # A running shoe from the side, toe to the right: a low upper that dips at the ankle, a pull
    # tab at the heel, laces over the instep, the side stripes, and a thick light midsole that
    # curves up under the toe, on a dark outsole.
    c.poly([(x - 235*s, y + 70*s), (x - 240*s, y - 40*s), (x - 215*s, y - 70*s), (x - 150*s, y - 40*s), (x - 90*s, y - 55*s),
            (x + 20*s, y - 30*s), (x + 140*s, y + 10*s), (x + 220*s, y + 45*s), (x + 245*s, y + 85*s), (x + 235*s, y + 100*s)], body)
    c.rect(x - 244*s, y - 90*s, x - 216*s, y - 46*s, accent, 10*s)
    c.ellipse(x - 150*s, y - 42*s, 60*s, 14*s, hole)
    # The heel counter and the toe cap in the accent colour, the laces over the instep.
    c.poly([(x - 238*s, y - 4*s), (x - 196*s, y - 14*s), (x - 184*s, y + 70*s), (x - 236*s, y + 70*s)], accent)
    c.poly([(x + 140*s, y + 10*s), (x + 220*s, y + 45*s), (x + 245*s, y + 85*s), (x + 120*s, y + 80*s)], accent)
    for k in range(4):
        c.line(x - 70*s + k*40*s, y - 28*s + k*14*s, x - 40*s + k*40*s, y - 44*s + k*14*s, 9*s, accent)
    sole = (246, 246, 242, 255)
    c.poly([(x - 245*s, y + 60*s), (x + 235*s, y + 95*s), (x + 262*s, y + 70*s), (x + 255*s, y + 115*s), (x + 215*s, y + 135*s),
            (x - 230*s, y + 135*s), (x - 255*s, y + 100*s)], sole)
    c.rect(x - 232*s, y + 126*s, x + 215*s, y + 146*s, (60, 60, 64, 255), 8*s)


def bento(c, x, y, s, body, accent, hole):
    c.rect(x - 230*s, y - 150*s, x + 230*s, y + 170*s, body, 24*s)
    c.rect(x - 200*s, y - 120*s, x - 10*s, y + 140*s, (250, 246, 236, 255), 10*s)
    c.rect(x + 10*s, y - 120*s, x + 200*s, y + 5*s, (120, 170, 90, 255), 10*s)
    c.rect(x + 10*s, y + 20*s, x + 200*s, y + 140*s, accent, 10*s)
    c.ellipse(x - 100*s, y + 10*s, 40*s, 30*s, (230, 120, 60, 255))


def tent(c, x, y, s, body, accent, hole):
    c.poly([(x - 250*s, y + 170*s), (x, y - 190*s), (x + 250*s, y + 170*s)], body)
    c.poly([(x - 60*s, y + 170*s), (x, y + 20*s), (x + 60*s, y + 170*s)], accent)


def table(c, x, y, s, body, accent, hole):
    # A desk seen from the front and a little above: the top with its thickness, four straight legs
    # (the back two shorter, behind), a drawer under one side with its pull, a crossbar at the back.
    top = tuple(int(v * 0.82) for v in body[:3]) + (255,)
    c.line(x - 170*s, y - 40*s, x - 170*s, y + 120*s, 18*s, accent)
    c.line(x + 170*s, y - 40*s, x + 170*s, y + 120*s, 18*s, accent)
    c.line(x - 170*s, y + 60*s, x + 170*s, y + 60*s, 10*s, accent)
    c.poly([(x - 215*s, y - 110*s), (x + 215*s, y - 110*s), (x + 250*s, y - 60*s), (x - 250*s, y - 60*s)], body)
    c.rect(x - 250*s, y - 62*s, x + 250*s, y - 34*s, top, 4*s)
    c.line(x - 225*s, y - 40*s, x - 225*s, y + 185*s, 22*s, accent)
    c.line(x + 225*s, y - 40*s, x + 225*s, y + 185*s, 22*s, accent)
    c.rect(x + 60*s, y - 36*s, x + 212*s, y + 30*s, top, 6*s)
    c.rect(x + 116*s, y - 8*s, x + 156*s, y + 2*s, accent, 4*s)


def camp_table(c, x, y, s, body, accent, hole):
    # A folding camp table: a top of slats seen a little from above, on two pairs of crossed legs
    # with a strut between them.
    c.line(x - 200*s, y - 20*s, x - 90*s, y + 180*s, 16*s, accent)
    c.line(x - 90*s, y - 20*s, x - 200*s, y + 180*s, 16*s, accent)
    c.line(x + 200*s, y - 20*s, x + 90*s, y + 180*s, 16*s, accent)
    c.line(x + 90*s, y - 20*s, x + 200*s, y + 180*s, 16*s, accent)
    c.line(x - 145*s, y + 80*s, x + 145*s, y + 80*s, 10*s, accent)
    c.poly([(x - 215*s, y - 110*s), (x + 215*s, y - 110*s), (x + 250*s, y - 40*s), (x - 250*s, y - 40*s)], body)
    seam = tuple(int(v * 0.8) for v in body[:3]) + (255,)
    for k in range(1, 6):
        t = k / 6
        c.line(x - 215*s + t * 430*s, y - 110*s, x - 250*s + t * 500*s, y - 40*s, 4*s, seam)
    c.rect(x - 250*s, y - 42*s, x + 250*s, y - 22*s, seam, 4*s)


def headlamp(c, x, y, s, body, accent, hole):
    c.ring(x, y, 150*s, 180*s, accent)
    c.rect(x - 80*s, y - 230*s, x + 80*s, y - 130*s, body, 24*s)
    c.ellipse(x, y - 180*s, 34*s, 34*s, (255, 236, 150, 255))


def plant(c, x, y, s, body, accent, hole):
    for k, (dx, dy) in enumerate([(-90, -120), (90, -110), (0, -190), (-40, -60), (60, -40)]):
        c.ellipse(x + dx*s, y + dy*s, 60*s, 34*s, (90, 150, 80, 255) if k % 2 else (70, 130, 70, 255))
    c.ellipse(x + 70*s, y - 150*s, 26*s, 26*s, (220, 70, 50, 255))
    c.poly([(x - 130*s, y + 10*s), (x + 130*s, y + 10*s), (x + 100*s, y + 190*s), (x - 100*s, y + 190*s)], body)


def keyboard(c, x, y, s, body, accent, hole):
    c.rect(x - 250*s, y - 100*s, x + 250*s, y + 120*s, body, 20*s)
    for row in range(4):
        for k in range(10):
            c.rect(x - 225*s + k*46*s, y - 80*s + row*48*s, x - 189*s + k*46*s, y - 44*s + row*48*s, accent, 5*s)


def lens(c, x, y, s, body, accent, hole):
    c.rect(x - 130*s, y - 140*s, x + 130*s, y + 170*s, body, 20*s)
    for k in range(4): c.rect(x - 130*s, y - 90*s + k*60*s, x + 130*s, y - 70*s + k*60*s, accent)
    c.ellipse(x, y - 140*s, 130*s, 30*s, (50, 60, 80, 255))


def tube(c, x, y, s, body, accent, hole):
    c.poly([(x - 110*s, y - 200*s), (x + 110*s, y - 200*s), (x + 70*s, y + 130*s), (x - 70*s, y + 130*s)], body)
    c.rect(x - 60*s, y + 120*s, x + 60*s, y + 190*s, accent, 10*s)
    c.rect(x - 80*s, y - 60*s, x + 80*s, y - 10*s, accent)


def vacuum(c, x, y, s, body, accent, hole):
    # A cordless stick vacuum standing upright: the wide floor head at the foot, the long wand, and
    # at the top the clear dust cup with the motor behind it, the pistol handle and the battery.
    c.line(x - 10*s, y - 70*s, x - 40*s, y + 150*s, 20*s, accent)
    c.rect(x - 170*s, y + 150*s, x + 60*s, y + 200*s, body, 22*s)
    c.rect(x - 160*s, y + 186*s, x + 50*s, y + 196*s, accent, 4*s)
    c.ellipse(x - 40*s, y + 150*s, 24*s, 24*s, accent)
    c.ring(x + 110*s, y - 160*s, 28*s, 50*s, body)
    c.rect(x + 60*s, y - 120*s, x + 140*s, y - 60*s, body, 16*s)
    c.rect(x + 10*s, y - 210*s, x + 90*s, y - 110*s, body, 24*s)
    c.rect(x - 50*s, y - 200*s, x + 30*s, y - 50*s, (200, 222, 232, 255), 20*s)
    c.rect(x - 50*s, y - 150*s, x + 30*s, y - 140*s, accent)
    c.rect(x - 40*s, y - 96*s, x + 20*s, y - 60*s, (160, 150, 140, 255), 10*s)


def breakfast(c, x, y, s, body, accent, hole):
    c.ellipse(x, y + 20*s, 230*s, 170*s, (250, 250, 250, 255))
    c.ellipse(x - 60*s, y, 80*s, 60*s, (255, 255, 255, 255))
    c.ellipse(x - 60*s, y, 32*s, 32*s, (250, 190, 40, 255))
    c.rect(x + 30*s, y - 60*s, x + 170*s, y + 80*s, (215, 160, 90, 255), 26*s)


def sofa(c, x, y, s, body, accent, hole):
    c.rect(x - 240*s, y - 110*s, x + 240*s, y + 40*s, body, 30*s)
    c.rect(x - 260*s, y - 40*s, x + 260*s, y + 120*s, accent, 30*s)
    c.rect(x - 220*s, y + 110*s, x - 190*s, y + 170*s, accent)
    c.rect(x + 190*s, y + 110*s, x + 220*s, y + 170*s, accent)


def bulb(c, x, y, s, body, accent, hole):
    c.ellipse(x, y - 60*s, 130*s, 140*s, (255, 226, 140, 255))
    c.rect(x - 60*s, y + 60*s, x + 60*s, y + 160*s, accent, 10*s)
    for k in range(3): c.rect(x - 66*s, y + 80*s + k*28*s, x + 66*s, y + 92*s + k*28*s, body)


def tools(c, x, y, s, body, accent, hole):
    c.line(x - 120*s, y + 190*s, x - 120*s, y - 40*s, 20*s, accent)
    c.rect(x - 175*s, y - 200*s, x - 65*s, y - 40*s, body, 24*s)
    c.line(x + 60*s, y + 190*s, x + 60*s, y - 20*s, 18*s, accent)
    c.ring(x + 60*s, y - 110*s, 70*s, 90*s, body)
    c.line(x + 170*s, y + 190*s, x + 170*s, y - 180*s, 16*s, body)


def watch(c, x, y, s, body, accent, hole):
    c.rect(x - 60*s, y - 230*s, x + 60*s, y + 230*s, accent, 20*s)
    c.ellipse(x, y, 120*s, 120*s, body)
    c.ellipse(x, y, 96*s, 96*s, (250, 250, 250, 255))
    c.line(x, y, x, y - 70*s, 10*s, (40, 40, 40, 255))
    c.line(x, y, x + 50*s, y, 10*s, (40, 40, 40, 255))


def band(c, x, y, s, body, accent, hole):
    # A fitness band lying open: a slim strap with its holes and buckle, and in its middle the long
    # rounded pod with a dark screen showing the time as bars and a row of step dots.
    c.rect(x - 60*s, y - 250*s, x + 60*s, y + 250*s, accent, 60*s)
    for k in range(5): c.ellipse(x, y + 150*s + k*18*s, 9*s, 6*s, hole)
    c.rect(x - 70*s, y - 240*s, x + 70*s, y - 200*s, (180, 182, 188, 255), 12*s)
    c.rect(x - 78*s, y - 150*s, x + 78*s, y + 110*s, body, 70*s)
    c.rect(x - 56*s, y - 120*s, x + 56*s, y + 80*s, (24, 26, 30, 255), 50*s)
    for k, w in enumerate((60, 44, 52)): c.rect(x - w*s / 2, y - 80*s + k*34*s, x + w*s / 2, y - 62*s + k*34*s, (120, 220, 200, 255), 8*s)
    for k in range(4): c.ellipse(x - 30*s + k*20*s, y + 40*s, 6*s, 6*s, (120, 220, 200, 255) if k < 3 else (80, 86, 96, 255))


def projector(c, x, y, s, body, accent, hole):
    c.rect(x - 200*s, y - 90*s, x + 200*s, y + 110*s, body, 30*s)
    c.ellipse(x - 80*s, y + 10*s, 66*s, 66*s, accent)
    c.ellipse(x - 80*s, y + 10*s, 38*s, 38*s, (60, 70, 90, 255))
    c.rect(x + 40*s, y - 40*s, x + 150*s, y - 20*s, accent, 8*s)
    c.rect(x - 170*s, y + 110*s, x - 130*s, y + 150*s, accent)
    c.rect(x + 130*s, y + 110*s, x + 170*s, y + 150*s, accent)


def toothbrush(c, x, y, s, body, accent, hole):
    c.rect(x - 34*s, y - 60*s, x + 34*s, y + 220*s, body, 30*s)
    c.rect(x - 20*s, y - 230*s, x + 20*s, y - 50*s, accent, 16*s)
    c.rect(x - 30*s, y - 230*s, x + 30*s, y - 160*s, (255, 255, 255, 255), 12*s)
    c.ellipse(x, y + 40*s, 14*s, 14*s, accent)


def massager(c, x, y, s, body, accent, hole):
    c.rect(x - 200*s, y - 150*s, x + 120*s, y - 30*s, body, 50*s)
    c.rect(x - 60*s, y - 60*s, x + 20*s, y + 210*s, body, 30*s)
    c.rect(x + 110*s, y - 130*s, x + 170*s, y - 50*s, accent, 10*s)
    c.ellipse(x + 200*s, y - 90*s, 50*s, 50*s, accent)


def fryer(c, x, y, s, body, accent, hole):
    # An air fryer from the front: a tall rounded body, a dark window and a timer dial above, the
    # basket drawer below with its long handle reaching out.
    c.rect(x - 170*s, y - 200*s, x + 170*s, y + 190*s, body, 70*s)
    c.rect(x - 110*s, y - 150*s, x + 110*s, y - 70*s, (40, 44, 52, 200), 16*s)
    c.ellipse(x, y - 20*s, 30*s, 30*s, accent)
    c.rect(x - 140*s, y + 30*s, x + 140*s, y + 160*s, accent, 24*s)
    c.rect(x - 40*s, y + 70*s, x + 40*s, y + 150*s, body, 8*s)
    c.rect(x - 30*s, y + 95*s, x + 30*s, y + 200*s, body, 12*s)


def robot(c, x, y, s, body, accent, hole):
    c.ellipse(x, y + 40*s, 220*s, 120*s, body)
    c.ellipse(x, y + 10*s, 200*s, 100*s, accent)
    c.ellipse(x, y - 10*s, 50*s, 26*s, body)


def bike(c, x, y, s, body, accent, hole):
    c.ring(x - 150*s, y + 90*s, 70*s, 90*s, body)
    c.ring(x + 150*s, y + 90*s, 70*s, 90*s, body)
    c.line(x - 150*s, y + 90*s, x, y - 40*s, 16*s, accent)
    c.line(x, y - 40*s, x + 150*s, y + 90*s, 16*s, accent)
    c.line(x, y - 40*s, x - 10*s, y - 150*s, 16*s, accent)
    c.rect(x - 60*s, y - 170*s, x + 40*s, y - 140*s, body, 12*s)


def goggles(c, x, y, s, body, accent, hole):
    c.rect(x - 260*s, y - 30*s, x + 260*s, y + 20*s, accent, 20*s)
    c.rect(x - 200*s, y - 110*s, x + 200*s, y + 100*s, body, 90*s)
    c.rect(x - 170*s, y - 80*s, x + 170*s, y + 70*s, (250, 170, 80, 255), 70*s)


def purifier(c, x, y, s, body, accent, hole):
    c.rect(x - 130*s, y - 220*s, x + 130*s, y + 200*s, body, 40*s)
    for k in range(5): c.rect(x - 90*s, y - 40*s + k*40*s, x + 90*s, y - 24*s + k*40*s, accent, 8*s)
    c.ellipse(x, y - 130*s, 40*s, 40*s, accent)


def notebook(c, x, y, s, body, accent, hole):
    c.rect(x - 160*s, y - 210*s, x + 160*s, y + 200*s, body, 16*s)
    c.rect(x - 160*s, y - 210*s, x - 110*s, y + 200*s, accent, 16*s)
    for k in range(4): c.rect(x - 70*s, y - 120*s + k*70*s, x + 120*s, y - 106*s + k*70*s, accent, 6*s)


def sleepingbag(c, x, y, s, body, accent, hole):
    c.rect(x - 140*s, y - 220*s, x + 140*s, y + 210*s, body, 120*s)
    c.ellipse(x, y - 120*s, 80*s, 70*s, accent)
    c.line(x + 100*s, y - 100*s, x + 100*s, y + 170*s, 10*s, accent)


def towel(c, x, y, s, body, accent, hole):
    c.rect(x - 220*s, y - 60*s, x + 220*s, y + 140*s, body, 30*s)
    c.rect(x - 220*s, y - 130*s, x + 220*s, y - 40*s, accent, 30*s)
    c.rect(x - 220*s, y + 80*s, x + 220*s, y + 100*s, accent)


def cutlery(c, x, y, s, body, accent, hole):
    c.line(x - 120*s, y - 200*s, x - 120*s, y + 210*s, 22*s, body)
    for k in (-1, 0, 1): c.line(x - 120*s + k*30*s, y - 220*s, x - 120*s + k*30*s, y - 110*s, 12*s, body)
    c.ellipse(x + 10*s, y - 130*s, 50*s, 90*s, accent)
    c.line(x + 10*s, y - 60*s, x + 10*s, y + 210*s, 22*s, accent)
    c.line(x + 140*s, y - 220*s, x + 140*s, y + 210*s, 22*s, body)
    c.ellipse(x + 150*s, y - 120*s, 22*s, 100*s, body)


def cattree(c, x, y, s, body, accent, hole):
    c.rect(x - 200*s, y + 160*s, x + 200*s, y + 210*s, body, 14*s)
    c.rect(x - 30*s, y - 200*s, x + 30*s, y + 170*s, accent)
    c.rect(x - 170*s, y - 40*s, x + 40*s, y, body, 14*s)
    c.rect(x - 40*s, y - 230*s, x + 170*s, y - 190*s, body, 14*s)
    c.ellipse(x + 110*s, y + 70*s, 40*s, 40*s, (250, 200, 80, 255))


def fan(c, x, y, s, body, accent, hole):
    c.ring(x, y - 20*s, 150*s, 190*s, body, True)
    c.ellipse(x - 150*s, y + 10*s, 60*s, 60*s, accent)
    c.ellipse(x + 150*s, y + 10*s, 60*s, 60*s, accent)
    c.ellipse(x - 150*s, y + 10*s, 20*s, 20*s, body)
    c.ellipse(x + 150*s, y + 10*s, 20*s, 20*s, body)


def teatray(c, x, y, s, body, accent, hole):
    # A bamboo tea tray seen from the front and a little above: the top of slats with gaps between
    # them inside a raised rim, the drain drawer under it with its pull, and on it a clay teapot
    # and two small cups. The tray is in the wood's colours (body light, accent the darker grain).
    clay = (128, 72, 52, 255)
    shade = tuple(int(v * 0.82) for v in body[:3]) + (255,)
    c.rect(x - 250*s, y + 96*s, x + 250*s, y + 176*s, accent, 12*s)
    c.rect(x - 238*s, y + 108*s, x + 238*s, y + 164*s, shade, 8*s)
    c.rect(x - 40*s, y + 128*s, x + 40*s, y + 142*s, accent, 7*s)
    c.poly([(x - 215*s, y - 20*s), (x + 215*s, y - 20*s), (x + 255*s, y + 90*s), (x - 255*s, y + 90*s)], body)
    for k in range(1, 12):
        t = k / 12
        c.line(x - 200*s + t * 400*s, y - 8*s, x - 236*s + t * 472*s, y + 80*s, 5*s, accent)
    c.rect(x - 255*s, y + 84*s, x + 255*s, y + 104*s, shade, 4*s)
    c.ellipse(x - 60*s, y - 80*s, 96*s, 74*s, clay)
    c.ellipse(x - 60*s, y - 146*s, 52*s, 12*s, tuple(int(v * 0.8) for v in clay[:3]) + (255,))
    c.rect(x - 74*s, y - 176*s, x - 46*s, y - 148*s, clay, 10*s)
    c.line(x + 22*s, y - 80*s, x + 86*s, y - 128*s, 20*s, clay)
    c.ring(x - 160*s, y - 84*s, 26*s, 44*s, clay)
    c.ellipse(x - 60*s, y - 6*s, 70*s, 10*s, (0, 0, 0, 40))
    for cx in (x + 130*s, x + 200*s):
        c.poly([(cx - 30*s, y - 40*s), (cx + 30*s, y - 40*s), (cx + 20*s, y + 8*s), (cx - 20*s, y + 8*s)], (246, 242, 232, 255))
        c.ellipse(cx, y - 40*s, 30*s, 8*s, (150, 104, 48, 255))


def dripper(c, x, y, s, body, accent, hole):
    # A cone dripper from the side: the ribbed cone with coffee grounds showing at its mouth, the
    # handle on the right and the round foot plate.
    y += 30*s
    c.ring(x + 150*s, y - 60*s, 40*s, 66*s, body)
    c.poly([(x - 180*s, y - 170*s), (x + 180*s, y - 170*s), (x + 40*s, y + 90*s), (x - 40*s, y + 90*s)], body)
    rib = tuple(int(v * 0.82) for v in body[:3]) + (255,)
    for k in (-2, -1, 0, 1, 2):
        c.line(x + k*52*s, y - 160*s, x + k*12*s, y + 80*s, 6*s, rib)
    c.ellipse(x, y - 170*s, 180*s, 20*s, (92, 58, 36, 255))
    c.rect(x - 130*s, y + 84*s, x + 130*s, y + 120*s, body, 14*s)
    c.rect(x - 130*s, y + 108*s, x + 130*s, y + 120*s, rib, 6*s)


def flat_dripper(c, x, y, s, body, accent, hole):
    # A flat-bottomed ceramic dripper from the side: wide ribbed walls narrowing to a flat base,
    # the coffee bed at its mouth, a tab handle, the broad foot plate; beside it the matching
    # holder with a stack of paper filters.
    edge = tuple(int(v * 0.84) for v in body[:3]) + (255,)
    c.rect(x + 150*s, y - 10*s, x + 270*s, y + 150*s, edge, 14*s)
    c.rect(x + 162*s, y + 2*s, x + 258*s, y + 138*s, body, 10*s)
    for k in range(3):
        c.poly([(x + 170*s, y - 50*s + k*12*s), (x + 250*s, y - 50*s + k*12*s), (x + 234*s, y + 10*s + k*12*s), (x + 186*s, y + 10*s + k*12*s)],
               (252, 250, 244, 255) if k % 2 == 0 else (224, 216, 198, 255))
    c.rect(x + 60*s, y - 130*s, x + 130*s, y - 80*s, body, 16*s)
    c.rect(x + 60*s, y - 130*s, x + 130*s, y - 80*s, edge, 16*s)
    c.rect(x + 40*s, y - 120*s, x + 114*s, y - 92*s, body, 10*s)
    c.poly([(x - 240*s, y - 170*s), (x + 90*s, y - 170*s), (x + 20*s, y + 90*s), (x - 170*s, y + 90*s)], body)
    for k in range(1, 8):
        t = k / 8
        c.line(x - 240*s + t*330*s, y - 150*s, x - 170*s + t*190*s, y + 80*s, 5*s, edge)
    c.rect(x - 250*s, y - 182*s, x + 100*s, y - 160*s, accent, 10*s)
    c.ellipse(x - 75*s, y - 184*s, 160*s, 14*s, (92, 58, 36, 255))
    c.rect(x - 200*s, y + 84*s, x + 50*s, y + 120*s, body, 14*s)
    c.rect(x - 200*s, y + 106*s, x + 50*s, y + 120*s, edge, 7*s)


def instant_camera(c, x, y, s, body, accent, hole):
    # An instant camera from the front: a tall rounded box, the large lens ring in the middle, the
    # viewfinder and the flash window above, the shutter button at the side, and a print coming
    # out of the slot along the top.
    c.rect(x - 150*s, y - 250*s, x + 150*s, y - 170*s, (250, 250, 246, 255), 4*s)
    c.rect(x - 130*s, y - 236*s, x + 130*s, y - 180*s, (120, 150, 170, 255))
    c.rect(x - 210*s, y - 190*s, x + 210*s, y + 200*s, body, 60*s)
    c.rect(x - 170*s, y - 196*s, x + 170*s, y - 180*s, (40, 40, 44, 255), 6*s)
    c.rect(x - 210*s, y + 120*s, x + 210*s, y + 200*s, accent, 60*s)
    c.rect(x - 210*s, y + 120*s, x + 210*s, y + 140*s, accent)
    c.rect(x - 170*s, y - 150*s, x - 90*s, y - 90*s, (40, 44, 52, 255), 12*s)
    c.rect(x + 70*s, y - 150*s, x + 170*s, y - 90*s, (236, 240, 244, 255), 10*s)
    for k in range(4): c.rect(x + 80*s, y - 142*s + k*13*s, x + 160*s, y - 136*s + k*13*s, (206, 210, 216, 255))
    c.ellipse(x, y + 10*s, 118*s, 118*s, accent)
    c.ellipse(x, y + 10*s, 96*s, 96*s, (40, 40, 44, 255))
    c.ellipse(x, y + 10*s, 60*s, 60*s, (70, 96, 130, 255))
    c.ellipse(x + 18*s, y - 8*s, 16*s, 16*s, (220, 230, 245, 255))
    c.ellipse(x + 170*s, y - 40*s, 22*s, 22*s, (220, 70, 60, 255))


def pour_over_cup(c, x, y, s, body, accent, hole):
    # Pour-over at a café counter: a cone dripper with its paper filter sitting on a glass server
    # that holds the brewed black coffee, drops falling between them, and beside it a small cup of
    # the same clear black coffee on its saucer.
    glass = (226, 236, 240, 150)
    c.rect(x - 250*s, y - 40*s, x - 30*s, y + 200*s, glass, 60*s)
    c.rect(x - 242*s, y + 90*s, x - 38*s, y + 192*s, (58, 30, 16, 255), 52*s)
    c.rect(x - 242*s, y + 90*s, x - 38*s, y + 110*s, (96, 54, 28, 255), 8*s)
    c.ring(x - 30*s, y + 70*s, 40*s, 60*s, glass)
    c.rect(x - 224*s, y + 0*s, x - 200*s, y + 170*s, (255, 255, 255, 90), 10*s)
    c.rect(x - 230*s, y - 50*s, x - 50*s, y - 30*s, (200, 214, 220, 255), 8*s)
    for k in range(3): c.ellipse(x - 140*s, y + 10*s + k*26*s, 4*s, 7*s, (96, 54, 28, 255))
    c.ring(x - 20*s, y - 150*s, 24*s, 40*s, body)
    c.poly([(x - 250*s, y - 220*s), (x - 30*s, y - 220*s), (x - 110*s, y - 50*s), (x - 170*s, y - 50*s)], body)
    c.poly([(x - 238*s, y - 250*s), (x - 42*s, y - 250*s), (x - 50*s, y - 220*s), (x - 230*s, y - 220*s)], (250, 246, 236, 255))
    c.ellipse(x - 140*s, y - 220*s, 110*s, 12*s, accent)
    c.rect(x - 190*s, y - 56*s, x - 90*s, y - 40*s, body, 6*s)
    # The cup on the right.
    shade = tuple(int(v * 0.8) for v in accent[:3]) + (255,)
    c.ellipse(x + 150*s, y + 190*s, 130*s, 26*s, shade)
    c.ellipse(x + 150*s, y + 182*s, 130*s, 24*s, accent)
    c.ring(x + 238*s, y + 100*s, 22*s, 40*s, body)
    c.poly([(x + 60*s, y + 50*s), (x + 240*s, y + 50*s), (x + 210*s, y + 180*s), (x + 90*s, y + 180*s)], body)
    c.ellipse(x + 150*s, y + 180*s, 60*s, 10*s, body)
    c.ellipse(x + 150*s, y + 50*s, 90*s, 20*s, tuple(int(v * 0.9) for v in body[:3]) + (255,))
    c.ellipse(x + 150*s, y + 52*s, 80*s, 15*s, (48, 24, 12, 255))
    c.ellipse(x + 130*s, y + 50*s, 26*s, 4*s, (140, 90, 60, 255))
    for dx in (-30, 30):
        left, right = [], []
        for i in range(19):
            t = i / 18
            cx = x + 150*s + dx*s + 12*s * math.sin(t * 2 * math.pi + dx / 30)
            cy = y + 20*s - t * 110*s
            half = (8 - 5 * t) * s
            left.append((cx - half, cy))
            right.append((cx + half, cy))
        c.poly(left + right[::-1], (255, 255, 255, 140))


def plate(c, x, y, s, body, accent, hole):
    c.ellipse(x, y + 20*s, 240*s, 150*s, body)
    c.ellipse(x, y + 20*s, 170*s, 100*s, accent)
    c.ellipse(x, y + 20*s, 150*s, 86*s, body)


def beans(c, x, y, s, body, accent, hole):
    # A bag of coffee beans standing up: the bag widening a little to its foot under a folded,
    # darker top, a label with a roasted bean on it, and a few loose beans at its foot.
    top = tuple(int(v * 0.78) for v in body[:3]) + (255,)
    bean = (92, 58, 36, 255)
    c.poly([(x - 130*s, y - 170*s), (x + 130*s, y - 170*s), (x + 150*s, y + 190*s), (x - 150*s, y + 190*s)], body)
    c.rect(x - 134*s, y - 206*s, x + 134*s, y - 160*s, top, 6*s)
    c.rect(x - 84*s, y - 70*s, x + 84*s, y + 100*s, accent, 10*s)
    c.ellipse(x, y + 15*s, 44*s, 30*s, bean)
    c.line(x - 30*s, y + 22*s, x + 30*s, y + 8*s, 6*s, tuple(min(255, v + 60) for v in bean[:3]) + (255,))
    for bx, by in ((-205, 180), (195, 168), (232, 190), (-238, 196)):
        c.ellipse(x + bx*s, y + by*s, 20*s, 14*s, bean)


def server(c, x, y, s, body, accent, hole):
    # A glass sharing pot (分享壶) from the side: a round-bellied glass jug with coffee in its lower
    # half, a narrow neck with a pouring lip on the left, a band round the neck and a glass loop
    # handle on the right.
    glass = (206, 222, 232, 190)
    edge = (150, 170, 184, 255)
    coffee = (92, 54, 30, 255)
    c.ring(x + 150*s, y + 50*s, 52*s, 76*s, glass)
    c.ellipse(x, y + 70*s, 176*s, 150*s, edge)
    c.ellipse(x, y + 70*s, 166*s, 140*s, glass)
    c.rect(x - 100*s, y - 170*s, x + 100*s, y - 20*s, edge, 16*s)
    c.rect(x - 92*s, y - 166*s, x + 92*s, y - 20*s, glass, 12*s)
    c.poly([(x - 100*s, y - 170*s), (x - 150*s, y - 200*s), (x - 100*s, y - 130*s)], glass)
    c.ellipse(x, y + 110*s, 150*s, 96*s, coffee)
    c.rect(x - 150*s, y + 40*s, x + 150*s, y + 70*s, glass)
    c.ellipse(x, y + 70*s, 150*s, 16*s, (130, 84, 52, 255))
    c.rect(x - 104*s, y - 110*s, x + 104*s, y - 76*s, accent, 6*s)
    c.ellipse(x - 60*s, y + 10*s, 16*s, 40*s, (255, 255, 255, 120))


def moka(c, x, y, s, body, accent, hole):
    # A stovetop moka pot: the faceted boiler widening to its foot, the narrow waist where it screws
    # together, the upper chamber widening to a hinged lid with its knob, the pouring spout on the
    # left and the dark handle standing out on the right.
    shade = tuple(int(v * 0.82) for v in body[:3]) + (255,)
    c.line(x + 80*s, y - 150*s, x + 200*s, y - 130*s, 26*s, accent)
    c.line(x + 200*s, y - 130*s, x + 170*s, y + 10*s, 30*s, accent)
    c.poly([(x - 90*s, y + 20*s), (x + 90*s, y + 20*s), (x + 135*s, y + 220*s), (x - 135*s, y + 220*s)], body)
    for k in (-1, 1):
        c.poly([(x + k*30*s, y + 20*s), (x + k*45*s, y + 220*s), (x + k*85*s, y + 220*s), (x + k*60*s, y + 20*s)], shade)
    c.rect(x - 100*s, y - 8*s, x + 100*s, y + 26*s, shade, 4*s)
    c.poly([(x - 80*s, y - 8*s), (x + 80*s, y - 8*s), (x + 125*s, y - 190*s), (x - 125*s, y - 190*s)], body)
    for k in (-1, 1):
        c.poly([(x + k*26*s, y - 8*s), (x + k*42*s, y - 190*s), (x + k*80*s, y - 190*s), (x + k*55*s, y - 8*s)], shade)
    c.poly([(x - 118*s, y - 190*s), (x - 180*s, y - 214*s), (x - 168*s, y - 196*s), (x - 110*s, y - 160*s)], body)
    c.rect(x - 130*s, y - 214*s, x + 130*s, y - 186*s, shade, 8*s)
    c.poly([(x - 100*s, y - 214*s), (x + 100*s, y - 214*s), (x + 40*s, y - 250*s), (x - 40*s, y - 250*s)], body)
    c.rect(x - 22*s, y - 278*s, x + 22*s, y - 244*s, accent, 10*s)


def ereader(c, x, y, s, body, accent, hole):
    # An e-reader seen from the front: the slim body, its pale paper-like screen with a page of
    # text (a heading and lines) and a page-turn bar below.
    c.rect(x - 150*s, y - 230*s, x + 150*s, y + 230*s, body, 26*s)
    c.rect(x - 120*s, y - 196*s, x + 120*s, y + 160*s, (236, 234, 226, 255), 6*s)
    ink = (120, 120, 118, 255)
    c.rect(x - 90*s, y - 166*s, x + 20*s, y - 150*s, (70, 70, 70, 255), 4*s)
    for k in range(11):
        right = x + (90 if k % 4 != 3 else 30)*s
        c.rect(x - 90*s, y - 126*s + k*24*s, right, y - 118*s + k*24*s, ink, 3*s)
    c.rect(x - 40*s, y + 186*s, x + 40*s, y + 202*s, accent, 8*s)


def mat(c, x, y, s, body, accent, hole):
    # A yoga mat rolled up and lying on its side: the roll, its spiral end facing us on the right,
    # and a carry strap round it in the accent colour.
    shade = tuple(int(v * 0.8) for v in body[:3]) + (255,)
    c.rect(x - 240*s, y - 80*s, x + 150*s, y + 100*s, body, 20*s)
    c.rect(x - 240*s, y + 60*s, x + 150*s, y + 100*s, shade, 20*s)
    c.ellipse(x + 150*s, y + 10*s, 80*s, 90*s, shade)
    for r in (70, 50, 30, 12):
        c.ring(x + 150*s, y + 10*s, (r - 6)*s, r*s, body)
    for dx in (-150, -20):
        c.rect(x + dx*s, y - 86*s, x + (dx + 34)*s, y + 106*s, accent, 6*s)
    c.line(x - 133*s, y - 86*s, x - 3*s, y - 86*s, 10*s, accent)
    c.line(x - 133*s, y - 86*s, x - 68*s, y - 170*s, 10*s, accent)
    c.line(x - 68*s, y - 170*s, x - 3*s, y - 86*s, 10*s, accent)


def multitool(c, x, y, s, body, accent, hole):
    # A folding multi-tool opened as pliers: the two handles spreading down from the pivot, the
    # tapering jaws above it with the line where they meet, and a knife blade and a screwdriver
    # folded out to the sides.
    steel = (196, 200, 206, 255)
    dark = (120, 124, 130, 255)
    c.poly([(x - 70*s, y + 60*s), (x - 230*s, y - 30*s), (x - 250*s, y - 10*s), (x - 80*s, y + 90*s)], steel)
    c.line(x + 70*s, y + 70*s, x + 230*s, y + 10*s, 14*s, steel)
    c.rect(x + 222*s, y - 6*s, x + 250*s, y + 22*s, dark, 4*s)
    c.poly([(x - 44*s, y - 40*s), (x + 44*s, y - 40*s), (x + 14*s, y - 220*s), (x, y - 236*s), (x - 14*s, y - 220*s)], steel)
    c.line(x, y - 60*s, x, y - 226*s, 4*s, dark)
    for k in range(4): c.line(x - 26*s + k*4*s, y - 100*s - k*14*s, x + 26*s - k*4*s, y - 100*s - k*14*s, 3*s, dark)
    c.line(x - 24*s, y - 40*s, x - 150*s, y + 210*s, 58*s, body)
    c.line(x + 24*s, y - 40*s, x + 150*s, y + 210*s, 58*s, body)
    c.line(x - 40*s, y + 10*s, x - 130*s, y + 190*s, 14*s, accent)
    c.line(x + 40*s, y + 10*s, x + 130*s, y + 190*s, 14*s, accent)
    c.ellipse(x, y - 46*s, 34*s, 34*s, dark)
    c.ellipse(x, y - 46*s, 14*s, 14*s, steel)


def soap(c, x, y, s, body, accent, hole):
    # Two handmade soap bars, one leaning on the other: each a soft-cornered block with a pressed
    # oval, the front one in the body's colour with a sprig of herb on top.
    back = tuple(min(255, int(v * 0.75 + 255 * 0.25)) for v in accent[:3]) + (255,)
    back_edge = tuple(int(v * 0.85) for v in back[:3]) + (255,)
    c.rect(x - 30*s, y - 130*s, x + 230*s, y + 40*s, back_edge, 40*s)
    c.rect(x - 30*s, y - 150*s, x + 230*s, y + 10*s, back, 40*s)
    c.ellipse(x + 100*s, y - 70*s, 80*s, 44*s, back_edge)
    c.ellipse(x + 100*s, y - 70*s, 70*s, 36*s, back)
    edge = tuple(int(v * 0.85) for v in body[:3]) + (255,)
    c.rect(x - 230*s, y - 10*s, x + 60*s, y + 190*s, edge, 40*s)
    c.rect(x - 230*s, y - 30*s, x + 60*s, y + 160*s, body, 40*s)
    c.ellipse(x - 85*s, y + 65*s, 92*s, 50*s, edge)
    c.ellipse(x - 85*s, y + 65*s, 82*s, 42*s, body)
    leaf = (96, 150, 84, 255)
    c.line(x - 170*s, y - 40*s, x - 90*s, y - 70*s, 6*s, (80, 110, 60, 255))
    for k, (dx, dy) in enumerate(((-150, -62), (-125, -72), (-100, -80))):
        c.ellipse(x + dx*s, y + dy*s, 16*s, 9*s, leaf)


def grinder(c, x, y, s, body, accent, hole):
    # A hand coffee grinder: the tall cylinder with a seam above its catch cup, the dark lid, and
    # the crank arm reaching out over it to a wooden knob.
    wood = (150, 104, 62, 255)
    shade = tuple(int(v * 0.8) for v in body[:3]) + (255,)
    c.rect(x - 80*s, y - 120*s, x + 80*s, y + 210*s, body, 24*s)
    c.rect(x - 80*s, y + 60*s, x + 80*s, y + 76*s, shade)
    c.rect(x - 80*s, y - 60*s, x + 80*s, y - 48*s, shade)
    c.rect(x - 92*s, y - 150*s, x + 92*s, y - 112*s, accent, 12*s)
    c.rect(x - 12*s, y - 190*s, x + 12*s, y - 148*s, accent, 4*s)
    c.line(x, y - 186*s, x + 170*s, y - 206*s, 16*s, accent)
    c.rect(x + 150*s, y - 260*s, x + 190*s, y - 196*s, wood, 16*s)


def mill(c, x, y, s, body, accent, hole):
    # An electric burr grinder from the front: the clear bean hopper with beans on top, the upright
    # body with its dial, and the grounds cup standing in its recess.
    glass = (210, 226, 234, 190)
    beans = (110, 70, 44, 255)
    c.poly([(x - 120*s, y - 250*s), (x + 120*s, y - 250*s), (x + 70*s, y - 130*s), (x - 70*s, y - 130*s)], glass)
    c.poly([(x - 104*s, y - 210*s), (x + 104*s, y - 210*s), (x + 72*s, y - 136*s), (x - 72*s, y - 136*s)], beans)
    c.rect(x - 126*s, y - 262*s, x + 126*s, y - 240*s, accent, 8*s)
    c.rect(x - 130*s, y - 140*s, x + 130*s, y + 220*s, body, 26*s)
    c.rect(x - 90*s, y + 10*s, x + 90*s, y + 200*s, tuple(int(v * 0.7) for v in body[:3]) + (255,), 14*s)
    c.rect(x - 60*s, y + 90*s, x + 60*s, y + 196*s, accent, 12*s)
    c.ellipse(x, y - 60*s, 40*s, 40*s, accent)
    c.line(x, y - 60*s, x + 22*s, y - 82*s, 8*s, body)


def charger(c, x, y, s, body, accent, hole):
    # A wireless charging pad seen a little from above: the round pad with its soft top, the ring
    # where the phone lies, a small light on its front and the cable leaving at the back.
    shade = tuple(int(v * 0.78) for v in body[:3]) + (255,)
    c.line(x + 150*s, y - 20*s, x + 240*s, y - 130*s, 14*s, shade)
    c.ellipse(x, y + 40*s, 220*s, 80*s, shade)
    c.rect(x - 220*s, y + 10*s, x + 220*s, y + 40*s, shade)
    c.ellipse(x, y + 10*s, 220*s, 80*s, body)
    c.ellipse(x, y + 10*s, 120*s, 42*s, accent)
    c.ellipse(x, y + 10*s, 104*s, 34*s, body)
    c.ellipse(x, y + 10*s, 22*s, 10*s, accent)
    c.ellipse(x, y + 104*s, 9*s, 6*s, (120, 210, 140, 255))


def electric_kettle(c, x, y, s, body, accent, hole):
    # An electric kettle on its base: the round-shouldered body with a water window, the lid and
    # its button, the short spout at the left, the handle at the right and the flat power base.
    shade = tuple(int(v * 0.8) for v in body[:3]) + (255,)
    c.rect(x - 170*s, y + 170*s, x + 170*s, y + 220*s, accent, 14*s)
    c.ring(x + 130*s, y + 10*s, 70*s, 108*s, accent)
    c.poly([(x - 120*s, y - 130*s), (x - 200*s, y - 150*s), (x - 190*s, y - 110*s), (x - 126*s, y - 70*s)], body)
    c.rect(x - 140*s, y - 150*s, x + 140*s, y + 176*s, body, 50*s)
    c.rect(x - 110*s, y - 40*s, x - 76*s, y + 130*s, (180, 212, 230, 255), 12*s)
    c.rect(x - 140*s, y - 164*s, x + 140*s, y - 126*s, shade, 16*s)
    c.rect(x + 20*s, y - 190*s, x + 90*s, y - 160*s, accent, 10*s)


def lantern(c, x, y, s, body, accent, hole):
    # A camping lantern: the carry loop on the cap, the glowing frosted globe between its top and
    # base, the posts around it and a switch on the base.
    glow = (255, 236, 170, 255)
    c.ring(x, y - 200*s, 46*s, 60*s, accent, upper=True)
    c.ellipse(x, y - 10*s, 150*s, 120*s, (255, 230, 150, 90))
    c.rect(x - 110*s, y - 120*s, x + 110*s, y + 110*s, glow, 40*s)
    c.rect(x - 40*s, y - 100*s, x + 40*s, y + 90*s, (255, 250, 230, 255), 30*s)
    for dx in (-120, 108):
        c.rect(x + dx*s, y - 120*s, x + (dx + 12)*s, y + 110*s, accent)
    c.rect(x - 130*s, y - 200*s, x + 130*s, y - 110*s, body, 30*s)
    c.rect(x - 140*s, y + 100*s, x + 140*s, y + 210*s, body, 26*s)
    c.rect(x - 30*s, y + 140*s, x + 30*s, y + 170*s, accent, 10*s)


def espresso(c, x, y, s, body, accent, hole):
    # A portable espresso maker standing upright: the long cylinder with its grip band, the pump
    # button at the top, and below it the little cup it brews into on its saucer, a crema on the
    # coffee.
    shade = tuple(int(v * 0.78) for v in body[:3]) + (255,)
    cup = (246, 244, 238, 255)
    c.rect(x - 66*s, y - 270*s, x + 66*s, y + 40*s, body, 30*s)
    c.rect(x - 66*s, y - 120*s, x + 66*s, y - 20*s, shade)
    for k in range(4): c.rect(x - 66*s, y - 110*s + k*24*s, x + 66*s, y - 102*s + k*24*s, accent)
    c.rect(x - 34*s, y - 296*s, x + 34*s, y - 266*s, accent, 12*s)
    c.rect(x - 10*s, y + 40*s, x + 10*s, y + 62*s, accent)
    c.rect(x - 170*s, y + 190*s, x + 170*s, y + 214*s, tuple(int(v * 0.9) for v in cup[:3]) + (255,), 12*s)
    c.ring(x + 96*s, y + 120*s, 26*s, 44*s, cup)
    c.rect(x - 100*s, y + 70*s, x + 100*s, y + 196*s, cup, 30*s)
    c.ellipse(x, y + 74*s, 92*s, 12*s, (170, 120, 70, 255))


def diffuser(c, x, y, s, body, accent, hole):
    # An ultrasonic aroma diffuser: the tapered body with its wood-grain base band, a button and a
    # light on the front, and a plume of mist rising from the opening on top.
    wood = (150, 104, 62, 255)
    c.poly([(x - 90*s, y - 70*s), (x + 90*s, y - 70*s), (x + 160*s, y + 150*s), (x - 160*s, y + 150*s)], body)
    c.ellipse(x, y - 70*s, 90*s, 20*s, tuple(int(v * 0.85) for v in body[:3]) + (255,))
    c.rect(x - 164*s, y + 130*s, x + 164*s, y + 200*s, wood, 14*s)
    c.ellipse(x, y + 80*s, 14*s, 14*s, accent)
    c.ellipse(x, y - 72*s, 24*s, 7*s, (90, 90, 96, 255))
    for k in range(9):
        t = k / 8
        c.ellipse(x + 40*s * math.sin(t * 3), y - 100*s - t * 140*s, (22 + 30*t)*s, (20 + 18*t)*s, (255, 255, 255, 80))


# The words that name each kind, first match wins (the longer and the more telling words first).
KINDS = [
    (('营地灯', '露营灯', '马灯'), lantern), (('香薰机', '扩香'), diffuser),
    (('真无线', '降噪耳塞', '耳塞', '豆豆'), earbuds), (('耳机',), headphones), (('收纳包', '收纳盒', '收纳', '硬壳包', '木箱', '床头柜'), box),
    (('便携咖啡杯', '随行杯'), tumbler), (('拿铁', '咖啡杯', '马克杯', '陶瓷杯'), latte), (('帐篷', '露营'), tent), (('电子秤', '咖啡秤', '厨房秤'), scale), (('咖啡豆', '烘焙豆', '浅烘', '中烘', '深烘'), beans), (('摩卡壶',), moka),
    (('手摇磨豆', '便携磨豆'), grinder), (('磨豆机',), mill), (('咖啡机',), espresso), (('手冲', '咖啡壶', '咖啡', '磨豆', '滤杯', '细口壶'), kettle), (('分享壶',), server),
    (('台灯', '阅读灯'), lamp), (('暖光', '灯泡', '客厅灯'), bulb), (('头灯',), headlamp), (('双肩包', '背包'), backpack), (('帆布包', '通勤包', '包'), bag),
    (('电热水壶', '烧水壶'), electric_kettle), (('保温杯', '保温水壶', '水壶', '杯'), bottle), (('相机', '胶片', '旁轴', '一次成像', '摄影', '胶卷'), camera), (('镜头',), lens),
    (('折叠椅', '月亮椅', '木椅', '椅'), chair), (('音箱', '收音机'), speaker), (('冲锋衣', '外套', '风衣'), jacket),
    (('T恤', '穿搭', '衣'), shirt), (('手机',), phone), (('无线充电',), charger), (('数据线', '音频线', '充电'), cable), (('蜡烛', '香薰'), candle),
    (('伞',), umbrella), (('围巾',), scarf), (('跑鞋', '跑步', '鞋'), shoe), (('便当',), bento), (('早午餐', '早餐'), breakfast),
    (('帐篷', '露营', '户外', '骑行', '旅行', '海边'), tent), (('菜园', '番茄', '绿植', '盆栽'), plant), (('桌', '书桌'), table),
    (('键盘',), keyboard), (('投影仪', '投影'), projector), (('牙刷',), toothbrush), (('筋膜枪',), massager), (('空气炸锅',), fryer), (('护手霜', '底妆', '粉底', '控油', '护肤', '面霜'), tube), (('茶盘', '茶具'), teatray), (('搪瓷盘', '盘子'), plate), (('洞洞板', '翻新'), tools), (('扫地机器人',), robot), (('吸尘器',), vacuum), (('自行车', '单车'), bike), (('滑雪镜', '护目镜'), goggles), (('净化器',), purifier), (('手账', '笔记本'), notebook), (('睡袋',), sleepingbag), (('毛巾', '浴巾', '手巾'), towel), (('餐具', '筷'), cutlery), (('猫爬架',), cattree), (('风扇',), fan),
    (('客厅', '小户型', '沙发'), sofa), (('厨房', '空气炸锅', '锅'), tools), (('手环',), band), (('手表',), watch), (('电子阅读器', '阅读器', '电纸书'), ereader), (('瑜伽垫', '瑜伽'), mat),
    (('工具钳', '多功能钳'), multitool), (('手工皂', '香皂'), soap), (('清单', '好物', '滤纸'), box),
]


def kind_of(text):
    for words, draw in KINDS:
        if any(w in text for w in words): return draw.__name__
    return None


PALETTES = [  # table top, table bottom, body, accent
    ((236, 224, 206, 255), (196, 176, 150, 255), (250, 246, 238, 255), (180, 92, 60, 255)),
    ((205, 218, 230, 255), (140, 160, 182, 255), (40, 44, 52, 255), (210, 210, 214, 255)),
    ((214, 230, 214, 255), (150, 180, 150, 255), (230, 196, 90, 255), (90, 70, 40, 255)),
    ((238, 214, 214, 255), (190, 140, 140, 255), (70, 120, 150, 255), (230, 230, 230, 255)),
]
DRAW = {draw.__name__: draw for _, draw in KINDS}
# The words of KINDS by the kind they name.
KIND_WORDS = {}
for _words, _draw in KINDS: KIND_WORDS.setdefault(_draw.__name__, set()).update(_words)


def earphone_case(c, x, y, s, body, accent, hole):
    # A hard zip case for headphones seen from above: the shell, the zip running round it with its
    # pull, and a headphone mark pressed into the lid.
    c.ellipse(x, y + 14*s, 230*s, 160*s, tuple(int(v * 0.75) for v in body[:3]) + (255,))
    c.ellipse(x, y, 230*s, 160*s, body)
    c.ellipse(x, y, 206*s, 138*s, accent)
    c.ellipse(x, y, 198*s, 130*s, body)
    c.rect(x + 190*s, y - 18*s, x + 250*s, y + 18*s, accent, 10*s)
    c.ellipse(x + 262*s, y, 18*s, 18*s, accent)
    mark = tuple(min(255, int(v * 1.35) + 30) for v in body[:3]) + (255,)
    c.ring(x, y + 10*s, 62*s, 76*s, mark, upper=True)
    c.rect(x - 84*s, y, x - 50*s, y + 60*s, mark, 14*s)
    c.rect(x + 50*s, y, x + 84*s, y + 60*s, mark, 14*s)


def strap(c, x, y, s, body, accent, hole):
    # A camera strap lying in a loose curve: the woven band with its stripe, a leather tab and a split
    # ring at each end.
    ends = [(x - 230, y - 120), (x - 200, y + 220), (x + 200, y + 220), (x + 230, y - 120)]
    band = [tuple(sum(w * p[k] for w, p in zip(((1 - t)**3, 3*t*(1 - t)**2, 3*t*t*(1 - t), t**3), ends)) for k in (0, 1))
            for t in (i / 24 for i in range(25))]
    band = [(x + (px - x) * s, y + (py - y) * s) for px, py in band]
    for (ax, ay), (bx, by) in zip(band, band[1:]): c.line(ax, ay, bx, by, 52*s, body)
    for (ax, ay), (bx, by) in zip(band, band[1:]): c.line(ax, ay, bx, by, 10*s, accent)
    for ex, ey in (band[0], band[-1]):
        c.rect(ex - 34*s, ey - 70*s, ex + 34*s, ey + 10*s, (120, 76, 50, 255), 12*s)
        c.ring(ex, ey - 100*s, 18*s, 30*s, (200, 200, 206, 255))


def faulty_phone(c, x, y, s, body, accent, hole):
    # A phone whose screen is lit but has a bright line running down it: the photo a buyer takes
    # for an exchange.
    phone(c, x, y, s, body, (236, 240, 246, 255), hole)
    c.rect(x - 95*s, y - 190*s, x + 95*s, y - 120*s, (120, 170, 220, 255), 12*s)
    for k in range(3): c.rect(x - 75*s, y - 90*s + k*60*s, x + 75*s - k*40*s, y - 74*s + k*60*s, (200, 206, 216, 255), 8*s)
    c.rect(x + 32*s, y - 190*s, x + 40*s, y + 190*s, (120, 255, 170, 255))


def ringed_headphones(c, x, y, s, body, accent, hole):
    # Over-ear headphones whose closed cups carry a coloured ring on their outer shell, the cushion
    # a shade lighter along the inner edge: the 声屿 SY90 as its clip shows it.
    c.ring(x, y - 40*s, 150*s, 185*s, body, upper=True)
    c.ring(x, y - 40*s, 160*s, 168*s, tuple(min(255, v + 70) for v in body[:3]) + (255,), upper=True)
    cushion = tuple(min(255, v + 28) for v in body[:3]) + (255,)
    for side in (-1, 1):
        cx = x + side * 155*s
        c.rect(cx - 18*s, y - 70*s, cx + 18*s, y - 40*s, cushion, 6*s)
        c.rect(cx - 50*s, y - 60*s, cx + 50*s, y + 125*s, body, 40*s)
        c.rect(cx - side * 50*s - (20*s if side > 0 else 0), y - 50*s, cx - side * 50*s + (20*s if side < 0 else 0), y + 115*s,
               cushion, 10*s)
        c.ellipse(cx + side * 6*s, y + 32*s, 30*s, 52*s, accent)
        c.ellipse(cx + side * 6*s, y + 32*s, 23*s, 44*s, body)
        c.ellipse(cx + side * 6*s, y - 30*s, 5*s, 5*s, (255, 255, 255, 230))


def travel_kettle(c, x, y, s, body, accent, hole):
    # A portable pour-over kettle (the 山岚): a slim upright body under a flat lid with a wooden
    # knob, a folding wire handle standing over the lid, a band round its waist, and a short
    # gooseneck leaving it low on the left.
    wood = (150, 104, 62, 255)
    c.ring(x, y - 70*s, 62*s, 72*s, accent, upper=True)
    gooseneck(c, x, y, s, [(x - 70, y + 110), (x - 150, y + 110), (x - 150, y - 10), (x - 200, y - 40)], 22, 14, (14, 12, 12), body)
    c.rect(x - 80*s, y - 75*s, x + 80*s, y + 150*s, body, 26*s)
    c.rect(x - 80*s, y + 30*s, x + 80*s, y + 52*s, accent)
    c.ellipse(x, y - 74*s, 82*s, 14*s, accent)
    c.rect(x - 14*s, y - 108*s, x + 14*s, y - 80*s, wood, 9*s)


def film(c, x, y, s, body, accent, hole):
    # A roll of 135 film with its leader drawn out: the canister in the body's colour with its
    # spool ends and label band, and the dark strip with its sprocket holes running off to the right.
    strip = (58, 44, 38, 255)
    c.rect(x - 60*s, y - 70*s, x + 240*s, y + 70*s, strip)
    for k in range(10):
        hx = x - 40*s + k * 30*s
        c.rect(hx, y - 60*s, hx + 14*s, y - 46*s, hole, 3*s)
        c.rect(hx, y + 46*s, hx + 14*s, y + 60*s, hole, 3*s)
    c.rect(x - 40*s, y - 36*s, x + 240*s, y + 36*s, (96, 70, 56, 255))
    c.rect(x - 200*s, y - 160*s, x - 40*s, y + 160*s, body, 22*s)
    c.rect(x - 200*s, y - 60*s, x - 40*s, y + 60*s, accent)
    c.rect(x - 150*s, y - 190*s, x - 90*s, y - 155*s, (60, 60, 66, 255), 8*s)
    c.rect(x - 150*s, y + 155*s, x - 90*s, y + 180*s, (60, 60, 66, 255), 8*s)


# Kinds drawn for one record by name only (no words point a record at them).
DRAW['case'] = earphone_case
DRAW['ringed_headphones'] = ringed_headphones
DRAW['strap'] = strap
# Drawn for the simulator's photo album only.
DRAW['faultyphone'] = faulty_phone


DRAW['pour_over_set'] = pour_over_set
DRAW['starter_set'] = starter_set
DRAW['camp_table'] = camp_table
DRAW['dripper'] = dripper
DRAW['flat_dripper'] = flat_dripper
DRAW['instant'] = instant_camera
DRAW['pourover'] = pour_over_cup
DRAW['travel_kettle'] = travel_kettle
DRAW['film'] = film

# Pictures of goods sold in a named colour (or wood), drawn in it (the colour the goods' records name
# first, body and accent), and pictures drawn as another kind than their name's: folder/kind-variant.
OWN_COLOURS = {
    'goods/kettle-2': ('雾白', (244, 242, 237, 255), (96, 98, 104, 255)),
    # The pour-over starter set beside it: a black grinder, dripper and scale with wooden parts.
    'goods/kettle-6': ('墨黑', (46, 48, 54, 255), (150, 104, 62, 255)),
    # The rangefinder: silver with a black leather band, in every photo of its posts.
    'goods/camera-3': ('银色', (206, 208, 212, 255), (44, 44, 48, 255)),
    'item/camera-1': ('银色', (206, 208, 212, 255), (44, 44, 48, 255)),
    'post/camera-1': ('银色', (206, 208, 212, 255), (44, 44, 48, 255)),
    'post/camera-2': ('银色', (206, 208, 212, 255), (44, 44, 48, 255)),
    'post/camera-3': ('银色', (206, 208, 212, 255), (44, 44, 48, 255)),
    # The 拾光 SG35 film camera: black with grey trim (goods/camera-0 as drawn by its palette), its
    # item and its first-roll post alike.
    'item/camera-2': ('黑色', (40, 44, 52, 255), (210, 210, 214, 255)),
    'post/camera-0': ('黑色', (40, 44, 52, 255), (210, 210, 214, 255)),
    'goods/speaker-2': ('曜石黑', (34, 36, 42, 255), (92, 96, 106, 255)),
    'item/speaker-3': ('曜石黑', (34, 36, 42, 255), (92, 96, 106, 255)),
    # The folding camp chair: dark green on a black frame, its goods, its item and its post alike.
    'goods/chair-2': ('墨绿', (44, 86, 62, 255), (40, 42, 46, 255)),
    'item/chair-0': ('墨绿', (44, 86, 62, 255), (40, 42, 46, 255)),
    'post/chair-0': ('墨绿', (44, 86, 62, 255), (40, 42, 46, 255)),
    'goods/jacket-1': ('墨绿', (44, 86, 62, 255), (24, 40, 30, 255)),
    'goods/cable-1': ('黑色', (40, 40, 44, 255), (150, 152, 158, 255)),
    'goods/bottle-3': ('雾霾蓝', (124, 152, 176, 255), (236, 238, 240, 255)),
    'goods/shirt-0': ('藏青', (36, 52, 88, 255), (236, 238, 240, 255)),
    'goods/table-2': ('榉木', (206, 164, 112, 255), (84, 70, 58, 255)),
    'goods/dripper-0': ('陶瓷', (222, 106, 78, 255), (92, 58, 36, 255)),
    'goods/dripper-1': ('原色', (246, 242, 232, 255), (196, 160, 112, 255)),
    'goods/teatray-3': ('原色', (226, 190, 132, 255), (170, 122, 66, 255)),
    'goods/instant-3': ('薄荷绿', (170, 222, 200, 255), (246, 246, 240, 255)),
    'item/instant-2': ('薄荷绿', (170, 222, 200, 255), (246, 246, 240, 255)),
    # The smart band: a graphite pod on a sea-blue strap.
    'item/band-1': ('石墨黑', (52, 56, 64, 255), (62, 112, 150, 255)),
    # The 细流 gooseneck kettle: black wherever it is shown (its goods, its item, its posts).
    'goods/kettle-1': ('黑色', (40, 44, 52, 255), (210, 210, 214, 255)),
    'item/kettle-1': ('黑色', (40, 44, 52, 255), (210, 210, 214, 255)),
    'post/kettle-1': ('黑色', (40, 44, 52, 255), (210, 210, 214, 255)),
    # The Nordic ceramic kettle: white glaze with a wooden lid knob and handle.
    'goods/kettle-4': ('雾白', (244, 242, 237, 255), (150, 104, 62, 255)),
    # The 山岚 portable kettle's goods: its item's mist grey-blue, drawn as the same kettle.
    'goods/kettle-5': ('雾蓝', (118, 140, 160, 255), (62, 70, 82, 255)),
    # The 87-key keyboard's half-year post shows the black board its goods picture does, and so
    # do the item's pictures (the rankings, the hooked lists).
    'post/keyboard-0': ('黑色', (40, 44, 52, 255), (210, 210, 214, 255)),
    'item/keyboard-2': ('黑色', (40, 44, 52, 255), (210, 210, 214, 255)),
    'item/keyboard-3': ('黑色', (40, 44, 52, 255), (210, 210, 214, 255)),
    # The 山岚 portable kettle: mist grey-blue with a dark lid and band, a drawing of its own beside
    # the 细流's black one.
    'item/kettle-2': ('雾蓝', (118, 140, 160, 255), (62, 70, 82, 255)),
    # ... and the photos of the posts about it.
    'post/kettle-2': ('雾蓝', (118, 140, 160, 255), (62, 70, 82, 255)),
    # The brass lamps (the reading lamp's goods, its post, the vintage one and its item): a brass
    # shade on a darker brass stem and foot, one look wherever they are shown.
    'goods/lamp-3': ('黄铜', (214, 170, 90, 255), (168, 122, 54, 255)),
    'item/lamp-1': ('黄铜', (214, 170, 90, 255), (168, 122, 54, 255)),
    'goods/lamp-2': ('黄铜', (214, 170, 90, 255), (168, 122, 54, 255)),
    'post/lamp-0': ('黄铜', (214, 170, 90, 255), (168, 122, 54, 255)),
    'post/lamp-1': ('黄铜', (214, 170, 90, 255), (168, 122, 54, 255)),
    'post/lamp-2': ('黄铜', (214, 170, 90, 255), (168, 122, 54, 255)),
    # The headphones of the demo, one look each: the 声屿 SY90 (black, orange rings; its photos, items
    # and clip agree), the Zarv Pro 二代 (grey cups on a black band: goods/headphones-0 as drawn by
    # its palette, and its three-month review's photos with the Zarv case beside it, the case's item
    # graphite as its goods) and the other makers' pairs in colours of their own.
    'goods/headphones-3': ('曜石黑', (48, 51, 57, 255), (214, 136, 78, 255)),
    'post/headphones-0': ('岩石灰', (40, 44, 52, 255), (210, 210, 214, 255)),
    'item/headphones-1': ('曜石黑', (48, 51, 57, 255), (214, 136, 78, 255)),
    'goods/case-1': ('曜石黑', (48, 51, 57, 255), (214, 136, 78, 255)),
    'item/case-1': ('曜石黑', (48, 51, 57, 255), (214, 136, 78, 255)),
    'post/headphones-5': ('曜石黑', (48, 51, 57, 255), (214, 136, 78, 255)),
    'post/case-5': ('曜石黑', (48, 51, 57, 255), (214, 136, 78, 255)),
    'post/case-0': ('石墨灰', (40, 44, 52, 255), (210, 210, 214, 255)),
    'item/case-0': ('石墨灰', (40, 44, 52, 255), (210, 210, 214, 255)),
    'post/headphones-2': ('曜石黑', (48, 51, 57, 255), (214, 136, 78, 255)),
    'post/headphones-3': ('曜石黑', (48, 51, 57, 255), (214, 136, 78, 255)),
    'item/headphones-0': ('岩石灰', (40, 44, 52, 255), (210, 210, 214, 255)),
    'goods/headphones-5': ('象牙白', (242, 238, 228, 255), (232, 226, 212, 255)),
    'goods/headphones-6': ('胡桃木', (36, 36, 40, 255), (128, 84, 52, 255)),
    'goods/headphones-7': ('银色', (196, 198, 204, 255), (40, 40, 44, 255)),
    'goods/headphones-8': ('珊瑚红', (214, 84, 72, 255), (118, 46, 42, 255)),
    'goods/headphones-9': ('松石绿', (52, 132, 122, 255), (32, 74, 70, 255)),
    'goods/earbuds-1': ('白色', (244, 244, 246, 255), (150, 152, 158, 255)),
    # The box of bleached filter papers: white card with a kraft lid.
    'goods/box-3': ('漂白', (246, 244, 240, 255), (196, 160, 112, 255)),
    # The Zarv真无线降噪耳机 Air: the Zarv Pro 二代's 岩石灰 (a graphite case and buds, grey tips).
    'goods/earbuds-3': ('岩石灰', (40, 44, 52, 255), (210, 210, 214, 255)),
    # The 声屿 SY90's own audio cable: black with orange plugs, as the headphones it comes with.
    'item/cable-1': ('曜石黑', (48, 51, 57, 255), (214, 136, 78, 255)),
    # The moka pot: bare aluminium with a black handle and knob.
    'item/moka-1': ('银色', (206, 208, 212, 255), (40, 40, 44, 255)),
    # The handmade soaps: a rose bar before a cream one.
    'item/soap-3': ('玫瑰', (232, 168, 156, 255), (240, 228, 196, 255)),
    # The 木研 小栗 hand grinder: a brushed steel cylinder under a black lid and crank, its goods and
    # its item alike.
    'goods/grinder-0': ('银色', (190, 194, 200, 255), (44, 46, 52, 255)),
    'item/grinder-0': ('银色', (190, 194, 200, 255), (44, 46, 52, 255)),
    # The coffee beans: the 云南 beans in a kraft bag, the 耶加雪菲 in a dark green one.
    'goods/beans-0': ('原色', (150, 110, 74, 255), (244, 236, 218, 255)),
    'goods/beans-1': ('墨绿', (52, 86, 72, 255), (244, 236, 218, 255)),
    # The 素野 diffuser: white on a wooden base, its goods and its item alike.
    'goods/diffuser-1': ('白色', (244, 242, 237, 255), (150, 104, 62, 255)),
    'item/diffuser-2': ('白色', (244, 242, 237, 255), (150, 104, 62, 255)),
}
OWN_KINDS = {'goods/kettle-2': 'pour_over_set', 'goods/kettle-6': 'starter_set', 'item/kettle-2': 'travel_kettle', 'goods/kettle-5': 'travel_kettle',
             # The film cameras' posts: a wide picture is the film each was loaded with.
             'post/camera-1-750x500': 'film', 'post/camera-0-750x500': 'film', 'post/kettle-2': 'travel_kettle', 'goods/table-1': 'camp_table', 'goods/table-2': 'camp_table',
             'item/table-3': 'camp_table', 'goods/dripper-1': 'flat_dripper',
             'goods/headphones-3': 'ringed_headphones',
             'item/headphones-1': 'ringed_headphones', 'post/headphones-5': 'ringed_headphones',
             'post/headphones-2': 'ringed_headphones', 'post/headphones-3': 'ringed_headphones'}


def own(path, kind, body, accent):
    """The drawing and colours of the picture at `path` (colours by its name less its size suffix,
    the drawing by its whole name first)."""
    full = '%s/%s' % (os.path.basename(os.path.dirname(path)), os.path.basename(path)[:-len('.png')])
    name = full.split('-')[0] + '-' + full.split('-')[1] if full.count('-') > 1 else full
    if name in OWN_COLOURS: _, body, accent = OWN_COLOURS[name]
    # A picture of a given size may be drawn as another kind than its record's other pictures.
    return DRAW[OWN_KINDS.get(full, OWN_KINDS.get(name, kind))], body, accent


def light(colour): return 0.3 * colour[0] + 0.59 * colour[1] + 0.11 * colour[2] > 225


def outlined(c, draw, x, y, s, body, accent, hole):
    """A light thing on a light ground gets a soft grey edge: its shape drawn a little larger in grey first."""
    if light(body):
        edge = (170, 170, 174, 255)
        for dx, dy in ((-3, 0), (3, 0), (0, -3), (0, 3)):
            draw(c, x + dx * s, y + dy * s, s, edge, edge, edge)
    draw(c, x, y, s, body, accent, hole)


def draw_post(path, kind, variant, w=750, h=640):
    top, bottom, body, accent = PALETTES[variant % len(PALETTES)]
    c = Canvas(w, h)
    c.gradient(top, bottom)
    s = h / 640
    c.ellipse(w / 2, h - 40 * s, 240 * s, 26 * s, (0, 0, 0, 50))
    draw, body, accent = own(path, kind, body, accent)
    draw(c, w / 2, h * 330 / 640, s, body, accent, bottom)
    c.save(path)


def draw_goods(path, kind, variant, w=600, h=600):
    # On white, the light palette's body would not show.
    _, _, body, accent = PALETTES[1 + variant % (len(PALETTES) - 1)]
    c = Canvas(w, h)
    c.gradient((252, 252, 252, 255), (236, 236, 236, 255))
    s = 0.95 * min(w, h) / 600
    # The goods pages and the goods topic's cards lay their store bar over the bottom strip of their
    # wide pictures (750 x 640, 600 x 450), where a floor shadow would read as the bar's; only the
    # square pictures of the lists keep one.
    if w == h:
        c.ellipse(w / 2, h - 60 * s, 200 * s, 22 * s, (0, 0, 0, 40))
    draw, body, accent = own(path, kind, body, accent)
    outlined(c, draw, w / 2, h / 2, s, body, accent, (240, 240, 240, 255))
    c.save(path)


def draw_item(path, kind, variant):
    # Drawn at 360 x 360: the recommended list shows its first two items 175 points (350 pixels) across.
    top, bottom, body, accent = PALETTES[variant % len(PALETTES)]
    c = Canvas(360, 360)
    c.gradient(top, bottom)
    draw, body, accent = own(path, kind, body, accent)
    draw(c, 180, 186, 0.6, body, accent, bottom)
    c.save(path)
