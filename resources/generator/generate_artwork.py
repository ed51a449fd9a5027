#!/usr/bin/python3
"""Draws the plug-in's artwork and writes every file of the resource table into resources/.

All pictures are drawn here with Cairo; lettering is drawn from the outlines of the Manrope fonts
(Debian package fonts-manrope), read with fontTools, so no system text renderer is involved and the
output is the same on every machine with the same packages. The display typeface "MBF Origin.ttf" is
Manrope Regular copied unchanged. Also writes docs/artwork-contact-sheet.png: an editor mock-up of the
1200 x 700 design built from the generated files, and every resource on its own.

Run from anywhere:  /usr/bin/python3 resources/generator/generate_artwork.py
Needs: python3-cairo python3-pil python3-numpy python3-fonttools fonts-manrope
"""

import math
import os
import shutil

import cairo
import numpy as np
from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)
REPO = os.path.dirname(RESOURCES)
DOCS = os.path.join(REPO, "docs")
FONT_DIR = "/usr/share/fonts/truetype/manrope"
FONT_COPYRIGHT = "/usr/share/doc/fonts-manrope/copyright"

# Palette of the interface.
PANEL = (0x14, 0x14, 0x14)
OUTLINE = (0x3C, 0x3C, 0x3C)
ORANGE = (0xE5, 0x95, 0x21)
BRIGHT_ORANGE = (0xFF, 0xA5, 0x00)
DISPLAY_ORANGE = (0xE7, 0x9C, 0x06)
WHITE = (0xFF, 0xFF, 0xFF)
CAPTION_GREY = (0xD4, 0xD4, 0xD4)
DIMMED_GREY = (0x5C, 0x5C, 0x5C)

FRAMES = 75
KNOB_FRAME = 240                      # pixels per filmstrip frame (the knob is shown at 120 x 120)
SWEEP_START = -135.0                  # degrees from straight up, clockwise positive
SWEEP_END = 135.0

# Design boxes (1200 x 700 layout) of the pictures that the editor places.
KNOB_CENTRES = [(170.0, 600.0), (1032.0, 600.0)]
CONTROL_GROUPS = [(95, 245), (331, 561), (668, 878), (957, 1107)]   # x ranges of the panels in the controls strip


def rgb(c, a=1.0):
    return (c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, a)


def mix(c1, c2, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


#=======================================================================================================================
# Lettering from font outlines

class _CairoPen(BasePen):
    def __init__(self, glyphSet, ctx, transform):
        super().__init__(glyphSet)
        self.ctx = ctx
        self.t = transform
        self.last = (0.0, 0.0)

    def _p(self, pt):
        return self.t(pt[0], pt[1])

    def _moveTo(self, pt):
        self.ctx.move_to(*self._p(pt))
        self.last = pt

    def _lineTo(self, pt):
        self.ctx.line_to(*self._p(pt))
        self.last = pt

    def _curveToOne(self, p1, p2, p3):
        self.ctx.curve_to(*self._p(p1), *self._p(p2), *self._p(p3))
        self.last = p3

    def _qCurveToOne(self, p1, p2):
        p0 = self.last
        c1 = (p0[0] + 2.0 / 3.0 * (p1[0] - p0[0]), p0[1] + 2.0 / 3.0 * (p1[1] - p0[1]))
        c2 = (p2[0] + 2.0 / 3.0 * (p1[0] - p2[0]), p2[1] + 2.0 / 3.0 * (p1[1] - p2[1]))
        self._curveToOne(c1, c2, p2)

    def _closePath(self):
        self.ctx.close_path()


class Face:
    def __init__(self, fileName):
        self.font = TTFont(os.path.join(FONT_DIR, fileName))
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.upem = self.font["head"].unitsPerEm
        self.capHeight = self.font["OS/2"].sCapHeight
        self.hmtx = self.font["hmtx"]

    def _names(self, text):
        return [self.cmap[ord(ch)] for ch in text]

    def width(self, text, capHeight, tracking=0.0):
        """Advance width of text whose capitals are capHeight pixels high; tracking in em."""
        scale = capHeight / self.capHeight
        names = self._names(text)
        advance = sum(self.hmtx[n][0] for n in names) + tracking * self.upem * (len(names) - 1)
        return advance * scale

    def inkBounds(self, text, capHeight, tracking=0.0):
        """Left and right ink edges relative to the pen start."""
        scale = capHeight / self.capHeight
        names = self._names(text)
        first, last = names[0], names[-1]
        glyf = self.font["glyf"]
        lsb = glyf[first].xMin if hasattr(glyf[first], "xMin") else 0
        rsbLast = self.hmtx[last][0] - (glyf[last].xMax if hasattr(glyf[last], "xMax") else self.hmtx[last][0])
        return lsb * scale, self.width(text, capHeight, tracking) - rsbLast * scale

    def path(self, ctx, text, x, baseline, capHeight, tracking=0.0):
        scale = capHeight / self.capHeight
        penX = 0.0
        for name in self._names(text):
            ox = x + penX * scale

            def transform(px, py, ox=ox):
                return ox + px * scale, baseline - py * scale

            self.glyphs[name].draw(_CairoPen(self.glyphs, ctx, transform))
            penX += self.hmtx[name][0] + tracking * self.upem

    def centredPath(self, ctx, text, cx, cy, capHeight, tracking=0.0):
        """Text whose ink is centred horizontally on cx and whose capitals are centred vertically on cy."""
        left, right = self.inkBounds(text, capHeight, tracking)
        self.path(ctx, text, cx - (left + right) / 2.0, cy + capHeight / 2.0, capHeight, tracking)


REGULAR = Face("Manrope-Regular.ttf")
SEMIBOLD = Face("Manrope-SemiBold.ttf")
BOLD = Face("Manrope-Bold.ttf")
EXTRABOLD = Face("Manrope-ExtraBold.ttf")


#=======================================================================================================================
# Surfaces and files

def newSurface(w, h):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    return surface, ctx


def toImage(surface):
    surface.flush()
    w, h = surface.get_width(), surface.get_height()
    return Image.frombuffer("RGBA", (w, h), bytes(surface.get_data()), "raw", "BGRa", surface.get_stride(), 1).copy()


def _quantiseRGBA(image, colours):
    """Palette of at most `colours` RGBA entries: exact when the picture has that few, else a weighted
    k-means over its distinct colours in premultiplied space (so faint pixels weigh little)."""
    pixels = np.asarray(image.convert("RGBA"), dtype=np.uint8)
    h, w = pixels.shape[:2]
    flat = pixels.reshape(-1, 4)
    unique, inverse, counts = np.unique(flat, axis=0, return_inverse=True, return_counts=True)
    inverse = inverse.reshape(-1)
    if len(unique) <= colours:
        return unique, inverse.reshape(h, w)

    def features(c):
        c = c.astype(np.float64)
        a = c[:, 3:4] / 255.0
        return np.hstack([c[:, :3] * a, c[:, 3:4]])

    feats = features(unique)
    weights = counts.astype(np.float64)
    rng = np.random.RandomState(20261216)
    # Deterministic k-means++ seeding.
    centres = [feats[np.argmax(weights)]]
    dist = ((feats - centres[0]) ** 2).sum(axis=1)
    for _ in range(colours - 1):
        p = dist * weights
        total = p.sum()
        if total <= 0:
            break
        idx = rng.choice(len(feats), p=p / total)
        centres.append(feats[idx])
        dist = np.minimum(dist, ((feats - feats[idx]) ** 2).sum(axis=1))
    centres = np.array(centres)
    for _ in range(25):
        d = ((feats[:, None, :] - centres[None, :, :]) ** 2).sum(axis=2)
        label = d.argmin(axis=1)
        for k in range(len(centres)):
            m = label == k
            if m.any():
                centres[k] = np.average(feats[m], axis=0, weights=weights[m])
    d = ((feats[:, None, :] - centres[None, :, :]) ** 2).sum(axis=2)
    label = d.argmin(axis=1)
    palette = np.zeros((len(centres), 4), dtype=np.uint8)
    for k in range(len(centres)):
        m = label == k
        if m.any():
            mean = np.average(unique[m].astype(np.float64), axis=0, weights=weights[m] * (unique[m, 3] + 1.0))
            mean[3] = np.average(unique[m, 3].astype(np.float64), weights=weights[m])
            palette[k] = np.clip(np.round(mean), 0, 255).astype(np.uint8)
    return palette, label[inverse].reshape(h, w)


def savePalette(image, name, colours=256, opaque=False):
    """Indexed-colour PNG (with a transparency chunk unless opaque)."""
    path = os.path.join(RESOURCES, name)
    palette, indices = _quantiseRGBA(image.convert("RGB").convert("RGBA") if opaque else image, colours)
    indexed = Image.fromarray(indices.astype(np.uint8), "P")
    indexed.putpalette(palette[:, :3].reshape(-1).tolist())
    if opaque:
        indexed.save(path)
    else:
        indexed.save(path, transparency=bytes(palette[:, 3].tolist()))
    return Image.open(path).convert("RGBA")


def saveRGBA(image, name):
    image.save(os.path.join(RESOURCES, name), optimize=True)
    return image


def glowStroke(ctx, colour, width, layers=((3.2, 0.06), (2.2, 0.10), (1.5, 0.16))):
    """Strokes the current path several times, wide and faint first, for a soft light around it."""
    path = ctx.copy_path()
    for factor, alpha in layers:
        ctx.new_path()
        ctx.append_path(path)
        ctx.set_source_rgba(*rgb(colour, alpha))
        ctx.set_line_width(width * factor)
        ctx.stroke()
    ctx.new_path()
    ctx.append_path(path)


def roundedRect(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def polar(cx, cy, radius, degrees):
    a = math.radians(degrees)
    return cx + radius * math.sin(a), cy - radius * math.cos(a)


def sweepArc(ctx, cx, cy, radius, fromDeg, toDeg):
    # Cairo measures from the x axis; our angles start straight up.
    ctx.arc(cx, cy, radius, math.radians(fromDeg - 90.0), math.radians(toDeg - 90.0))


#=======================================================================================================================
# Backgrounds

def drawControlsStrip(ctx, top):
    """The controls strip of the design (1200 x 189 at y = top), in design units."""
    g = cairo.LinearGradient(0, top, 0, top + 189)
    g.add_color_stop_rgba(0.0, *rgb((0x1A, 0x1A, 0x1A)))
    g.add_color_stop_rgba(1.0, *rgb((0x10, 0x10, 0x10)))
    ctx.rectangle(0, top, 1200, 189)
    ctx.set_source(g)
    ctx.fill()

    # A faint top edge that meets the grey line under the display.
    ctx.rectangle(0, top, 1200, 1)
    ctx.set_source_rgba(*rgb((0x24, 0x24, 0x24)))
    ctx.fill()

    for x0, x1 in CONTROL_GROUPS:
        y0, y1 = top + 14, top + 178
        roundedRect(ctx, x0 + 0.5, y0 + 0.5, x1 - x0 - 1, y1 - y0 - 1, 7)
        g = cairo.LinearGradient(0, y0, 0, y1)
        g.add_color_stop_rgba(0.0, *rgb((0x1D, 0x1D, 0x1D)))
        g.add_color_stop_rgba(1.0, *rgb((0x16, 0x16, 0x16)))
        ctx.set_source(g)
        ctx.fill_preserve()
        ctx.set_line_width(1.0)
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.stroke()
        # Light catching the panel's upper rim.
        ctx.move_to(x0 + 8, y0 + 1.5)
        ctx.line_to(x1 - 8, y0 + 1.5)
        ctx.set_line_width(0.6)
        ctx.set_source_rgba(1, 1, 1, 0.06)
        ctx.stroke()

    # Scale ticks around the two knobs.
    for cx, cy in KNOB_CENTRES:
        for i in range(11):
            deg = SWEEP_START + (SWEEP_END - SWEEP_START) * i / 10.0
            major = i in (0, 5, 10)
            inner, outer = (48.0, 53.0) if major else (48.5, 51.0)
            ctx.move_to(*polar(cx, cy - 511 + top, inner, deg))
            ctx.line_to(*polar(cx, cy - 511 + top, outer, deg))
            ctx.set_line_width(1.4 if major else 1.0)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.set_source_rgba(*rgb((0x8A, 0x8A, 0x8A) if major else (0x55, 0x55, 0x55)))
            ctx.stroke()


def drawHeaderPlate(ctx, cx, cy, r):
    shadow = cairo.RadialGradient(cx, cy + 1, r - 2, cx, cy + 1, r + 3)
    shadow.add_color_stop_rgba(0, 0, 0, 0, 0.55)
    shadow.add_color_stop_rgba(1, 0, 0, 0, 0.0)
    ctx.arc(cx, cy + 1, r + 3, 0, 2 * math.pi)
    ctx.set_source(shadow)
    ctx.fill()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    g = cairo.LinearGradient(0, cy - r, 0, cy + r)
    g.add_color_stop_rgba(0, *rgb((0x1E, 0x1E, 0x1E)))
    g.add_color_stop_rgba(1, *rgb((0x13, 0x13, 0x13)))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.stroke()


def drawMainBackground(ctx):
    """The whole 1200 x 700 design in design units."""
    ctx.rectangle(0, 0, 1200, 700)
    ctx.set_source_rgba(*rgb(PANEL))
    ctx.fill()

    # Header.
    g = cairo.LinearGradient(0, 0, 0, 100)
    g.add_color_stop_rgba(0.0, *rgb((0x1D, 0x1D, 0x1D)))
    g.add_color_stop_rgba(1.0, *rgb((0x12, 0x12, 0x12)))
    ctx.rectangle(0, 0, 1200, 100)
    ctx.set_source(g)
    ctx.fill()
    ctx.rectangle(0, 0, 1200, 1)
    ctx.set_source_rgba(*rgb((0x2C, 0x2C, 0x2C)))
    ctx.fill()
    ctx.rectangle(0, 99, 1200, 1)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.fill()
    # A short orange accent under the product logo.
    ctx.rectangle(40, 97, 36, 2)
    ctx.set_source_rgba(*rgb(ORANGE))
    ctx.fill()
    # Quiet divider between the logo and the centre mark, and between the mark and the buttons.
    for x in (300.5, 899.5):
        g = cairo.LinearGradient(0, 26, 0, 74)
        g.add_color_stop_rgba(0.0, 1, 1, 1, 0.0)
        g.add_color_stop_rgba(0.5, 1, 1, 1, 0.07)
        g.add_color_stop_rgba(1.0, 1, 1, 1, 0.0)
        ctx.move_to(x, 26)
        ctx.line_to(x, 74)
        ctx.set_line_width(1.0)
        ctx.set_source(g)
        ctx.stroke()
    # Plates under the power button (icon centred at 1084, 48) and the settings button (1142.5, 48.5).
    drawHeaderPlate(ctx, 1084.0, 48.0, 22.0)
    drawHeaderPlate(ctx, 1142.5, 48.5, 22.0)

    # Where the display sits (covered by it) and the strip beneath.
    ctx.rectangle(0, 100, 1200, 390)
    ctx.set_source_rgba(*rgb((0x08, 0x08, 0x08)))
    ctx.fill()
    ctx.rectangle(0, 490, 1200, 21)
    ctx.set_source_rgba(*rgb((0x17, 0x17, 0x17)))
    ctx.fill()

    drawControlsStrip(ctx, 511)


def makeMainBackground():
    w, h = 2400, 1400
    surface, ctx = newSurface(w, h)
    ctx.scale(w / 1200.0, h / 700.0)
    drawMainBackground(ctx)
    return savePalette(toImage(surface), "uiv3_bg_main.png", opaque=True)


def makeControlsBackground():
    w, h = 2400, 379
    surface, ctx = newSurface(w, h)
    ctx.scale(w / 1200.0, h / 189.0)
    ctx.translate(0, -511)
    drawMainBackground(ctx)
    return savePalette(toImage(surface), "uiv3_bg_controls.png", opaque=True)


def makePanel(name, w, h):
    """The backgrounds without a user: plain dark panels of the right proportions."""
    surface, ctx = newSurface(w, h)
    roundedRect(ctx, 0.5, 0.5, w - 1, h - 1, 4)
    ctx.set_source_rgba(*rgb(PANEL, 0.94))
    ctx.fill_preserve()
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.stroke()
    return savePalette(toImage(surface), name, colours=16)


#=======================================================================================================================
# Logos

def makeProductLogo():
    w, h = 280, 108
    surface, ctx = newSurface(w, h)
    word, tracking = "QUORVANE", 0.10
    cap = 40.0
    left, right = EXTRABOLD.inkBounds(word, cap, tracking)
    cap *= (w - 6) / (right - left)
    left, right = EXTRABOLD.inkBounds(word, cap, tracking)
    baseline = 58.0
    EXTRABOLD.path(ctx, word, 3 - left, baseline, cap, tracking)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.fill()

    # The clipped wave: a sine whose peaks are cut flat, in the accent colour, beside the subtitle.
    y0 = baseline + 24
    amp, flat = 9.0, 5.5
    ctx.move_to(3, y0)
    for i in range(0, 241):
        x = 3 + i * 0.25
        y = -amp * math.sin(x / 60.0 * 2 * math.pi * 2)
        ctx.line_to(x, y0 + max(-flat, min(flat, y)))
    ctx.set_line_width(2.6)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgba(*rgb(ORANGE))
    ctx.stroke()

    subtitle, subCap, subTracking = "PEAK CLIPPER", 12.0, 0.32
    l2, r2 = BOLD.inkBounds(subtitle, subCap, subTracking)
    BOLD.path(ctx, subtitle, w - 3 - r2, y0 + subCap / 2, subCap, subTracking)
    ctx.set_source_rgba(*rgb(ORANGE))
    ctx.fill()
    return savePalette(toImage(surface), "uiv3_logo.png")


def makeMakerLogo():
    w, h = 100, 109
    surface, ctx = newSurface(w, h)
    cx, cy, r = 50.0, 54.5, 44.0
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_line_width(6.0)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.stroke()
    # The monogram "TA", its letters sharing one stem height, set tight inside the ring.
    EXTRABOLD.centredPath(ctx, "TA", cx, cy, 34.0, -0.06)
    ctx.fill()
    return savePalette(toImage(surface), "tolmar_audio_logo_white.png")


#=======================================================================================================================
# Captions

def captionImage(name, text, tableSize, box, capDesign, colour, glow=False):
    """A caption image of half the table's size whose capitals show capDesign pixels high in its layout box."""
    tw, th = tableSize
    w = int(round(tw / 2.0))
    h = int(round(w * th / float(tw)))
    shownScale = min(box[0] / float(w), box[1] / float(h))
    cap = capDesign / shownScale
    tracking = 0.14
    left, right = BOLD.inkBounds(text, cap, tracking)
    if right - left > w * 0.9:
        cap *= w * 0.9 / (right - left)
    surface, ctx = newSurface(w, h)
    if glow:
        for grow, alpha in ((3.0, 0.05), (2.0, 0.08), (1.0, 0.12)):
            BOLD.centredPath(ctx, text, w / 2.0, h / 2.0, cap, tracking)
            ctx.set_source_rgba(*rgb(colour, alpha))
            ctx.set_line_width(grow * cap * 0.18)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            ctx.stroke()
    BOLD.centredPath(ctx, text, w / 2.0, h / 2.0, cap, tracking)
    ctx.set_source_rgba(*rgb(colour))
    ctx.fill()
    return savePalette(toImage(surface), name)


CAPTIONS = [
    # file, text, table size, layout box, cap height in design pixels, colour, glow
    ("label_OFF_activated.png", "OFF", (144, 118), (30, 27), 8.0, BRIGHT_ORANGE, True),
    ("label_OFF_deactivated.png", "OFF", (144, 119), (30, 27), 8.0, DIMMED_GREY, False),
    ("label_ON_activated.png", "ON", (128, 118), (28, 27), 8.0, BRIGHT_ORANGE, True),
    ("label_ON_deactivated.png", "ON", (128, 119), (28, 27), 8.0, DIMMED_GREY, False),
    ("label_OVERSAMPLING.png", "OVERSAMPLING", (684, 119), (160, 30), 9.0, CAPTION_GREY, False),
    ("uiv3_label_HARD_activated.png", "HARD", (233, 119), (48, 24), 8.0, BRIGHT_ORANGE, True),
    ("uiv3_label_HARD_deactivated.png", "HARD", (233, 118), (48, 24), 8.0, DIMMED_GREY, False),
    ("uiv3_label_INPUT.png", "INPUT", (252, 118), (63, 30), 9.0, CAPTION_GREY, False),
    ("uiv3_label_MODE.png", "MODE", (293, 118), (69, 30), 9.0, CAPTION_GREY, False),
    ("uiv3_label_OUTPUT.png", "OUTPUT", (331, 119), (81, 30), 9.0, CAPTION_GREY, False),
    ("uiv3_label_SOFT_activated.png", "SOFT", (197, 119), (48, 24), 8.0, BRIGHT_ORANGE, True),
    ("uiv3_label_SOFT_deactivated.png", "SOFT", (197, 118), (48, 24), 8.0, DIMMED_GREY, False),
]


#=======================================================================================================================
# Knob filmstrip and switches

def drawKnob(ctx, position):
    """One knob in a 120 x 120 design frame; position 0 (minimum) to 1 (maximum)."""
    cx, cy = 60.0, 60.0
    angle = SWEEP_START + (SWEEP_END - SWEEP_START) * position
    arcRadius, arcWidth = 42.0, 3.6

    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    # Track of the whole sweep.
    sweepArc(ctx, cx, cy, arcRadius, SWEEP_START, SWEEP_END)
    ctx.set_line_width(arcWidth + 1.6)
    ctx.set_source_rgba(0, 0, 0, 0.55)
    ctx.stroke()
    sweepArc(ctx, cx, cy, arcRadius, SWEEP_START, SWEEP_END)
    ctx.set_line_width(arcWidth)
    ctx.set_source_rgba(*rgb((0x2A, 0x2A, 0x2A)))
    ctx.stroke()

    # Value arc from the minimum to the pointer, with a soft light around it.
    if angle > SWEEP_START + 0.01:
        sweepArc(ctx, cx, cy, arcRadius, SWEEP_START, angle)
        glowStroke(ctx, ORANGE, arcWidth)
        g = cairo.LinearGradient(cx - arcRadius, cy + arcRadius, cx + arcRadius, cy - arcRadius)
        g.add_color_stop_rgba(0.0, *rgb(ORANGE))
        g.add_color_stop_rgba(1.0, *rgb(BRIGHT_ORANGE))
        ctx.set_source(g)
        ctx.set_line_width(arcWidth)
        ctx.stroke()

    # Shadow under the cap.
    shadow = cairo.RadialGradient(cx, cy + 3, 28, cx, cy + 3, 40)
    shadow.add_color_stop_rgba(0, 0, 0, 0, 0.75)
    shadow.add_color_stop_rgba(1, 0, 0, 0, 0.0)
    ctx.arc(cx, cy + 3, 40, 0, 2 * math.pi)
    ctx.set_source(shadow)
    ctx.fill()

    # Cap: a ribbed skirt that turns with the value, then the face.
    capRadius = 33.0
    ctx.arc(cx, cy, capRadius, 0, 2 * math.pi)
    g = cairo.LinearGradient(0, cy - capRadius, 0, cy + capRadius)
    g.add_color_stop_rgba(0.0, *rgb((0x4A, 0x4A, 0x4A)))
    g.add_color_stop_rgba(0.5, *rgb((0x2C, 0x2C, 0x2C)))
    g.add_color_stop_rgba(1.0, *rgb((0x18, 0x18, 0x18)))
    ctx.set_source(g)
    ctx.fill()
    for i in range(36):
        deg = angle + i * 10.0
        ctx.move_to(*polar(cx, cy, capRadius - 4.0, deg))
        ctx.line_to(*polar(cx, cy, capRadius - 0.6, deg))
    ctx.set_line_width(0.9)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.stroke()
    ctx.arc(cx, cy, capRadius - 0.5, 0, 2 * math.pi)
    rim = cairo.LinearGradient(0, cy - capRadius, 0, cy + capRadius)
    rim.add_color_stop_rgba(0.0, 1, 1, 1, 0.30)
    rim.add_color_stop_rgba(0.6, 1, 1, 1, 0.04)
    rim.add_color_stop_rgba(1.0, 0, 0, 0, 0.5)
    ctx.set_source(rim)
    ctx.set_line_width(1.0)
    ctx.stroke()

    faceRadius = 27.0
    ctx.arc(cx, cy, faceRadius, 0, 2 * math.pi)
    face = cairo.RadialGradient(cx - 8, cy - 12, 2, cx, cy, faceRadius + 6)
    face.add_color_stop_rgba(0.0, *rgb((0x3A, 0x3A, 0x3A)))
    face.add_color_stop_rgba(1.0, *rgb((0x1C, 0x1C, 0x1C)))
    ctx.set_source(face)
    ctx.fill_preserve()
    edge = cairo.LinearGradient(0, cy - faceRadius, 0, cy + faceRadius)
    edge.add_color_stop_rgba(0.0, 0, 0, 0, 0.6)
    edge.add_color_stop_rgba(1.0, 1, 1, 1, 0.10)
    ctx.set_source(edge)
    ctx.set_line_width(1.0)
    ctx.stroke()

    # Pointer.
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(*polar(cx, cy, 11.0, angle))
    ctx.line_to(*polar(cx, cy, 24.0, angle))
    ctx.set_line_width(4.2)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.stroke()
    ctx.move_to(*polar(cx, cy, 11.0, angle))
    ctx.line_to(*polar(cx, cy, 24.0, angle))
    ctx.set_line_width(3.0)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.stroke()


def makeKnobFilmstrip():
    surface, ctx = newSurface(KNOB_FRAME, KNOB_FRAME * FRAMES)
    for i in range(FRAMES):
        ctx.save()
        ctx.translate(0, i * KNOB_FRAME)
        ctx.rectangle(0, 0, KNOB_FRAME, KNOB_FRAME)
        ctx.clip()
        ctx.scale(KNOB_FRAME / 120.0, KNOB_FRAME / 120.0)
        drawKnob(ctx, i / float(FRAMES - 1))
        ctx.restore()
    return saveRGBA(toImage(surface), "uiv3_knob_v6_halfed.png")


def drawSwitch(ctx, on):
    """The switch in its 84 x 42 design box: a pill-shaped groove with a round slider."""
    x, y, w, h = 3.0, 7.0, 78.0, 28.0
    r = h / 2.0
    roundedRect(ctx, x, y + 1.0, w, h, r)
    ctx.set_source_rgba(1, 1, 1, 0.05)
    ctx.fill()
    roundedRect(ctx, x, y, w, h, r)
    g = cairo.LinearGradient(0, y, 0, y + h)
    if on:
        g.add_color_stop_rgba(0.0, *rgb((0x3A, 0x24, 0x06)))
        g.add_color_stop_rgba(1.0, *rgb((0x6A, 0x42, 0x0C)))
    else:
        g.add_color_stop_rgba(0.0, *rgb((0x0B, 0x0B, 0x0B)))
        g.add_color_stop_rgba(1.0, *rgb((0x1E, 0x1E, 0x1E)))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(*rgb(ORANGE if on else OUTLINE, 0.9 if on else 1.0))
    ctx.stroke()

    thumbX = x + w - r if on else x + r
    thumbY = y + r
    thumbR = r - 3.0
    shadow = cairo.RadialGradient(thumbX, thumbY + 2, thumbR - 2, thumbX, thumbY + 2, thumbR + 3)
    shadow.add_color_stop_rgba(0, 0, 0, 0, 0.7)
    shadow.add_color_stop_rgba(1, 0, 0, 0, 0.0)
    ctx.arc(thumbX, thumbY + 2, thumbR + 3, 0, 2 * math.pi)
    ctx.set_source(shadow)
    ctx.fill()
    ctx.arc(thumbX, thumbY, thumbR, 0, 2 * math.pi)
    g = cairo.LinearGradient(0, thumbY - thumbR, 0, thumbY + thumbR)
    g.add_color_stop_rgba(0.0, *rgb((0x6E, 0x6E, 0x6E)))
    g.add_color_stop_rgba(1.0, *rgb((0x2E, 0x2E, 0x2E)))
    ctx.set_source(g)
    ctx.fill_preserve()
    rim = cairo.LinearGradient(0, thumbY - thumbR, 0, thumbY + thumbR)
    rim.add_color_stop_rgba(0.0, 1, 1, 1, 0.35)
    rim.add_color_stop_rgba(1.0, 0, 0, 0, 0.5)
    ctx.set_source(rim)
    ctx.set_line_width(0.8)
    ctx.stroke()
    # Grip lines across the slider.
    for dx in (-3.0, 0.0, 3.0):
        ctx.move_to(thumbX + dx, thumbY - 4.5)
        ctx.line_to(thumbX + dx, thumbY + 4.5)
    ctx.set_line_width(1.0)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.stroke()
    # Indicator light in the groove on the free side.
    lightX = x + r if on else x + w - r
    ctx.arc(lightX, thumbY, 2.2, 0, 2 * math.pi)
    if on:
        glow = cairo.RadialGradient(lightX, thumbY, 0, lightX, thumbY, 7)
        glow.add_color_stop_rgba(0, *rgb(BRIGHT_ORANGE, 0.55))
        glow.add_color_stop_rgba(1, *rgb(BRIGHT_ORANGE, 0.0))
        ctx.set_source(glow)
        ctx.arc(lightX, thumbY, 7, 0, 2 * math.pi)
        ctx.fill()
        ctx.arc(lightX, thumbY, 2.2, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgb(BRIGHT_ORANGE))
    else:
        ctx.set_source_rgba(*rgb((0x33, 0x33, 0x33)))
    ctx.fill()


def makeSwitch(name, on):
    w, h = 173, 89
    surface, ctx = newSurface(w, h)
    ctx.scale(w / 84.0, h / 42.0)
    drawSwitch(ctx, on)
    return savePalette(toImage(surface), name)


#=======================================================================================================================
# Threshold line textures (the display samples their middle row across its width)

def makeThresholdLine():
    w, h = 2400, 5
    surface, ctx = newSurface(w, h)
    g = cairo.LinearGradient(0, 0, w, 0)
    g.add_color_stop_rgba(0.0, *rgb(mix(DISPLAY_ORANGE, (0, 0, 0), 0.25)))
    g.add_color_stop_rgba(0.5, *rgb(mix(DISPLAY_ORANGE, BRIGHT_ORANGE, 0.4)))
    g.add_color_stop_rgba(1.0, *rgb(mix(DISPLAY_ORANGE, (0, 0, 0), 0.25)))
    for row, alpha in enumerate((0.35, 1.0, 1.0, 1.0, 0.35)):
        ctx.rectangle(0, row, w, 1)
        ctx.set_source(g)
        ctx.save()
        ctx.clip()
        ctx.paint_with_alpha(alpha)
        ctx.restore()
    return savePalette(toImage(surface), "Threshold Line orange.png")


def makeThresholdGlow():
    w, h = 2106, 63
    image = Image.new("RGBA", (w, h))
    px = image.load()
    centre = (h - 1) / 2.0
    core, edge = (0xFF, 0xC0, 0x5A), (0xE0, 0x78, 0x00)
    for x in range(w):
        along = 1.0 - 0.25 * (2.0 * x / (w - 1) - 1.0) ** 2
        for y in range(h):
            d = abs(y - centre) / centre
            alpha = math.exp(-(d / 0.42) ** 2) * along
            c = mix(edge, core, math.exp(-(d / 0.3) ** 2))
            px[x, y] = (c[0], c[1], c[2], int(round(255 * alpha)))
    return savePalette(image, "Threshold Line orange glow.png")


#=======================================================================================================================
# Small pictures without a user

def makeRefreshIcon():
    w = h = 24
    surface, ctx = newSurface(w, h)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.arc(12, 12, 7.5, math.radians(-60), math.radians(230))
    ctx.set_line_width(1.8)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.stroke()
    tip = (12 + 7.5 * math.cos(math.radians(-60)), 12 + 7.5 * math.sin(math.radians(-60)))
    ctx.move_to(tip[0] - 4.5, tip[1] - 1.0)
    ctx.line_to(tip[0] + 0.6, tip[1] + 0.4)
    ctx.line_to(tip[0] + 0.2, tip[1] - 4.8)
    ctx.stroke()
    return saveRGBA(toImage(surface), "refresh.png")


def makeCloseButton():
    w = h = 64
    surface, ctx = newSurface(w, h)
    ctx.arc(32, 32, 29, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(PANEL))
    ctx.fill_preserve()
    ctx.set_line_width(2.0)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.stroke()
    ctx.move_to(22, 22)
    ctx.line_to(42, 42)
    ctx.move_to(42, 22)
    ctx.line_to(22, 42)
    ctx.set_line_width(3.0)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.stroke()
    return savePalette(toImage(surface), "uiv3_button_CLOSE_highRes.png", colours=16)


def settingsIconPath(ctx):
    """The faders of the settings icon in its 24.53 x 26.82 view box (same geometry as the SVG)."""
    for x, knob in ((3.1, 17.99), (12.27, 8.83), (21.43, 17.99)):
        r = 2.29
        ctx.move_to(x, 0.8)
        ctx.line_to(x, knob - r)
        ctx.move_to(x, knob + r)
        ctx.line_to(x, 26.02)
        ctx.new_sub_path()
        ctx.arc(x, knob, r, 0, 2 * math.pi)
        ctx.close_path()


def powerIconPath(ctx):
    gap = 40.0
    ctx.new_sub_path()
    ctx.arc(12, 12, 9, math.radians(-90 + gap), math.radians(270 - gap))
    ctx.move_to(12, 3)
    ctx.line_to(12, 12)


def makeSettingsButtonPng():
    w, h = 99, 108
    surface, ctx = newSurface(w, h)
    s = min(w / 24.53, h / 26.82) * 0.92
    ctx.translate((w - 24.53 * s) / 2, (h - 26.82 * s) / 2)
    ctx.scale(s, s)
    settingsIconPath(ctx)
    ctx.set_line_width(1.61)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.stroke()
    return savePalette(toImage(surface), "uiv3_button_settings.png")


def makeWordLabel(name, text, size, icon=False):
    w, h = size
    surface, ctx = newSurface(w, h)
    cap = h * 0.3
    tracking = 0.12
    left, right = BOLD.inkBounds(text, cap, tracking)
    if icon:
        ctx.save()
        ctx.translate(w / 2.0 - 12, h * 0.12)
        # A document with a folded corner.
        ctx.move_to(4, 1)
        ctx.line_to(15, 1)
        ctx.line_to(20, 6)
        ctx.line_to(20, 27)
        ctx.line_to(4, 27)
        ctx.close_path()
        ctx.move_to(8, 11)
        ctx.line_to(16, 11)
        ctx.move_to(8, 16)
        ctx.line_to(16, 16)
        ctx.move_to(8, 21)
        ctx.line_to(13, 21)
        ctx.set_line_width(1.8)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(*rgb(WHITE))
        ctx.stroke()
        ctx.restore()
        cap = h * 0.16
        left, right = BOLD.inkBounds(text, cap, tracking)
        if right - left > w * 0.9:
            cap *= w * 0.9 / (right - left)
        BOLD.centredPath(ctx, text, w / 2.0, h * 0.78, cap, tracking)
    else:
        if right - left > w * 0.9:
            cap *= w * 0.9 / (right - left)
        BOLD.centredPath(ctx, text, w / 2.0, h / 2.0, cap, tracking)
    ctx.set_source_rgba(*rgb(CAPTION_GREY))
    ctx.fill()
    return savePalette(toImage(surface), name, colours=16)


#=======================================================================================================================
# Vector icons and the font

POWER_SVG = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">'
             '<path d="M17.79 5.11A9 9 0 1 1 6.21 5.11M12 3v9" fill="none" stroke="currentColor" '
             'stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/></svg>\n')


def settingsSvg():
    parts = []
    for x, knob in (("3.1", 17.99), ("12.27", 8.83), ("21.43", 17.99)):
        r = 2.29
        top, bottom = knob - r, knob + r
        parts.append("M{x} .8V{t:.2f}M{x} {b:.2f}V26.02".format(x=x, t=top, b=bottom))
        left = float(x) - r
        parts.append("M{l:.2f} {k:.2f}a2.29 2.29 0 1 0 4.58 0a2.29 2.29 0 1 0-4.58 0".format(l=left, k=knob))
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24.53 26.82">\n'
            '  <defs>\n'
            '    <style>.faders{fill:none;stroke:#fff;stroke-linecap:round;stroke-miterlimit:10;'
            'stroke-width:1.61px;}</style>\n'
            '  </defs>\n'
            '  <title>settings</title>\n'
            '  <path class="faders" d="' + "".join(parts) + '"/>\n'
            '</svg>\n')


def writeText(name, text):
    with open(os.path.join(RESOURCES, name), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def copyFont():
    """The display typeface is Manrope Regular, unchanged; its licence travels beside it."""
    shutil.copyfile(os.path.join(FONT_DIR, "Manrope-Regular.ttf"), os.path.join(RESOURCES, "MBF Origin.ttf"))
    font = TTFont(os.path.join(FONT_DIR, "Manrope-Regular.ttf"))
    names = font["name"]

    with open(FONT_COPYRIGHT, encoding="utf-8") as f:
        stanzas = f.read().split("\n\n")
    fontStanza = next(st for st in stanzas if st.startswith("Files: *"))
    copyrightLines, licenceLines, inLicence = [], [], False
    for line in fontStanza.splitlines():
        if line.startswith("Copyright:"):
            copyrightLines.append(line[len("Copyright:"):].strip())
        elif line.startswith("License:"):
            inLicence = True
        elif inLicence and line.startswith(" "):
            licenceLines.append("" if line.strip() == "." else line[1:])
        elif line.startswith(" ") and not inLicence:
            copyrightLines.append(line.strip())

    header = [
        '"MBF Origin.ttf" is the font Manrope Regular (%s), copied unchanged from' % names.getDebugName(5),
        "/usr/share/fonts/truetype/manrope/Manrope-Regular.ttf of the Debian package fonts-manrope.",
        "Only the file name differs: the plug-in refers to its display typeface by that resource name.",
        "",
        names.getDebugName(0),
        "Copyright " + "; ".join(copyrightLines),
        "",
        names.getDebugName(13),
        "",
    ]
    writeText("MBF Origin.LICENSE.txt", "\n".join(header + licenceLines).rstrip() + "\n")


#=======================================================================================================================
# Contact sheet

def pilToSurface(image):
    image = image.convert("RGBA")
    w, h = image.size
    data = bytearray(image.tobytes("raw", "BGRa"))
    return cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, w, h, w * 4), data


def drawImageIn(ctx, image, x, y, w, h, alpha=1.0, fit=True):
    surf, keep = pilToSurface(image)
    iw, ih = image.size
    sx, sy = w / float(iw), h / float(ih)
    if fit:
        s = min(sx, sy)
        sx = sy = s
        x += (w - iw * s) / 2.0
        y += (h - ih * s) / 2.0
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(sx, sy)
    ctx.set_source_surface(surf, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_GOOD)
    ctx.paint_with_alpha(alpha)
    ctx.restore()
    del keep


def label(ctx, text, x, y, cap=7.0, colour=(0x9A, 0x9A, 0x9A)):
    REGULAR.path(ctx, text, x, y, cap, 0.02)
    ctx.set_source_rgba(*rgb(colour))
    ctx.fill()


def drawEditorMockup(ctx, images, x0, y0, scale, knobPositions=(0.25, 0.62), clipOn=False, overOn=True):
    """The 1200 x 700 design as the editor puts it together, with a sample waveform in the display."""
    ctx.save()
    ctx.translate(x0, y0)
    ctx.scale(scale, scale)
    ctx.rectangle(0, 0, 1200, 700)
    ctx.clip()
    drawImageIn(ctx, images["uiv3_bg_main.png"], 0, 0, 1200, 700, fit=False)
    drawImageIn(ctx, images["tolmar_audio_logo_white.png"], 573, 22, 50, 55, alpha=0.2, fit=False)

    # Display: black, a made-up envelope, the threshold line from its texture's middle row.
    ctx.rectangle(0, 100, 1200, 390)
    ctx.set_source_rgb(0, 0, 0)
    ctx.fill()
    threshold = 0.55
    lineY = 100 + 390 * (0.5 - 0.4 * threshold)
    limit = 390 * 0.4 * threshold
    ctx.move_to(0, 295)
    pts = []
    for i in range(0, 601):
        x = i * 2.0
        env = 0.35 + 0.3 * math.sin(i / 23.0) ** 2 + 0.25 * math.sin(i / 7.3 + 1) ** 8
        pts.append((x, min(env, 1.0) * 156))
    for x, e in pts:
        ctx.line_to(x, 295 - e)
    for x, e in reversed(pts):
        ctx.line_to(x, 295 + e)
    ctx.close_path()
    g = cairo.LinearGradient(0, 100, 0, 490)
    g.add_color_stop_rgba(0.0, 0.35, 0.35, 0.35, 1)
    g.add_color_stop_rgba(1.0, 0.12, 0.12, 0.12, 1)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    ctx.rectangle(0, 100, 1200, 295 - limit - 100)
    ctx.rectangle(0, 295 + limit, 1200, 490 - 295 - limit)
    ctx.set_source_rgba(*rgb(DISPLAY_ORANGE))
    ctx.fill()
    ctx.restore()
    line = images["Threshold Line orange.png"]
    glow = images["Threshold Line orange glow.png"]
    row = line.crop((0, line.size[1] // 2, line.size[0], line.size[1] // 2 + 1))
    glowRow = glow.crop((0, glow.size[1] // 2, glow.size[0], glow.size[1] // 2 + 1))
    glowBand = glowRow.resize((glowRow.size[0], 9))
    drawImageIn(ctx, glowBand, -60, lineY - 4.4, 1320, 8.8, alpha=0.55, fit=False)
    drawImageIn(ctx, row, -60, lineY - 1.25, 1320, 2.5, fit=False)
    ctx.set_source_rgba(1, 1, 1, 1)
    REGULAR.path(ctx, "threshold", 12, lineY - 8, 12.5)
    ctx.fill()
    REGULAR.path(ctx, "-5.19 dB", 1090, lineY - 8, 12.5)
    ctx.fill()
    ctx.rectangle(0, 490, 1200, 17)
    ctx.set_source_rgb(0, 0, 0)
    ctx.fill()
    ctx.rectangle(0, 507, 1200, 1)
    ctx.set_source_rgb(60 / 255.0, 60 / 255.0, 60 / 255.0)
    ctx.fill()

    drawImageIn(ctx, images["uiv3_bg_controls.png"], 0, 511, 1200, 189)
    drawImageIn(ctx, images["uiv3_logo.png"], 40, 22, 140, 56)
    strip = images["uiv3_knob_v6_halfed.png"]
    fw = strip.size[0]
    fh = strip.size[1] // FRAMES
    for (cx, cy), pos in zip(KNOB_CENTRES, knobPositions):
        idx = int(math.floor(pos * 74 + 0.5))
        drawImageIn(ctx, strip.crop((0, idx * fh, fw, idx * fh + fh)), cx - 60, cy - 60, 120, 120, fit=False)
    drawImageIn(ctx, images["uiv3_switch_button_on.png" if clipOn else "uiv3_switch_button_off.png"],
                404, 588, 84, 42, fit=False)
    drawImageIn(ctx, images["uiv3_switch_button_on.png" if overOn else "uiv3_switch_button_off.png"],
                731, 588, 84, 42, fit=False)
    placed = [
        ("uiv3_label_MODE.png", (412, 645, 69, 30)),
        ("uiv3_label_HARD_activated.png" if clipOn else "uiv3_label_HARD_deactivated.png", (497, 598, 48, 24)),
        ("uiv3_label_SOFT_deactivated.png" if clipOn else "uiv3_label_SOFT_activated.png", (345, 598, 48, 24)),
        ("uiv3_label_INPUT.png", (140, 645, 63, 30)),
        ("uiv3_label_OUTPUT.png", (989, 645, 81, 30)),
        ("label_OVERSAMPLING.png", (690, 645, 160, 30)),
        ("label_OFF_deactivated.png" if overOn else "label_OFF_activated.png", (689, 595, 30, 27)),
        ("label_ON_activated.png" if overOn else "label_ON_deactivated.png", (829, 595, 28, 27)),
    ]
    for name, box in placed:
        drawImageIn(ctx, images[name], *box)

    # Power icon in a 32 x 32 button at 1068, 32; settings icon as a 25 x 27 shape at 1130, 35.
    ctx.save()
    ctx.translate(1068, 32)
    ctx.scale(32 / 24.0, 32 / 24.0)
    powerIconPath(ctx)
    ctx.restore()
    ctx.set_line_width(1.5 * 32 / 24.0)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.stroke()
    ctx.save()
    ctx.translate(1130, 35)
    ctx.scale(25 / 24.53, 25 / 24.53)
    settingsIconPath(ctx)
    ctx.restore()
    ctx.set_line_width(1.61 * 25 / 24.53)
    ctx.stroke()

    # The value bubble over the input knob, as when hovered.
    roundedRect(ctx, 124, 504, 92, 32, 2)
    ctx.set_source_rgba(20 / 255.0, 20 / 255.0, 20 / 255.0, 235 / 255.0)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(1)
    ctx.stroke()
    REGULAR.centredPath(ctx, "-12.0 dB", 170, 520, 10.2)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    ctx.restore()


def makeContactSheet(images):
    W = 2460
    H = 2900
    surface, ctx = newSurface(W, H)
    ctx.set_source_rgb(0x0C / 255.0, 0x0C / 255.0, 0x0C / 255.0)
    ctx.paint()
    label(ctx, "Quorvane artwork - generated by resources/generator/generate_artwork.py", 30, 40, 16, (0xE0, 0xE0, 0xE0))
    label(ctx, "Editor mock-up (1200 x 700 design, shown at 1x): soft clipping, oversampling on", 30, 80, 10)
    drawEditorMockup(ctx, images, 30, 95, 1.0)
    label(ctx, "Hard clipping, oversampling off, other knob positions", 1260, 80, 10)
    drawEditorMockup(ctx, images, 1250, 95, 1.0, knobPositions=(0.0, 1.0), clipOn=True, overOn=False)

    y = 840
    label(ctx, "Knob filmstrip frames 0, 9, 18, 27, 37, 46, 55, 64, 74 (of 75), shown at 240 x 240 on the panel colour", 30, y, 10)
    strip = images["uiv3_knob_v6_halfed.png"]
    fw = strip.size[0]
    for k, idx in enumerate((0, 9, 18, 27, 37, 46, 55, 64, 74)):
        ctx.rectangle(30 + k * 262, y + 15, 250, 250)
        ctx.set_source_rgba(*rgb(PANEL))
        ctx.fill()
        drawImageIn(ctx, strip.crop((0, idx * fw, fw, idx * fw + fw)), 35 + k * 262, y + 20, 240, 240, fit=False)
        label(ctx, "frame %d" % idx, 40 + k * 262, y + 282, 8)

    y = 1160
    label(ctx, "Every resource at its pixel size (the large ones scaled down; size in brackets), on a 50 % grey chequer", 30, y, 10)
    names = [
        "uiv3_bg_main.png", "uiv3_bg_controls.png", "uiv3_logo.png", "tolmar_audio_logo_white.png",
        "uiv3_switch_button_off.png", "uiv3_switch_button_on.png",
        "label_OFF_activated.png", "label_OFF_deactivated.png", "label_ON_activated.png", "label_ON_deactivated.png",
        "uiv3_label_SOFT_activated.png", "uiv3_label_SOFT_deactivated.png",
        "uiv3_label_HARD_activated.png", "uiv3_label_HARD_deactivated.png",
        "uiv3_label_MODE.png", "uiv3_label_INPUT.png", "uiv3_label_OUTPUT.png", "label_OVERSAMPLING.png",
        "Threshold Line orange.png", "Threshold Line orange glow.png",
        "refresh.png", "uiv3_bg_overlay2.png", "uiv3_bg_settings2.png", "uiv3_button_CLOSE_highRes.png",
        "uiv3_button_settings.png", "uiv3_label_SETTINGS_highRes.png", "uiv3_label_USERMANUAL_wIcon_highRes.png",
    ]
    x, rowH = 30, 0
    y += 20
    for name in names:
        im = images[name]
        iw, ih = im.size
        s = min(1.0, 1180.0 / iw, 400.0 / ih)
        if name.startswith("uiv3_bg_"):
            s = min(s, 0.49)
        if name.startswith("Threshold"):
            s = 2400.0 / iw * 0.98
            s = min(s, 1.0)
        dw, dh = iw * s, ih * s
        if name.startswith("Threshold"):
            dh = max(dh, 24)
        if x + max(dw, REGULAR.width("%s  [%d x %d]" % (name, iw, ih), 7, 0.02)) > W - 30:
            x = 30
            y += rowH + 40
            rowH = 0
        # chequer
        ctx.save()
        ctx.rectangle(x, y, dw, dh)
        ctx.clip()
        for cy in range(int(dh // 8) + 1):
            for cx in range(int(dw // 8) + 1):
                shade = 0.28 if (cx + cy) % 2 == 0 else 0.22
                ctx.rectangle(x + cx * 8, y + cy * 8, 8, 8)
                ctx.set_source_rgb(shade, shade, shade)
                ctx.fill()
        drawImageIn(ctx, im, x, y, dw, dh, fit=False)
        ctx.restore()
        caption = "%s  [%d x %d]" % (name, iw, ih)
        label(ctx, caption, x, y + dh + 14, 7)
        x += max(dw, REGULAR.width(caption, 7, 0.02)) + 30
        rowH = max(rowH, dh)

    # The two SVG icons and the font, drawn from the same geometry / outlines.
    y += rowH + 60
    label(ctx, "power.svg, power_thickened.svg, uiv3_button_settings.svg (4x)", 30, y, 10)
    for k, width in enumerate((1.5, 3.0)):
        ctx.save()
        ctx.translate(30 + k * 130, y + 15)
        ctx.scale(4, 4)
        powerIconPath(ctx)
        ctx.restore()
        ctx.set_line_width(width * 4)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.stroke()
    ctx.save()
    ctx.translate(290, y + 15)
    ctx.scale(4, 4)
    settingsIconPath(ctx)
    ctx.restore()
    ctx.set_line_width(1.61 * 4)
    ctx.stroke()
    label(ctx, "MBF Origin.ttf (Manrope Regular, SIL OFL 1.1) at 40, 24 and 20 px:", 620, y, 10)
    for k, size in enumerate((40, 24, 20)):
        cap = size * REGULAR.capHeight / REGULAR.upem
        REGULAR.path(ctx, "bypassed  threshold  -12.34 dB  v1.0.3  |  VST3  |  x86_64", 620, y + 50 + k * 42, cap)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()

    os.makedirs(DOCS, exist_ok=True)
    toImage(surface).crop((0, 0, W, int(y + 200))).save(os.path.join(DOCS, "artwork-contact-sheet.png"), optimize=True)


#=======================================================================================================================

def main():
    images = {}
    copyFont()
    writeText("power.svg", POWER_SVG.format(width="1.5"))
    writeText("power_thickened.svg", POWER_SVG.format(width="3"))
    writeText("uiv3_button_settings.svg", settingsSvg())

    images["uiv3_bg_main.png"] = makeMainBackground()
    images["uiv3_bg_controls.png"] = makeControlsBackground()
    images["uiv3_logo.png"] = makeProductLogo()
    images["tolmar_audio_logo_white.png"] = makeMakerLogo()
    for name, text, table, box, cap, colour, glow in CAPTIONS:
        images[name] = captionImage(name, text, table, box, cap, colour, glow)
    images["uiv3_knob_v6_halfed.png"] = makeKnobFilmstrip()
    images["uiv3_switch_button_off.png"] = makeSwitch("uiv3_switch_button_off.png", False)
    images["uiv3_switch_button_on.png"] = makeSwitch("uiv3_switch_button_on.png", True)
    images["Threshold Line orange.png"] = makeThresholdLine()
    images["Threshold Line orange glow.png"] = makeThresholdGlow()

    images["refresh.png"] = makeRefreshIcon()
    images["uiv3_bg_overlay2.png"] = makePanel("uiv3_bg_overlay2.png", 240, 83)
    images["uiv3_bg_settings2.png"] = makePanel("uiv3_bg_settings2.png", 240, 55)
    images["uiv3_button_CLOSE_highRes.png"] = makeCloseButton()
    images["uiv3_button_settings.png"] = makeSettingsButtonPng()
    images["uiv3_label_SETTINGS_highRes.png"] = makeWordLabel("uiv3_label_SETTINGS_highRes.png", "SETTINGS", (240, 68))
    images["uiv3_label_USERMANUAL_wIcon_highRes.png"] = makeWordLabel(
        "uiv3_label_USERMANUAL_wIcon_highRes.png", "USER MANUAL", (240, 149), icon=True)

    makeContactSheet(images)


if __name__ == "__main__":
    main()
