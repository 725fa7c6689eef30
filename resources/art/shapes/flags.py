"""The small flag that marks a place on the flat map."""

from art import BACKGROUND, element, line, path, picture


def place_flag(name, fill, edge):
    """The screens put the place 20 points below the picture's middle and up to 12 to its left: the base covers that.
    The flag stays small, since many stand on one map among the names of its streets."""
    picture(name, 52, 48, element("ellipse", cx=20, cy=44, rx=5, ry=2.5, fill=BACKGROUND, stroke=edge),
            line("M20 43 V17", edge, 3.5),
            path("M20 16 L37 22 L20 28 Z", fill=fill, stroke=edge, stroke_width=1.5, stroke_linejoin="round"),
            line("M20 44 V17", BACKGROUND, 1.5))
