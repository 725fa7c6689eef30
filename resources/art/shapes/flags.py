"""The small flag that marks a place on the flat map."""

from art import BACKGROUND, element, line, path, picture


def place_flag(name, fill, edge):
    """The screens put the place 20 points below the picture's middle and up to 12 to its left: the base covers that."""
    picture(name, 52, 48, element("ellipse", cx=20, cy=44, rx=7, ry=3, fill=BACKGROUND, stroke=edge),
            line("M20 43 V5", edge, 4.5),
            path("M20 4 L46 14 L20 24 Z", fill=fill, stroke=edge, stroke_width=1.5, stroke_linejoin="round"),
            line("M20 44 V5", BACKGROUND, 2.5))
