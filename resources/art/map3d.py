"""The three-dimensional map: scenery, markers, and the pieces of its labels for each kind of screen."""

import random
from collections import namedtuple

from art import ACCENT, AMBER, BACKGROUND, GREEN, RED, WHITE, circle, element, group, line, path, picture, rect, text

Light = namedtuple("Light", "prefix infix haze sky cloud cloud_opacity ground ground_line sign sign_edge")

# The haze is the style's clear colour, so that the ground ends in it unseen.
DAY = Light("", "", "#D2E2ED", "#6FAEE8", WHITE, 0.55, "#F0EDE6", "#E0DCD3", "#2A3340", WHITE)
NIGHT = Light("night_", "_night", "#0D151C", "#0B1A36", "#3A4E70", 0.22, "#0F1219", "#1F232C", "#39424F", "#8E99A8")


def gradient(kind, name, *stops, **attributes):
    """Each stop is an offset, a colour and an opacity."""
    elements = [element("stop", offset=offset, stop_color=colour, stop_opacity=opacity)
                for offset, colour, opacity in stops]
    return element("defs", element(kind, *elements, id=name, **attributes))


def downwards(name, *stops):
    return gradient("linearGradient", name, *stops, x1=0, y1=0, x2=0, y2=1)


def outwards(name, *stops):
    return gradient("radialGradient", name, *stops, cx=0.5, cy=0.5, r=0.5)


def ellipse(x, y, half_width, half_height, **attributes):
    return element("ellipse", cx=x, cy=y, rx=half_width, ry=half_height, **attributes)


# Scenery. Sides are powers of two, because these pictures repeat or are stretched whole.

def sky(light):
    width, height = 1024, 128
    chance = random.Random(3)
    puffs = []
    for bank in range(0, width, 146):
        bank_y = chance.uniform(45, 92)
        for _ in range(7):
            x, y = bank + chance.uniform(-55, 55), bank_y + chance.uniform(-6, 6)
            size = chance.uniform(28, 62)
            puffs += [ellipse(x + turn, y, size, size / 4.5, fill="url(#puff)") for turn in (-width, 0, width)]
    stars = [circle(chance.uniform(2, width - 2), chance.uniform(2, 80), chance.uniform(0.5, 1), fill=WHITE,
                    opacity=chance.uniform(0.25, 0.8)) for _ in range(70 if light is NIGHT else 0)]
    picture(f"{light.prefix}clouds", width, height,
            downwards("sky", (0, light.sky, 1), (0.95, light.haze, 1)),
            outwards("puff", (0, light.cloud, light.cloud_opacity), (1, light.cloud, 0)),
            rect(0, 0, width, height, fill="url(#sky)"), *stars, *puffs)


def fog(light):
    fading = [(0, 1), (0.12, 0.8), (0.3, 0.45), (0.55, 0.16), (0.8, 0.03), (1, 0)]
    picture(f"{light.prefix}fog", 4, 64,
            downwards("fog", *[(offset, light.haze, opacity) for offset, opacity in fading]),
            rect(0, 0, 4, 64, fill="url(#fog)"))
    picture(f"{light.prefix}fog_extender", 4, 4, rect(0, 0, 4, 4, fill=light.haze))


def grid(light):
    picture(f"{light.prefix}grid_3d", 32, 32, rect(0, 0, 32, 32, fill=light.ground_line),
            rect(1, 1, 31, 31, fill=light.ground))


for light in DAY, NIGHT:
    sky(light)
    fog(light)
    grid(light)


# Markers, which resources/meshes carry.

def indicator(name, colour, mark=None):
    pointer = path("M64 25 L92 93 L64 79 L36 93 Z", fill=colour, stroke=colour, stroke_width=5, stroke_linejoin="round")
    picture(name, 128, 128,
            outwards("shadow", (0.72, "#000000", 0.5), (1, "#000000", 0)),
            circle(64, 64, 63, fill="url(#shadow)"), circle(64, 64, 50, fill=WHITE), pointer,
            text(mark, 64, 64, 32) if mark else "")


indicator("arrow", ACCENT)
indicator("arrow_question", "#6B737C", "?")
indicator("arrow_s", "#1E8E4E", "S")
indicator("arrow_t", "#C46A00", "T")


def flag(name, *cloth):
    pole = "M16 118 V10"
    picture(name, 128, 128, ellipse(16, 120, 14, 6, fill="#000000", opacity=0.35), *cloth,
            line(pole, WHITE, 10), line(pole, BACKGROUND, 5))


flag("flag", rect(16, 10, 86, 64, 3, fill=WHITE, stroke=BACKGROUND, stroke_width=3),
     *[rect(21 + 20 * column, 12 + 20 * row, 20, 20, fill=BACKGROUND)
       for row in range(3) for column in range(4) if (row + column) % 2 == 1])
flag("flag_stopover", path("M16 10 H104 L84 41 L104 72 H16 Z", fill=AMBER, stroke=BACKGROUND, stroke_width=3,
                           stroke_linejoin="round"))


# Labels. Each kind of screen has pieces of its own, measured in pixels, so these pictures have no twins.

Screen = namedtuple("Screen", "sign_suffix shield_suffix night_shield_suffix scale "
                              "sign_centre sign_plate sign_pointer exit_plate exit_height shield_side")

SCREENS = [
    Screen("_ed", "_ed", "_night_ed", 1, 0.46, 34, 10, 24, 32, 44),
    Screen("_hd@2x", "_m@2x", "_night_m@2x", 2, 0.56, 56, 20, 40, 64, 88),
    Screen("_hd", "_m", "_night_m", 1, 0.56, 28, 10, 20, 32, 44),
    Screen("@2x", "_hd", "_night_hd", 2, 0.421875, 50, 12, 32, 32, 66),
    Screen("_s", "_s", "_s_night", 1, 0.625, 26, 8, 16, 16, 33),
]


def cut(name, shape, height, pieces):
    """Cuts one drawing into upright strips, each given as a name, its left edge and its width."""
    for piece, left, width in pieces:
        picture(name.format(piece), width, height, group(shape, transform=f"translate({-left} 0)"), twin=False)


def sign(screen, light):
    """A plate on a pointer. Clear rows above it bring the plate's middle to the style's "SignCenter"."""
    scale = screen.scale
    width, cap, anchor, fill = 128 * scale, 7 * scale, 18 * scale, 4
    height = round((screen.sign_plate / 2 + screen.sign_pointer) / (1 - screen.sign_centre))
    edge, radius, pointer = scale / 2, 5 * scale, 7 * scale
    bottom = height - screen.sign_pointer - edge
    top, left, right, middle = bottom - screen.sign_plate + scale, edge, width - edge, width / 2
    outline = (f"M{left + radius} {top} H{right - radius} Q{right} {top} {right} {top + radius} V{bottom - radius} "
               f"Q{right} {bottom} {right - radius} {bottom} H{middle + pointer} L{middle} {height - edge} "
               f"L{middle - pointer} {bottom} H{left + radius} Q{left} {bottom} {left} {bottom - radius} "
               f"V{top + radius} Q{left} {top} {left + radius} {top} Z")
    shape = path(outline, fill=light.sign, stroke=light.sign_edge, stroke_width=scale, stroke_linejoin="round")
    cut(f"sign_{{}}{light.infix}{screen.sign_suffix}", shape, height,
        [("left", 0, cap), ("fill", 2 * cap, fill), ("anchor", middle - anchor / 2, anchor),
         ("right", width - cap, cap)])


def exit_plate(screen, light):
    """The fill is stretched whole, so the plate lies in the middle of a height that is a power of two."""
    scale = screen.scale
    width, cap, fill = 64 * scale, 5 * scale, 4
    shape = rect(scale / 2, (screen.exit_height - screen.exit_plate + scale) / 2, width - scale,
                 screen.exit_plate - scale, 4 * scale, fill="#14733C", stroke=light.sign_edge, stroke_width=scale)
    cut(f"exit_{{}}{light.infix}{screen.sign_suffix}", shape, screen.exit_height,
        [("left", 0, cap), ("fill", 2 * cap, fill), ("right", width - cap, cap)])


# Shields are drawn in a square of this side, with room for three digits across its middle.
SHIELD_VIEW = 44
SHIELD_BLUE = "#1B4F9C"
SHIELD_GREEN = "#14733C"
CREST_TOP = "M6 5 Q14 8 22 4 Q30 8 38 5 Q40.5 9 41.2 13"
CREST = CREST_TOP + " C43 29 34 39 22 42.5 C10 39 1 29 2.8 13 Q3.5 9 6 5 Z"
BADGE = ("M8 4 Q15 8 22 4 Q29 8 36 4 L42 10 Q38 15 40.5 22 C44 35 32 36 22 42 "
         "C12 36 0 35 3.5 22 Q6 15 2 10 Z")


def outlined(outline, fill, edge, *details):
    """A hairline keeps a white edge apart from a white road."""
    border = dict(fill="none", stroke_linejoin="round")
    return [path(outline, stroke="#000000", stroke_opacity=0.4, stroke_width=3, **border), path(outline, fill=fill),
            *details, path(outline, stroke=edge, stroke_width=1.6, **border)]


def crest(fill, crown):
    return outlined(CREST, fill, WHITE, path(CREST_TOP + " H2.8 Q3.5 9 6 5 Z", fill=crown),
                    line("M3 13 H41", WHITE, 1))


def business(colour, y):
    return text("BUS", 22, y, 7, fill=colour)


def route_plate(fill, ink, is_business=False):
    top = 4 if is_business else 9
    plate = rect(3, top, 38, 35 - top, 8, fill=fill, stroke=ink, stroke_width=1.6)
    return [plate, business(ink, 10)] if is_business else [plate]


LEAF = "M22 3.5 L23.5 6.5 L26 5.5 L25.5 8.5 L28 9 L23 12 V13 H21 V12 L16 9 L18.5 8.5 L18 5.5 L20.5 6.5 Z"
SHIELDS = {
    "interstate": crest(SHIELD_BLUE, RED),
    "interstate_bus": crest(SHIELD_GREEN, SHIELD_GREEN) + [business(WHITE, 9.7)],
    "us": outlined(BADGE, WHITE, BACKGROUND),
    "us_bus": outlined(BADGE, WHITE, BACKGROUND, business(BACKGROUND, 11)),
    "quebec_aut": outlined("M3 5 H41 V26 Q41 38 22 42 Q3 38 3 26 Z", SHIELD_BLUE, WHITE, rect(3, 5, 38, 7, fill=RED)),
    "quebec_hwy": outlined("M3 6 H41 V33 L22 40 L3 33 Z", SHIELD_GREEN, WHITE),
    "trans_can": outlined("M3 2 H41 V32 Q41 38 22 42 Q3 38 3 32 Z", WHITE, SHIELD_GREEN, path(LEAF, fill=GREEN)),
}


def shield(name, screen, shapes):
    picture(f"shield_{name}", screen.shield_side, screen.shield_side, *shapes, view=(SHIELD_VIEW, SHIELD_VIEW),
            twin=False)


for screen in SCREENS:
    for light in DAY, NIGHT:
        sign(screen, light)
        exit_plate(screen, light)
    for name, shapes in SHIELDS.items():
        shield(name + screen.shield_suffix, screen, shapes)
    for suffix, fill, ink in (screen.shield_suffix, WHITE, BACKGROUND), (screen.night_shield_suffix, BACKGROUND, WHITE):
        shield("route" + suffix, screen, route_plate(fill, ink))
        shield("route_bus" + suffix, screen, route_plate(fill, ink, is_business=True))
