"""Plane geometry for drawing the town. A point is (metres east, metres north); a line is a list of points."""

import math

CURVE_STEP_METRES = 30


def steps(start, end, step=CURVE_STEP_METRES):
    count = max(1, round(abs(end - start) / step))
    return [start + (end - start) * index / count for index in range(count + 1)]


def eastward(north_of, start, end, step=CURVE_STEP_METRES):
    """The graph of a function of x."""
    return [(x, north_of(x)) for x in steps(start, end, step)]


def northward(east_of, start, end, step=CURVE_STEP_METRES):
    """The graph of a function of y."""
    return [(east_of(y), y) for y in steps(start, end, step)]


def polar(centre, radius, degrees):
    return (centre[0] + radius * math.cos(math.radians(degrees)), centre[1] + radius * math.sin(math.radians(degrees)))


def rectangle(west, south, east, north):
    return [(west, south), (east, south), (east, north), (west, north)]


def blob(centre, width, height, phase=0.0):
    """An irregular rounded outline."""
    outline = []
    for degrees in range(0, 360, 8):
        angle = math.radians(degrees)
        wobble = 1 + 0.11 * math.sin(3 * angle + phase) + 0.06 * math.sin(5 * angle + 2 * phase)
        outline.append((centre[0] + width / 2 * wobble * math.cos(angle),
                        centre[1] + height / 2 * wobble * math.sin(angle)))
    return outline


def smooth(line, rounds=3):
    """Rounds the corners off, keeping the ends."""
    for _ in range(rounds):
        cut = [between(a, b, share) for a, b in zip(line, line[1:]) for share in (0.25, 0.75)]
        line = [line[0]] + cut[1:-1] + [line[-1]]
    return line


def between(a, b, share):
    return (a[0] + (b[0] - a[0]) * share, a[1] + (b[1] - a[1]) * share)


def walk(line, step):
    """Yields (metres along, point, unit direction) every `step` metres."""
    travelled = 0.0
    due = step / 2
    for a, b in zip(line, line[1:]):
        length = math.dist(a, b)
        while due <= travelled + length:
            yield due, between(a, b, (due - travelled) / length), ((b[0] - a[0]) / length, (b[1] - a[1]) / length)
            due += step
        travelled += length


def contains(outline, point):
    x, y = point
    inside = False
    for (ax, ay), (bx, by) in zip(outline, outline[1:] + outline[:1]):
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


def crossing(a, b, c, d):
    """Where ab meets cd, ends included, as the shares of the way along each; None if they do not meet."""
    slack = 1e-6
    ab = (b[0] - a[0], b[1] - a[1])
    cd = (d[0] - c[0], d[1] - c[1])
    ac = (c[0] - a[0], c[1] - a[1])
    determinant = ab[0] * cd[1] - ab[1] * cd[0]
    if abs(determinant) < slack:
        return None
    first = (ac[0] * cd[1] - ac[1] * cd[0]) / determinant
    second = (ac[0] * ab[1] - ac[1] * ab[0]) / determinant
    return (first, second) if -slack <= first <= 1 + slack and -slack <= second <= 1 + slack else None
