"""The vocabulary of resources/art/*.py, and the command that turns one of those files into a list of SVG pictures.

A file there names its pictures a line each, in points; a family is a loop or a function:

    icon("menu_home", 44, "home")
    button("zoom_in", 44, 44, "add", fill=SURFACE)
    panel("bubble", 32, 32, fill=SURFACE, stroke=LINE)
    picture("pin", 24, 32, path("M12 32 L2 12 H22 Z", fill=RED), circle(12, 12, 10, fill=RED))

The build renders each to images/NAME.png and images/NAME@2x.png in the bundle, and draws a contact sheet of every
file into art/ in the build folder. Keyword arguments are SVG attributes: stroke_width=2. The renderer speaks SVG Tiny
1.2: gradients and opacity, but no filters, masks or clip paths.
"""

import json
import runpy
import sys

BACKGROUND = "#1C1C1C"
SURFACE = "#2A2D31"
PRESSED = "#3D4248"
LINE = "#454A51"
WHITE = "#FFFFFF"
MUTED = "#A9B0B8"
ACCENT = "#2F80ED"
GREEN = "#27AE60"
RED = "#EB5757"
AMBER = "#F2C94C"
CORNER = 8
ICON_SIZE = 24

_pictures = {}


def _attributes(attributes):
    return "".join(f' {key.replace("_", "-")}="{value}"' for key, value in attributes.items() if value is not None)


def element(tag, *children, **attributes):
    return f"<{tag}{_attributes(attributes)}>{''.join(children)}</{tag}>"


def group(*children, **attributes):
    return element("g", *children, **attributes)


def rect(x, y, width, height, radius=0, **attributes):
    return element("rect", x=x, y=y, width=width, height=height, rx=radius, **attributes)


def circle(x, y, radius, **attributes):
    return element("circle", cx=x, cy=y, r=radius, **attributes)


def path(data, **attributes):
    return element("path", d=data, **attributes)


def line(data, colour=WHITE, width=2, **attributes):
    """An open path with round ends and corners."""
    defaults = dict(fill="none", stroke=colour, stroke_width=width, stroke_linecap="round", stroke_linejoin="round")
    return path(data, **(defaults | attributes))


def glyph(name, x, y, size=ICON_SIZE, fill=WHITE, **attributes):
    """An icon of the icon font, by its name, centred on (x, y)."""
    return element("outline", name, face="icon", x=x, y=y, size=size, fill=fill, **attributes)


def text(words, x, y, size, fill=WHITE, bold=True, **attributes):
    """One line of text centred on (x, y)."""
    return element("outline", words, face="bold" if bold else "regular", x=x, y=y, size=size, fill=fill, **attributes)


def plate(width, height, fill=SURFACE, radius=CORNER, stroke=None, stroke_width=1, **attributes):
    """A rounded rectangle that fills a picture, its outline included."""
    inset = stroke_width / 2 if stroke else 0
    return rect(inset, inset, width - 2 * inset, height - 2 * inset, radius, fill=fill, stroke=stroke,
                stroke_width=stroke_width, **attributes)


def picture(name, width, height, *children, view=None, twin=True):
    """Adds a picture. view is the (width, height) that the children are drawn in, when that is not the size.
    Without a twin there is no NAME@2x.png, which a screen of scale 2 would load in its place."""
    name = name.removesuffix(".png")
    if name in _pictures:
        raise ValueError(f"{name} is drawn twice")
    view_width, view_height = view or (width, height)
    svg = element("svg", *children, xmlns="http://www.w3.org/2000/svg", width=width, height=height,
                  viewBox=f"0 0 {view_width} {view_height}")
    _pictures[name] = {"name": name, "svg": svg, "twin": twin}


def icon(name, size, symbol, fill=WHITE, symbol_size=None):
    """A square picture of one icon on nothing."""
    picture(name, size, size, glyph(symbol, size / 2, size / 2, symbol_size or size, fill))


def panel(name, width, height, **attributes):
    """A plain plate, usually to be stretched."""
    picture(name, width, height, plate(width, height, **attributes))


def button(name, width, height, symbol, symbol_fill=WHITE, symbol_size=ICON_SIZE, **attributes):
    """An icon on a plate."""
    picture(name, width, height, plate(width, height, **attributes),
            glyph(symbol, width / 2, height / 2, symbol_size, symbol_fill))


def main(*arguments):
    """art.py SOURCE... OUTPUT. Several sources at once show whether two of them name the same picture."""
    *sources, output = arguments
    for source in sources:
        runpy.run_path(source)
    with open(output, "w", encoding="utf-8") as file:
        json.dump(list(_pictures.values()), file)


if __name__ == "__main__":
    # The source imports this file by name, and must add to the same list.
    import art
    art.main(*sys.argv[1:])
