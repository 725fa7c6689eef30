"""The pictures of the compass, the status screen, the navigate options and the results map."""

from art import *
from shapes.flags import place_flag

icon("icon_share_large_ipad", 48, "share")

# The filled part of the pre-load bar: two round ends, and what stretches between them.
picture("preload_progress_start", 6, 12, circle(6, 6, 6, fill=ACCENT))
picture("preload_progress_middle", 2, 12, rect(0, 0, 2, 12, fill=ACCENT))
picture("preload_progress_end", 6, 12, circle(0, 6, 6, fill=ACCENT))

ROSE = 520
MIDDLE = ROSE / 2


def turned(degrees, *children):
    return group(*children, transform=f"rotate({degrees} {MIDDLE} {MIDDLE})")


def tick(degrees):
    length, width, colour = (24, 4, WHITE) if degrees % 45 == 0 else (16, 2, MUTED) if degrees % 15 == 0 else (8, 2, MUTED)
    return turned(degrees, line(f"M{MIDDLE} 20 v{length}", colour, width))


def point_of_compass(index, name):
    is_main = len(name) == 1
    colour = RED if name == "N" else WHITE if is_main else MUTED
    return turned(45 * index, text(name, MIDDLE, 80 if is_main else 72, 52 if is_main else 26, colour))


picture("compass_rose_ipad", ROSE, ROSE, circle(MIDDLE, MIDDLE, MIDDLE - 6, fill=SURFACE, stroke=LINE, stroke_width=2),
        circle(MIDDLE, MIDDLE, 132, fill="none", stroke=LINE, stroke_width=2),
        *(tick(degrees) for degrees in range(0, 360, 5)),
        *(point_of_compass(*entry) for entry in enumerate(("N", "NE", "E", "SE", "S", "SW", "W", "NW"))))
picture("compass_mark_ipad", 32, 28, path("M2 2 H30 L16 26 Z", fill=WHITE))

NEEDLE_HEAD = "M40 36 L68 180 H12 Z"
NEEDLE_TAIL = "M40 284 L68 180 H12 Z"
picture("compass_needle_ipad", 80, 360, path(NEEDLE_TAIL, fill=LINE), path(NEEDLE_HEAD, fill=ACCENT))
picture("compass_needle_shadow_ipad", 80, 360, path(f"{NEEDLE_HEAD} {NEEDLE_TAIL}", fill="#000000", opacity=0.35))


def centre_button(name, symbol, words, colour, fill):
    picture(name, 96, 96, circle(48, 48, 46, fill=fill, stroke=colour, stroke_width=3),
            glyph(symbol, 48, 36, 32, colour), text(words, 48, 65, 14))


# Where the heading comes from.
centre_button("nav_center_sim_ipad", "play_arrow", "SIM", AMBER, BACKGROUND)
for source, symbol, words, colour in (
    ("goodsignalmagnet", "explore", "Compass", GREEN),
    ("automag", "explore", "Auto", GREEN),
    ("autogps", "gps_fixed", "Auto", GREEN),
    ("goodsignalgps", "gps_fixed", "GPS", GREEN),
    ("inacurate", "gps_not_fixed", "GPS", AMBER),
    ("nosignal", "gps_off", "No GPS", RED),
):
    centre_button(f"nav_center_{source}_ipad", symbol, words, colour, BACKGROUND)
    centre_button(f"nav_center_{source}_on_ipad", symbol, words, colour, PRESSED)

place_flag("yellow_flag", AMBER, "#5C4A12")
place_flag("yellow_flag_night", "#C9A53A", MUTED)
place_flag("blue_flag_small_night", "#2471DB", MUTED)
