"""Maneuver arrows, drawn in a square of VIEW units."""

import math

from art import WHITE, circle, glyph, group, line, path, rect

VIEW = 100
SHAFT = 15
HEAD_LENGTH = 27
HEAD_HALF_WIDTH = 22


def arrow(shaft, x, y, bearing, colour=WHITE):
    """A shaft that ends at (x, y), and a head from there towards a bearing in degrees, clockwise from up."""
    head = path(f"M{-HEAD_HALF_WIDTH} 0 L0 {-HEAD_LENGTH} L{HEAD_HALF_WIDTH} 0 Z", fill=colour, stroke=colour,
                stroke_width=4, stroke_linejoin="round")
    return group(line(f"{shaft} L{x} {y}", colour, SHAFT, stroke_linecap="butt"),
                 group(head, transform=f"translate({x} {y}) rotate({bearing})"))


def mirrored(shape):
    return group(shape, transform=f"translate({VIEW} 0) scale(-1 1)")


def maneuvers(colour=WHITE):
    """The shape of each kind of maneuver, by name."""
    right = {
        "slight_right": arrow("M34 95 V66 Q34 56 41 49", 60, 30, 45, colour),
        "right": arrow("M22 95 V52 Q22 33 41 33", 64, 33, 90, colour),
        "sharp_right": arrow("M24 95 V26 C24 12 36 12 44 22", 67, 50, math.degrees(math.atan2(23, -28)), colour),
    }
    left = {name.replace("right", "left"): mirrored(shape) for name, shape in right.items()}
    return right | left | {
        "straight": arrow("M50 95", 50, 34, 0, colour),
        "reverse": arrow("M76 95 V38 C76 6 30 6 30 38", 30, 62, 180, colour),
        "depart": arrow("M50 70", 50, 34, 0, colour) + circle(50, 81, 11, fill="none", stroke=colour, stroke_width=7),
        "finish": checkered_flag(colour),
        "stop": glyph("place", 50, 50, 104, colour),
    }


def checkered_flag(colour):
    side = 15
    squares = [rect(24 + column * side, 12 + row * side, side, side, fill=colour)
               for row in range(3) for column in range(4) if (row + column) % 2 == 0]
    return group(rect(24, 12, 4 * side, 3 * side, fill="none", stroke=colour, stroke_width=4), *squares,
                 line("M20 12 V91", colour, 8))
