"""The icons of the Go To menu, and the title bar's globe."""

import math

from art import ACCENT, MUTED, RED, WHITE, circle, icon, line, picture

for name, symbol in {
    "home": "home",
    "address": "markunread_mailbox",
    "contacts": "contacts",
    "recent": "history",
    "frequent": "repeat",
    "favorites": "star",
    "saved": "bookmark",
    "zibzib": "pin_drop",
    "parkingspots": "local_parking",
    "intersection": "call_split",
    "city": "location_city",
    "zipcode": "mail",
    "airports": "flight",
    "emergency": "local_hospital",
    "poi": "local_see",
    "latlon": "language",
    "waypoint": "my_location",
}.items():
    icon(f"goto_{name}", 36, symbol, fill=ACCENT, symbol_size=26)

GLOBE_SIZE = 32
GLOBE_RADIUS = 13
GLOBE_FRAMES = 24
MERIDIANS = 3


def globe(name, colour, turn):
    """`turn` goes from 0 to 1 while each meridian moves into the place of the next."""
    middle = GLOBE_SIZE / 2
    top, bottom = middle - GLOBE_RADIUS, middle + GLOBE_RADIUS
    grid = []
    for meridian in range(MERIDIANS):
        bulge = -GLOBE_RADIUS * math.cos(math.pi * (meridian + turn) / MERIDIANS)
        grid.append(f"M{middle} {top} A{abs(bulge):.2f} {GLOBE_RADIUS} 0 0 {int(bulge > 0)} {middle} {bottom}")
    for height in (-GLOBE_RADIUS / 3, GLOBE_RADIUS / 3):
        half = math.sqrt(GLOBE_RADIUS**2 - height**2)
        grid.append(f"M{middle - half:.2f} {middle + height:.2f} h{2 * half:.2f}")
    picture(name, GLOBE_SIZE, GLOBE_SIZE,
            circle(middle, middle, GLOBE_RADIUS, fill=colour),
            line(" ".join(grid), width=1.2),
            circle(middle, middle, GLOBE_RADIUS, fill="none", stroke=WHITE, stroke_width=1.5))


for frame in range(GLOBE_FRAMES):
    globe(f"globe_small_blue_ipad.{frame + 1:02}", ACCENT, frame / GLOBE_FRAMES)
    globe(f"globe_small_red_ipad.{frame + 1:02}", RED, frame / GLOBE_FRAMES)
icon("titlebar_indoor_ipad", GLOBE_SIZE, "gps_off", fill=MUTED, symbol_size=26)
picture("empty", 1, 1)
