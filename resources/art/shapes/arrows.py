"""Maneuver arrows, drawn in a square of VIEW units."""

import math

from art import WHITE, circle, glyph, group, line, path, rect

VIEW = 100
SHAFT = 15
HEAD_LENGTH = 27
HEAD_HALF_WIDTH = 22


def arrow(shaft, x, y, bearing, colour=WHITE, width=SHAFT, head_length=HEAD_LENGTH, head_half_width=HEAD_HALF_WIDTH):
    """A shaft that ends at (x, y), and a head from there towards a bearing in degrees, clockwise from up."""
    head = path(f"M{-head_half_width} 0 L0 {-head_length} L{head_half_width} 0 Z", fill=colour, stroke=colour,
                stroke_width=4, stroke_linejoin="round")
    return group(line(f"{shaft} L{x} {y}", colour, width, stroke_linecap="butt"),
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


# The ring of a roundabout and the way round it: in from the bottom, out towards a bearing.
RING_X = 50
RING_Y = 50
RING_RADIUS = 22
RING_WIDTH = 9
RING_OPACITY = 0.45
WAY_ROUND_WIDTH = 12
WAY_OUT_LENGTH = 5
ROUND_HEAD_LENGTH = 18
ROUND_HEAD_HALF_WIDTH = 15
# How far round from the bottom of the ring the way in meets it.
WAY_IN_BEARING = 25

# The bearing of each way out of a roundabout, where the way in comes up from the bottom and traffic keeps to the
# right, so goes round anticlockwise. A way back out lies beside the way in, on the side of the oncoming lanes.
WAYS_OUT = {"slight_right": 45, "right": 90, "sharp_right": 130, "straight": 0, "slight_left": -45, "left": -90,
            "sharp_left": -130, "reverse": -148}


def _on_ring(bearing, reach=RING_RADIUS):
    return (RING_X + reach * math.sin(math.radians(bearing)), RING_Y - reach * math.cos(math.radians(bearing)))


def roundabout(bearing, clockwise, colour=WHITE):
    """The whole ring, faint, and the way round it to the way out, taken the way its traffic goes round."""
    # The way in keeps to its side of the road, so that a way back out has room beside it.
    way_in = 180 + WAY_IN_BEARING if clockwise else 180 - WAY_IN_BEARING
    in_x, in_y = _on_ring(way_in)
    exit_x, exit_y = _on_ring(bearing)
    tip_x, tip_y = _on_ring(bearing, RING_RADIUS + WAY_OUT_LENGTH)
    # Degrees swept from the way in, with the bearing growing clockwise.
    swept = (bearing - way_in) % 360 if clockwise else (way_in - bearing) % 360
    large = 1 if swept > 180 else 0
    sweep = 1 if clockwise else 0
    way = (f"M{in_x:.2f} 95 V{in_y:.2f} "
           f"A{RING_RADIUS} {RING_RADIUS} 0 {large} {sweep} {exit_x:.2f} {exit_y:.2f}")
    ring = circle(RING_X, RING_Y, RING_RADIUS, fill="none", stroke=colour, stroke_width=RING_WIDTH,
                  stroke_opacity=RING_OPACITY)
    return group(ring, arrow(way, f"{tip_x:.2f}", f"{tip_y:.2f}", bearing, colour, WAY_ROUND_WIDTH, ROUND_HEAD_LENGTH,
                             ROUND_HEAD_HALF_WIDTH))


def roundabouts(colour=WHITE):
    """The way through a roundabout to each way out, where traffic goes round anticlockwise (keeping to the right)
    and clockwise (keeping to the left), by name."""
    shapes = {}
    for way, bearing in WAYS_OUT.items():
        shapes[f"roundabout_anticlockwise_{way}"] = roundabout(bearing, False, colour)
        # Each is the mirror image of the other side's: a way back out lies on the right there.
        mirror = way.replace("left", "LEFT").replace("right", "left").replace("LEFT", "right")
        shapes[f"roundabout_clockwise_{way}"] = roundabout(-WAYS_OUT[mirror], True, colour)
    return shapes
