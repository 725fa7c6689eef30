"""The signs of a drive: speed, street, lanes, and the tab that folds the maneuver panes away."""

from art import (ACCENT, AMBER, BACKGROUND, CORNER, LINE, MUTED, WHITE, circle, glyph, group, icon, line, panel, path,
                 picture, rect)
from shapes.arrows import arrow, mirrored

# Darker than the theme's red and blue, for the white that stands on them.
WARNING_RED = "#C93A3A"
TAB_BLUE = "#2471DB"
# The side tab's art leaves this much of its left edge clear, only to widen its touch target. The tablet's guidance
# screen lays the tab's focus ring along the art by the same amount: change the two together.
SIDE_TAB_ART_LEFT = 16
# The green of road signs, and a darker one of the same hue for the night.
STREET_PLATE_GREEN = "#14663A"
NIGHT_STREET_PLATE_GREEN = "#0E4729"

for suffix, fill, stroke in (("", BACKGROUND, MUTED), ("_white", WHITE, BACKGROUND), ("_yellow", AMBER, BACKGROUND),
                             ("_red", WARNING_RED, WHITE)):
    panel("maps_speed_sign" + suffix, 72, 72, fill=fill, stroke=stroke, stroke_width=2)
for name, fill in (("yellow", AMBER), ("red", WARNING_RED)):
    picture("maps_speed_" + name, 68, 68, rect(0, 0, 68, 68, CORNER - 1, fill=fill), rect(0, 0, 68, 16, fill=fill))
icon("maps_speed_icon", 18, "speed")
icon("maps_speed_icon_black", 18, "speed", fill="#000000")

for display in ("", "_ed"):
    panel("current_street_sign" + display, 48, 46, fill=STREET_PLATE_GREEN, stroke=WHITE, stroke_width=2)
    panel("current_street_sign_night" + display, 48, 46, fill=NIGHT_STREET_PLATE_GREEN, stroke=LINE, stroke_width=2)

for state, colour in (("", "#6B727A"), ("_on", WHITE)):
    right = arrow("M26 112 V62 Q26 40 48 40", 66, 40, 90, colour)
    for name, shape in (("right", right), ("left", mirrored(right)), ("straight", arrow("M50 112", 50, 36, 0, colour))):
        picture(f"lane_{name}{state}", 28, 33, shape, view=(100, 118))

for name, symbol in (("collapse", "chevron_right"), ("expand", "chevron_left")):
    for state, fill in (("", TAB_BLUE), ("_pressed", "#1C5AAF")):
        picture(f"tab_{name}_blue{state}_ipad", 44, 72, rect(SIDE_TAB_ART_LEFT, 0, 40, 72, CORNER, fill=fill),
                glyph(symbol, 30, 36, 28))

picture("overlay_maneuver", 24, 24, circle(12, 12, 11, fill=WHITE, stroke=BACKGROUND, stroke_width=2),
        circle(12, 12, 6, fill=ACCENT))

# The foot lies 6 points from the left and 4 from the bottom.
picture("zibzib_flag", 48, 60, circle(6, 56, 3.5, fill=BACKGROUND, stroke=WHITE),
        group(line("M6 55 V4", WHITE, 5), path("M6 3 L45 17 L6 31 Z", fill=ACCENT, stroke=WHITE, stroke_width=2,
                                               stroke_linejoin="round")), line("M6 56 V4", BACKGROUND, 3))
