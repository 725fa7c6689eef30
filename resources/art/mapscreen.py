"""What the map screens put on and over the map: the position, flags, incident signs and their panels."""

from art import (ACCENT, AMBER, BACKGROUND, CORNER, GREEN, LINE, RED, SURFACE, WHITE, circle, glyph, line, panel, path,
                 picture, plate, rect, text)

ORANGE = "#F2994A"
VIOLET = "#BB8CF0"


def position_arrow(name, colour, letter=""):
    """A disc whose arrow points up; a letter on a tab tells what is unusual about the position."""
    tab = [circle(18, 29, 6.5, fill=BACKGROUND, stroke=WHITE), text(letter, 18, 29, 10)] if letter else []
    picture(name, 36, 36, circle(18, 18, 17.5, fill="#000000", fill_opacity=0.25), circle(18, 18, 16, fill=WHITE),
            circle(18, 18, 13.5, fill=colour), path("M18 7.5 L25.5 25 L18 21 L10.5 25 Z", fill=WHITE), *tab)


position_arrow("arrow_blue", ACCENT)
position_arrow("maps_arrow_blue_s", ACCENT, "S")
position_arrow("maps_arrow_blue_t", ACCENT, "T")
position_arrow("maps_arrow_red", RED, "?")
picture("location_2d", 44, 48, path("M22 2 L41 45 H3 Z", fill=WHITE, stroke="#808080", stroke_width=2,
                                    stroke_linejoin="round"))
picture("maps_magnetic_cone", 76, 76,
        *(path(f"M38 76 L{38 - reach / 2} {76 - reach * 0.866} A{reach} {reach} 0 0 1 {38 + reach / 2} "
               f"{76 - reach * 0.866} Z", fill=ACCENT, fill_opacity=0.1) for reach in range(36, 77, 8)))


def flag(name, colour, symbol):
    """Its foot lies 5 points left of the picture's middle and 20 below it."""
    picture(name, 44, 48, circle(17, 44, 3.5, fill=BACKGROUND, stroke=WHITE), line("M17 43 V3", WHITE, 4.5),
            rect(17, 2, 26, 22, 3, fill=colour, stroke=WHITE, stroke_width=1.5), line("M17 44 V3", BACKGROUND, 2.5),
            glyph(symbol, 30.5, 13, 17, WHITE))


flag("marker_end", RED, "star")
flag("marker_stopover", GREEN, "pause")
flag("marker_stopover_delete", "#6B727A", "close")

for suffix, side in ("", 32), ("_external", 48):
    for name, colour, symbol in (("1", RED, "warning"), ("2", ORANGE, "build"), ("event", VIOLET, "event"),
                                 ("multiple", AMBER, None)):
        picture(f"incident_{name}{suffix}", side, side, circle(16, 16, 16, fill="#000000", fill_opacity=0.3),
                circle(16, 16, 14, fill=colour, stroke=WHITE, stroke_width=2),
                glyph(symbol, 16, 15.5, 17, BACKGROUND) if symbol else "", view=(32, 32))

# The bubble's three pieces have a body 28 points high, and 12 below it for the pointer.
picture("incident_bubble_left", 16, 40, rect(0, 0, 32, 28, CORNER, fill=SURFACE))
picture("incident_bubble_mid", 44, 40, path("M0 0 H44 V28 H33 L22 40 L11 28 H0 Z", fill=SURFACE))
picture("incident_bubble_right", 16, 40, rect(-16, 0, 32, 28, CORNER, fill=SURFACE))

for name in "incident_panel", "incident_panel_landscape", "offline_panel":
    panel(name, 40, 40, stroke=LINE)
panel("maps_activity_bg", 40, 40, fill=BACKGROUND, stroke=LINE)

for name, length in ("incident_blue_line", 174), ("incident_blue_line_landscape", 264):
    ticks = "".join(f"M{length * third / 3 - 1} 1 V11 " for third in (1, 2, 3))
    picture(name, length, 12, rect(0, 4, length, 4, 2, fill=ACCENT), line(ticks, ACCENT))

picture("map_credit", 100, 18, plate(100, 18, BACKGROUND, 4, fill_opacity=0.7),
        text("© OpenStreetMap", 50, 9, 11, bold=False))
