"""Renders SVG text (captions, body text, smooth shapes) through rsvg-convert."""
import subprocess
from xml.sax.saxutils import escape

from .image import read_png


def render(w, h, body):
    """Rasterises an SVG fragment on a transparent w x h canvas; returns RGBA."""
    doc = (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
        % (w, h, w, h, body)
    )
    png = subprocess.run(
        ["rsvg-convert", "--format=png", "--width=%d" % w, "--height=%d" % h],
        input=doc.encode("utf-8"),
        stdout=subprocess.PIPE,
        check=True,
    ).stdout
    return read_png(png)


def text(x, y, s, size=14, fill="#f4e6c0", anchor="start", weight="bold", family="DejaVu Sans",
         shadow="#100c14", stroke=None, stroke_width=0, extra=""):
    """One line of text; a dark drop shadow keeps it readable on any background."""
    s = escape(s)
    parts = []
    common = 'font-family="%s" font-size="%s" font-weight="%s" text-anchor="%s" %s' % (
        family, size, weight, anchor, extra)
    if shadow:
        parts.append('<text x="%s" y="%s" fill="%s" %s>%s</text>' % (x + 1, y + 1, shadow, common, s))
    if stroke:
        parts.append('<text x="%s" y="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" %s>%s</text>'
                     % (x, y, stroke, stroke_width, common, s))
    parts.append('<text x="%s" y="%s" fill="%s" %s>%s</text>' % (x, y, fill, common, s))
    return "".join(parts)
